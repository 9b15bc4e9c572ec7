# The Windows packages' files as install rules: tools/build-windows.sh
# installs them into the folder it zips and the installer carries.

# The folder the zip holds and the installer installs: the program, the
# DLLs it needs, the nine data files, the licences and a short README.
set(PLUMTIDE_DATA_FILES
  ico.jpg bg.jpg eat.wav power.wav ghost.wav damage.wav win.wav beep.wav background.mp3)
list(TRANSFORM PLUMTIDE_DATA_FILES PREPEND ${PROJECT_SOURCE_DIR}/assets/)
set(PLUMTIDE_WINDOWS_DLLS SDL2 SDL2_image SDL2_mixer SDL2_ttf)
install(TARGETS plumtide RUNTIME DESTINATION .)
install(FILES ${PLUMTIDE_DATA_FILES} DESTINATION .)
# A licence as a Windows player opens it with a double-click: a .txt with
# Windows' line ends, in licenses/<folder>.
function(plumtide_windows_licence source folder)
  get_filename_component(name ${source} NAME)
  if(NOT name MATCHES "\\.[tT][xX][tT]$")
    set(name "${name}.txt")
  endif()
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  set(made ${CMAKE_BINARY_DIR}/windows/licenses/${folder}/${name})
  file(WRITE ${made} "${text}")
  install(FILES ${made} DESTINATION licenses/${folder})
endfunction()

if(PLUMTIDE_WINDOWS_PREFIX)
  list(TRANSFORM PLUMTIDE_WINDOWS_DLLS PREPEND ${PLUMTIDE_WINDOWS_PREFIX}/bin/)
  list(TRANSFORM PLUMTIDE_WINDOWS_DLLS APPEND .dll)
  install(FILES ${PLUMTIDE_WINDOWS_DLLS} DESTINATION .)
  file(GLOB_RECURSE licences RELATIVE ${PLUMTIDE_WINDOWS_PREFIX}/share/licenses
    ${PLUMTIDE_WINDOWS_PREFIX}/share/licenses/*)
  foreach(licence ${licences})
    get_filename_component(folder ${licence} DIRECTORY)
    if(NOT folder STREQUAL "googletest")
      plumtide_windows_licence(${PLUMTIDE_WINDOWS_PREFIX}/share/licenses/${licence} ${folder})
    endif()
  endforeach()
endif()
plumtide_windows_licence(${PROJECT_SOURCE_DIR}/packaging/debian/copyright plumtide)
# The MinGW-w64 runtime and GCC's libraries linked into the program.
plumtide_windows_licence(/usr/share/doc/mingw-w64-common/copyright mingw-w64)
plumtide_windows_licence(/usr/share/doc/gcc-mingw-w64-base/copyright gcc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/windows/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/windows/README.txt DESTINATION .)
