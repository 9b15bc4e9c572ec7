# Builds for the browser with Debian's emscripten. Libraries and headers are
# looked up in the prefix the web libraries were built into
# (PLUMTIDE_WEB_PREFIX), never on the build machine.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Try-compiles read this file again; they must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLUMTIDE_WEB_PREFIX)
if(NOT PLUMTIDE_WEB_PREFIX AND DEFINED ENV{PLUMTIDE_WEB_PREFIX})
  set(PLUMTIDE_WEB_PREFIX $ENV{PLUMTIDE_WEB_PREFIX})
endif()
if(PLUMTIDE_WEB_PREFIX)
  # Without the prefix among the roots, pkg-config's imported targets lose
  # their library folders.
  list(APPEND CMAKE_FIND_ROOT_PATH ${PLUMTIDE_WEB_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${PLUMTIDE_WEB_PREFIX})
  # pkg-config sees the prefix's libraries alone, never the Linux ones.
  set(ENV{PKG_CONFIG_LIBDIR} ${PLUMTIDE_WEB_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
