# Installing the game as a desktop application, and its Debian package.
#
#   <libexec>/plumtide/plumtide   the game itself, private: it only runs from its data folder
#   <bin>/plumtide                a shell command that starts it from there
#   <data>/plumtide/              the nine data files
#   <data>/applications, <data>/icons/hicolor, <data>/metainfo, <man>/man6, <doc>
#
# Nothing else of the tree is needed at run time; the tests, the benchmarks
# and the static libraries are not installed.

include(GNUInstallDirs)

set(PLUMTIDE_ID org.example.plumtide)

# Debian packages the game needs beside the shared libraries that
# dpkg-shlibdeps finds: one per line.
set(PLUMTIDE_RUNTIME_PACKAGES
  fonts-dejavu-core   # "verdana" resolves to DejaVu Sans through fontconfig
  fonts-symbola       # the birthday cake at the end of the victory message
)

# The version is that of the newest entry of the package's changelog.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]+)\\)" version_in_parentheses "${changelog_head}")
set(PLUMTIDE_VERSION ${CMAKE_MATCH_1})

set(PLUMTIDE_DATA_FILES
  ico.jpg bg.jpg eat.wav power.wav ghost.wav damage.wav win.wav beep.wav background.mp3)
list(TRANSFORM PLUMTIDE_DATA_FILES PREPEND ${PROJECT_SOURCE_DIR}/assets/)
set(PLUMTIDE_ICON_SIZES 48 64 128 256)

set(plumtide_private_dir ${CMAKE_INSTALL_LIBEXECDIR}/plumtide)
set(plumtide_data_dir ${CMAKE_INSTALL_DATADIR}/plumtide)

# Directories made by the install are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS plumtide RUNTIME DESTINATION ${plumtide_private_dir})
# A stripped install (CPack's) also drops the compilers' notes, as Debian's
# own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${plumtide_private_dir}/plumtide\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
")
install(FILES ${PLUMTIDE_DATA_FILES} DESTINATION ${plumtide_data_dir})

# The command, the launcher and the manual name installed paths, so they are
# written when installing, from the prefix of that install: `cmake --install
# --prefix` and CPack's own prefix both hold. DESTDIR only stages, it is not
# part of the paths.
set(plumtide_made ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(plumtide_sources ${CMAKE_CURRENT_LIST_DIR})
install(CODE "
  function(plumtide_installed_path out dir)
    if(IS_ABSOLUTE \"\${dir}\")
      set(\${out} \"\${dir}\" PARENT_SCOPE)
    else()
      set(\${out} \"\${CMAKE_INSTALL_PREFIX}/\${dir}\" PARENT_SCOPE)
    endif()
  endfunction()
  plumtide_installed_path(PLUMTIDE_DATA_DIR \"${plumtide_data_dir}\")
  plumtide_installed_path(private_dir \"${plumtide_private_dir}\")
  plumtide_installed_path(PLUMTIDE_COMMAND \"${CMAKE_INSTALL_BINDIR}/plumtide\")
  set(PLUMTIDE_BINARY \"\${private_dir}/plumtide\")
  set(PLUMTIDE_VERSION \"${PLUMTIDE_VERSION}\")
  configure_file(\"${plumtide_sources}/plumtide.sh.in\" \"${plumtide_made}/plumtide\" @ONLY)
  configure_file(\"${plumtide_sources}/${PLUMTIDE_ID}.desktop.in\"
                 \"${plumtide_made}/${PLUMTIDE_ID}.desktop\" @ONLY)
  configure_file(\"${plumtide_sources}/plumtide.6.in\" \"${plumtide_made}/plumtide.6\" @ONLY)
  # Debian wants its manuals and changelogs compressed to the maximum and
  # without a name or time stamp in the header.
  foreach(name plumtide.6 changelog)
    if(name STREQUAL changelog)
      set(source \"${plumtide_sources}/debian/changelog\")
    else()
      set(source \"${plumtide_made}/\${name}\")
    endif()
    execute_process(COMMAND gzip -9 -n -c \"\${source}\" OUTPUT_FILE \"${plumtide_made}/\${name}.gz\"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"gzip of \${source} failed: \${status}\")
    endif()
  endforeach()
")
install(PROGRAMS ${plumtide_made}/plumtide DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${plumtide_made}/${PLUMTIDE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${plumtide_sources}/${PLUMTIDE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${PLUMTIDE_ICON_SIZES})
  install(FILES ${plumtide_sources}/icons/${size}x${size}/apps/${PLUMTIDE_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${plumtide_made}/plumtide.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${plumtide_sources}/debian/copyright ${plumtide_made}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's overrides only mean something in the system's own /usr.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    file(INSTALL \"${plumtide_sources}/debian/lintian-overrides\"
         DESTINATION \"/usr/share/lintian/overrides\" RENAME plumtide)
  endif()
")

# ---------------------------------------------------------------- Debian package

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plumtide)
set(CPACK_PACKAGE_VERSION ${PLUMTIDE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Plumtide maintainers <maintainers@users.noreply.c-seed-d3a0d42e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen maze chase game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The heroine runs through a maze eating cheesecakes while four ghosts, each
with its own idea of where to go, hunt her down. A mega cheesecake turns
the tables for eight seconds. Played with the keyboard, full screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN PLUMTIDE_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
