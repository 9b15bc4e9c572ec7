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
if(PLUMTIDE_WINDOWS_PREFIX)
  list(TRANSFORM PLUMTIDE_WINDOWS_DLLS PREPEND ${PLUMTIDE_WINDOWS_PREFIX}/bin/)
  list(TRANSFORM PLUMTIDE_WINDOWS_DLLS APPEND .dll)
  install(FILES ${PLUMTIDE_WINDOWS_DLLS} DESTINATION .)
  install(DIRECTORY ${PLUMTIDE_WINDOWS_PREFIX}/share/licenses/ DESTINATION licenses
    PATTERN googletest EXCLUDE)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION licenses/plumtide)
# The MinGW-w64 runtime and GCC's libraries linked into the program.
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licenses/mingw-w64)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses/gcc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/windows/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/windows/README.txt DESTINATION .)
