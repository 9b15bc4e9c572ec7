# Cross-compiles for 64-bit Windows with Debian's MinGW-w64, posix thread
# model (the win32 one of GCC 12 has no std::thread or std::mutex). Libraries
# and headers are looked up in the MinGW sysroot and in the prefix the
# Windows libraries were built into (PLUMTIDE_WINDOWS_PREFIX), never on the
# build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Try-compiles read this file again; they must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLUMTIDE_WINDOWS_PREFIX)
if(NOT PLUMTIDE_WINDOWS_PREFIX AND DEFINED ENV{PLUMTIDE_WINDOWS_PREFIX})
  set(PLUMTIDE_WINDOWS_PREFIX $ENV{PLUMTIDE_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PLUMTIDE_WINDOWS_PREFIX})
if(PLUMTIDE_WINDOWS_PREFIX)
  list(APPEND CMAKE_PREFIX_PATH ${PLUMTIDE_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GCC runtime and winpthread linked in, so that a program or DLL needs
# only Windows' own DLLs besides SDL's. winpthread from the prefix's copy
# without the library's own version resource (tools/build-windows.sh), which
# would otherwise come first in every binary and name winpthreads as its
# product. No time stamp in the headers: the same sources give the same bytes.
set(winpthread -lwinpthread)
if(PLUMTIDE_WINDOWS_PREFIX AND EXISTS ${PLUMTIDE_WINDOWS_PREFIX}/lib/libwinpthread-linked.a)
  set(winpthread ${PLUMTIDE_WINDOWS_PREFIX}/lib/libwinpthread-linked.a)
endif()
set(PLUMTIDE_MINGW_STATIC_RUNTIME
    "-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive ${winpthread} -Wl,--no-whole-archive,-Bdynamic -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${PLUMTIDE_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${PLUMTIDE_MINGW_STATIC_RUNTIME}")

# pkg-config sees the prefix's libraries alone, never the Linux ones.
if(PLUMTIDE_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${PLUMTIDE_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
