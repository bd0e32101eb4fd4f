# Installing Kaartenklim the way Debian lays programs out, and packaging it as a .deb.
#
#   <prefix>/lib/kaartenklim/kaartenklim        the program (architecture-dependent)
#   <prefix>/lib/kaartenklim/kaartenklim-audio.so   its sound layer, opened at run time
#   <prefix>/lib/kaartenklim/installed          marker: names the folder it was installed into
#   <prefix>/lib/kaartenklim/Beeld -> ../../share/kaartenklim/Beeld   (likewise Geluid, Data)
#   <prefix>/share/kaartenklim/{Beeld,Geluid,Data}   pictures, sounds, music, help, shipped tables
#   <prefix>/bin/kaartenklim                    launcher: starts the program in its own folder
#   <prefix>/share/applications, metainfo, icons/hicolor, man/man6, doc/kaartenklim
#
# The program looks for its folders beside itself, so lib/kaartenklim is its application folder;
# relative links keep the prefix movable. The marker tells the program it runs as installed, so
# that it keeps every user's top-10 tables in that user's data folder, also when root runs it and
# could write into the package's Data.

set(KK_APP_SUBDIR lib/kaartenklim)
set(KK_DATA_SUBDIR share/kaartenklim)
set(KK_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS kaartenklim RUNTIME DESTINATION ${KK_APP_SUBDIR})
# A private module beside the program, which opens it from its own folder; dpkg-shlibdeps finds the
# libraries it needs (SDL2_mixer) as it does the program's.
install(TARGETS kaartenklim-audio LIBRARY DESTINATION ${KK_APP_SUBDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Beeld ${PROJECT_SOURCE_DIR}/data/Geluid ${PROJECT_SOURCE_DIR}/data/Data
        DESTINATION ${KK_DATA_SUBDIR})

# The launcher finds the application folder from its own place, wherever the prefix is.
set(KK_APP_FROM_BIN ../${KK_APP_SUBDIR})
configure_file(${KK_PACKAGING}/kaartenklim.sh.in ${CMAKE_BINARY_DIR}/packaging/kaartenklim @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/kaartenklim DESTINATION bin)

install(FILES ${KK_PACKAGING}/nl.taviro.kaartenklim.metainfo.xml DESTINATION share/metainfo)
foreach(size 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icons/kaartenklim-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kaartenklim.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/kaartenklim.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${KK_PACKAGING}/copyright DESTINATION share/doc/kaartenklim)

# What depends on the final prefix (known only when installing: `cmake --install --prefix`, or
# /usr inside the package) and what Debian wants compressed is made at install time.
install(CODE "
  set(kk_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(d Beeld Geluid Data)
    file(REMOVE \"\${kk_root}/${KK_APP_SUBDIR}/\${d}\")
    file(CREATE_LINK \"../../${KK_DATA_SUBDIR}/\${d}\" \"\${kk_root}/${KK_APP_SUBDIR}/\${d}\" SYMBOLIC)
  endforeach()
  get_filename_component(kk_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  file(WRITE \"\${kk_root}/${KK_APP_SUBDIR}/installed\" \"\${kk_prefix}/${KK_APP_SUBDIR}\\n\")
  file(READ \"${KK_PACKAGING}/kaartenklim.desktop.in\" kk_entry)
  string(REPLACE \"@KK_APP_DIR@\" \"\${CMAKE_INSTALL_PREFIX}/${KK_APP_SUBDIR}\" kk_entry \"\${kk_entry}\")
  file(WRITE \"\${kk_root}/share/applications/kaartenklim.desktop\" \"\${kk_entry}\")
  file(MAKE_DIRECTORY \"\${kk_root}/share/man/man6\" \"\${kk_root}/share/doc/kaartenklim\")
  execute_process(COMMAND gzip -9nc \"${KK_PACKAGING}/kaartenklim.6\"
                  OUTPUT_FILE \"\${kk_root}/share/man/man6/kaartenklim.6.gz\" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND gzip -9nc \"${KK_PACKAGING}/changelog\"
                  OUTPUT_FILE \"\${kk_root}/share/doc/kaartenklim/changelog.gz\" COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD \"\${kk_root}/${KK_APP_SUBDIR}/installed\" \"\${kk_root}/share/applications/kaartenklim.desktop\"
             \"\${kk_root}/share/man/man6/kaartenklim.6.gz\" \"\${kk_root}/share/doc/kaartenklim/changelog.gz\"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")

# The Debian package: `make package` (or `cpack -G DEB` in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kaartenklim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR TAVIRO)
set(CPACK_PACKAGE_CONTACT "TAVIRO <info@taviro.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card game for children: is the next card higher or lower?")
set(CPACK_PACKAGE_DESCRIPTION
    "Kaartenklim is a Dutch-language card game for children. A row of cards lies on\n"
    "the table: the first one face up, the others face down. The player stakes 1 to\n"
    "5 points and guesses whether the next card is lower or higher. It comes with\n"
    "background music, sound effects, a help screen and a top-10 table for each of\n"
    "its two variants (6 and 10 cards).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# Install into the staging folder under DESTDIR with the real prefix, so that the desktop entry
# names /usr/lib/kaartenklim.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "education": lintian keeps the section "games" for programs in /usr/games, and the launcher is in
# /usr/bin like any desktop program's.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.taviro.example/kaartenklim)
# Libraries found by dpkg-shlibdeps, plus what the program only opens at run time: the fonts of
# its screens, the sound font of its music, Qt's X11 platform plugin and Qt's Dutch texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, timgm6mb-soundfont, qt6-qpa-plugins, qt6-translations-l10n")
# Reading aloud needs the speech service and its Dutch voice; without them the game plays on and the
# switch "Voorlezen" says why it cannot be turned on.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher, speech-dispatcher-espeak-ng")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
