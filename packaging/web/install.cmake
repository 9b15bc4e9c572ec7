# The web folder's files as install rules: tools/build-web.sh installs them
# into the folder it zips. Any static web server can serve the folder as it
# is: the page, the loader, the program, the packed data, the licences.
install(FILES ${CMAKE_BINARY_DIR}/plumtide.js ${CMAKE_BINARY_DIR}/plumtide.wasm ${CMAKE_BINARY_DIR}/plumtide.data
  DESTINATION .)
configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html.in ${PLUMTIDE_WEB_MADE}/index.html @ONLY)
install(FILES ${PLUMTIDE_WEB_MADE}/index.html DESTINATION .)
# The tab's icon: the desktop's, made from assets/ico.jpg.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/48x48/apps/org.example.plumtide.png DESTINATION . RENAME icon.png)
if(PLUMTIDE_WEB_PREFIX)
  install(DIRECTORY ${PLUMTIDE_WEB_PREFIX}/share/licenses/ DESTINATION licenses PATTERN googletest EXCLUDE)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION licenses/plumtide)
# The fonts the page carries, and emscripten's runtime compiled into it.
install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION licenses/fonts-dejavu-core)
install(FILES /usr/share/doc/fonts-symbola/copyright DESTINATION licenses/fonts-symbola)
install(FILES /usr/share/doc/emscripten/copyright DESTINATION licenses/emscripten)
