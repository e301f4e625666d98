# `cmake --install build --prefix P` and the Debian package.
#
#   P/lib/quavlet/        the program directory: programs, libraries, phrases,
#                         demo songs, help, reset file, shipped settings, and
#                         the marker that tells the composer it is installed
#   P/bin/                links to quavlet1, songweld, cueplay and winhelp
#   P/share/...           menu entry, icon, MIME type, metainfo, manual pages
set(QUAVLET_PROGRAM_DIR lib/quavlet)

install(TARGETS quavlet1 songweld cueplay winhelp RUNTIME DESTINATION ${QUAVLET_PROGRAM_DIR})
install(TARGETS songweld_shared cueport quavletmci LIBRARY DESTINATION ${QUAVLET_PROGRAM_DIR} NAMELINK_SKIP)
# Every phrase set, each in its folder with its names file.
foreach(set_dir ${QUAVLET_PHRASE_SET_DIRS})
  get_filename_component(set_folder ${set_dir} NAME)
  install(DIRECTORY ${set_dir}/ DESTINATION ${QUAVLET_PROGRAM_DIR}/${set_folder}
          FILES_MATCHING PATTERN "*.mid" PATTERN "set.ini")
endforeach()
install(DIRECTORY ${QUAVLET_DOCUMENT_DIR}/ DESTINATION ${QUAVLET_PROGRAM_DIR}/qvldata
        FILES_MATCHING PATTERN "*.QVL")
# The shipped settings come from the source: the build tree's copy is the
# developer's own.
install(FILES ${QUAVLET_RESET_FILE} ${QUAVLET_BIN_DIR}/quavlet1.hlp ${QUAVLET_SHIPPED_SETTINGS}
        DESTINATION ${QUAVLET_PROGRAM_DIR})

set(marker ${CMAKE_BINARY_DIR}/install/quavlet.installed)
file(WRITE ${marker}
     "This program directory was laid out by an installation: the composer never\n"
     "writes here. Settings: $XDG_CONFIG_HOME/quavlet/quavlet.ini; songs: the\n"
     "Quavlet folder of the music directory; work files: $XDG_RUNTIME_DIR.\n")
install(FILES ${marker} DESTINATION ${QUAVLET_PROGRAM_DIR})

# Relative links, so the tree can be moved (and packaged) as a whole; the
# programs resolve them and find their program directory and libraries.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/bin)
foreach(program quavlet1 songweld cueplay winhelp)
  file(CREATE_LINK ../${QUAVLET_PROGRAM_DIR}/${program} ${CMAKE_BINARY_DIR}/install/bin/${program} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/install/bin/${program} DESTINATION bin)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/quavlet.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/pictures/composer/program_icon.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME quavlet.svg)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/quavlet-mime.xml DESTINATION share/mime/packages RENAME quavlet.xml)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/org.quavlet.Quavlet.metainfo.xml DESTINATION share/metainfo)
install(FILES ${QUAVLET_MAN_PAGES} DESTINATION share/man/man1)

set(changelog ${CMAKE_BINARY_DIR}/install/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/package/changelog > ${changelog}
                   DEPENDS ${CMAKE_SOURCE_DIR}/data/package/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} ${CMAKE_SOURCE_DIR}/data/package/copyright DESTINATION share/doc/quavlet)

# The package: `cmake --build build --target deb` gives build/quavlet_1.00_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quavlet)
set(CPACK_PACKAGE_VERSION 1.00)
set(CPACK_PACKAGE_VENDOR "The Quavlet developers")
set(CPACK_PACKAGE_CONTACT "The Quavlet developers <maintainers@users.noreply.c-seed-1832d584.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music toy that builds songs from short MIDI phrases")
# One line per line of the package's long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Quavlet lets you drag short MIDI phrases of eight instrument categories\n\
onto a song map of six tracks by forty frames, lets a random shaker\n\
compose, and plays the result through a General MIDI synthesizer at any\n\
tempo. Songs are saved as .QVL documents and export as Standard MIDI\n\
Files. English and Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QUAVLET_BIN_DIR})
# What the libraries do not say: the General MIDI sounds, the X11 platform
# plugin of Qt, its Japanese texts, the libsndfile that writes MP3 and Opus
# (1.1.0 and later; the symbols used are older), and the faces the windows
# were laid out for; and the desktop database tool whose trigger lists the
# menu entry in "Open With" for songs (its mimeinfo.cache).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm, qt6-qpa-plugins, qt6-translations-l10n, libsndfile1 (>= 1.1.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-ipafont-gothic, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE)
include(CPack)

add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  COMMAND ${CMAKE_SOURCE_DIR}/tools/deb-without-ldconfig
          ${CMAKE_BINARY_DIR}/quavlet_${CPACK_PACKAGE_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Building the Debian package"
  VERBATIM)
add_dependencies(deb quavlet1 songweld cueplay winhelp songweld_shared cueport quavletmci phrase_database
                 demo_songs help_files manual_pages package_changelog)

# The installed product tried as a new user: see tools/test-install.
add_test(NAME install_into_prefix COMMAND ${CMAKE_SOURCE_DIR}/tools/test-install ${CMAKE_BINARY_DIR})
set_tests_properties(install_into_prefix PROPERTIES ENVIRONMENT "${QUAVLET_TEST_ENV}" TIMEOUT 600)
