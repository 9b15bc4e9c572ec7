# The web build (emscripten, see tools/build-web.sh): the game as a page,
# its data and fonts packed beside it, and the options every target needs.

# Exceptions carry the start-up failures; emscripten leaves them out unless
# asked, at compile and at link time. Memory grows with the canvas (a 4K
# screen's frame alone is 33 MB).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# The fonts the page carries, at the paths where Debian keeps them: the page
# packs each there, cut down to what the game can show, and the font lookup
# reads this list (PLUMTIDE_PAGE_FONTS). The tests under node, which see the
# build machine's files, read Debian's own at the same paths.
set(PLUMTIDE_PAGE_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf)
# What each keeps: every text the game draws is ASCII, but for the cake at
# the end of the victory line.
set(PLUMTIDE_PAGE_FONT_CHARACTERS U+0020-007E U+0020-007E U+1F382)
list(JOIN PLUMTIDE_PAGE_FONTS ":" PLUMTIDE_PAGE_FONTS_DEFINE)

# The version is that of the newest entry of the Debian changelog, as for
# the other packages.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog changelog_head LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]+)\\)" version_in_parentheses "${changelog_head}")
set(PLUMTIDE_VERSION ${CMAKE_MATCH_1})

set(PLUMTIDE_DATA_FILES
  ico.jpg bg.jpg eat.wav power.wav ghost.wav damage.wav win.wav beep.wav background.mp3)
list(TRANSFORM PLUMTIDE_DATA_FILES PREPEND ${PROJECT_SOURCE_DIR}/assets/)

set(PLUMTIDE_WEB_MADE ${CMAKE_BINARY_DIR}/web)
# SDL's Web Audio code calls two of emscripten's JavaScript functions that
# emcc adds only for its own SDL port.
file(WRITE ${PLUMTIDE_WEB_MADE}/library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_link_options("-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PLUMTIDE_WEB_MADE}/library-functions.json")

# Makes target the page's program: plumtide.js, plumtide.wasm and
# plumtide.data, which holds the nine data files at the top of the page's
# file system (the game reads them from its working directory) and the
# fonts, cut down, at their paths.
function(plumtide_web_program target)
  # Debian's own Python, which has Debian's fontTools, not one earlier on the PATH.
  find_program(PLUMTIDE_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  set(packed "")
  set(made "")
  foreach(font characters IN ZIP_LISTS PLUMTIDE_PAGE_FONTS PLUMTIDE_PAGE_FONT_CHARACTERS)
    get_filename_component(name ${font} NAME)
    set(subset ${PLUMTIDE_WEB_MADE}/fonts/${name})
    # Every layout feature and the hinting stay, so that the glyphs come
    # out as the whole font draws them.
    add_custom_command(OUTPUT ${subset}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PLUMTIDE_WEB_MADE}/fonts
      COMMAND ${PLUMTIDE_DEBIAN_PYTHON} -m fontTools.subset ${font} --output-file=${subset} --unicodes=${characters}
        --layout-features=* --notdef-outline --name-IDs=* --name-languages=* --hinting
      DEPENDS ${font}
      COMMENT "Cutting ${name} down to the characters the game shows")
    list(APPEND made ${subset})
    list(APPEND packed "SHELL:--preload-file ${subset}@${font}")
  endforeach()
  add_custom_target(${target}_fonts DEPENDS ${made})
  add_dependencies(${target} ${target}_fonts)
  foreach(file ${PLUMTIDE_DATA_FILES})
    get_filename_component(name ${file} NAME)
    list(APPEND packed "SHELL:--preload-file ${file}@/${name}")
  endforeach()
  target_link_options(${target} PRIVATE ${packed} -sENVIRONMENT=web)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS "${made};${PLUMTIDE_DATA_FILES}")
endfunction()
