# The Windows build (cross-compiled with MinGW-w64, see tools/build-windows.sh):
# the game as a GUI program with its icon, version and a DPI-aware manifest,
# and the files of the zip and the installer (install.cmake beside it).

enable_language(RC)
# windows.h without its min and max macros, which break std::min and std::max.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)

# SDL's pkg-config file would make every program a GUI program entered
# through SDL2main; the game says so itself, and the test programs stay
# console programs whose output a terminal sees.
foreach(property INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_OPTIONS INTERFACE_LINK_LIBRARIES)
  get_target_property(values PkgConfig::SDL2 ${property})
  if(values)
    list(FILTER values EXCLUDE REGEX "^(-Dmain=SDL_main|-mwindows|.*SDL2main.*|-lmingw32|.*libmingw32\\.a)$")
    set_target_properties(PkgConfig::SDL2 PROPERTIES ${property} "${values}")
  endif()
endforeach()

# The version is that of the newest entry of the Debian changelog, as for
# the Debian package; the resource's numbers are its digits.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog changelog_head LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]+)\\)" version_in_parentheses "${changelog_head}")
set(PLUMTIDE_VERSION ${CMAKE_MATCH_1})
string(REGEX MATCHALL "[0-9]+" version_numbers "${PLUMTIDE_VERSION}.0.0.0")
list(SUBLIST version_numbers 0 4 version_numbers)
list(JOIN version_numbers "," PLUMTIDE_VERSION_COMMAS)
list(JOIN version_numbers "." PLUMTIDE_VERSION_DOTS)

set(windows_made ${CMAKE_BINARY_DIR}/windows)
set(windows_sources ${CMAKE_CURRENT_LIST_DIR})
# The icon: the game's drawing with see-through corners at every size Windows
# shows (the title bar and list views take 16, 24 and 32), made by
# tools/make_assets.sh --windows-icons, packed as one .ico.
set(PLUMTIDE_ICON_PNGS)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND PLUMTIDE_ICON_PNGS ${PROJECT_SOURCE_DIR}/packaging/windows/icons/${size}.png)
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${windows_made}/plumtide.ico
  COMMAND Python3::Interpreter ${windows_sources}/make_ico.py ${windows_made}/plumtide.ico ${PLUMTIDE_ICON_PNGS}
  DEPENDS ${windows_sources}/make_ico.py ${PLUMTIDE_ICON_PNGS}
  COMMENT "Packing the Windows icon")
add_custom_target(plumtide_icon DEPENDS ${windows_made}/plumtide.ico)
set(PLUMTIDE_ICON_FILE ${windows_made}/plumtide.ico)
set(PLUMTIDE_MANIFEST_FILE ${windows_made}/plumtide.exe.manifest)
configure_file(${windows_sources}/plumtide.exe.manifest.in ${PLUMTIDE_MANIFEST_FILE} @ONLY)
configure_file(${windows_sources}/plumtide.rc.in ${windows_made}/plumtide.rc @ONLY)

# Makes target the game's Windows program: no console window, the icon, the
# version and the manifest in its resources.
function(plumtide_windows_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_sources(${target} PRIVATE ${windows_made}/plumtide.rc)
  set_source_files_properties(${windows_made}/plumtide.rc PROPERTIES
    OBJECT_DEPENDS "${windows_made}/plumtide.ico;${PLUMTIDE_MANIFEST_FILE}")
  add_dependencies(${target} plumtide_icon)
endfunction()
