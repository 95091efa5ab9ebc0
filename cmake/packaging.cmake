# Installing and packaging: the table and the terminal controller in bin/, the
# board file and sounds in share/estatica, the menu entry with its icons and
# the manual pages; `cpack` (scripts/package.sh) makes the Debian package of
# that tree. The version is the project's version, as --version and the
# splash screen show it.
include(GNUInstallDirs)

set(ESTATICA_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/estatica)
# The program finds its installed data relative to itself, so that the same
# binary works wherever the tree is installed (/usr by the package).
file(RELATIVE_PATH estatica_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${ESTATICA_INSTALL_DATA})
target_compile_definitions(estatica_app PRIVATE
                           ESTATICA_INSTALLED_DATA="${estatica_data_from_bin}")

install(TARGETS estatica estatica-controller RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/Nedvijimost.txt DESTINATION ${ESTATICA_INSTALL_DATA})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Music DESTINATION ${ESTATICA_INSTALL_DATA}
        FILES_MATCHING PATTERN "*.mp3" PATTERN "*.wav")

set(estatica_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(estatica_staged ${PROJECT_BINARY_DIR}/packaging)
install(FILES ${estatica_packaging}/estatica.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${estatica_packaging}/estatica.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${estatica_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/estatica)

# The icon in the usual bitmap sizes, drawn from the SVG at build time.
set(ESTATICA_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icons)
  foreach(size ${ESTATICA_ICON_SIZES})
    set(png ${estatica_staged}/icons/${size}x${size}/estatica.png)
    add_custom_command(
      OUTPUT ${png}
      COMMENT "Icon ${size}x${size}"
      COMMAND ${CMAKE_COMMAND} -E make_directory ${estatica_staged}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${estatica_packaging}/estatica.svg
      DEPENDS ${estatica_packaging}/estatica.svg
      VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(estatica_icons ALL DEPENDS ${icons} COMMENT "The icons")
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: the icon is installed as SVG only")
endif()

# The manual pages in section 6 (games), with the version filled in, compressed
# as Debian installs them.
find_program(GZIP gzip REQUIRED)
set(pages)
foreach(page estatica estatica-controller)
  configure_file(${estatica_packaging}/${page}.6 ${estatica_staged}/${page}.6 @ONLY)
  add_custom_command(
    OUTPUT ${estatica_staged}/${page}.6.gz
    COMMENT "Manual page ${page}(6)"
    COMMAND ${GZIP} -n -9 -f -k ${estatica_staged}/${page}.6
    DEPENDS ${estatica_staged}/${page}.6
    VERBATIM)
  list(APPEND pages ${estatica_staged}/${page}.6.gz)
  install(FILES ${estatica_staged}/${page}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
add_custom_target(estatica_manpages ALL DEPENDS ${pages} COMMENT "The manual pages")

# ---- the Debian package
file(STRINGS ${estatica_packaging}/runtime-depends estatica_runtime REGEX "^[a-z0-9]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                      ${estatica_packaging}/runtime-depends)
list(JOIN estatica_runtime ", " estatica_runtime_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME estatica)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Estatica developers")
set(CPACK_PACKAGE_CONTACT "The Estatica developers <estatica@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shared table of a property-trading board game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Estatica is the shared table of a property-trading board game for two to\n"
       "six players, with a Russian interface. It runs full screen on one PC and\n"
       "every player plays from the controller page on their own phone, which the\n"
       "table serves itself over the local network.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY estatica)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries as dpkg-shlibdeps finds them, and what the table loads
# at run time, which no tool can see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${estatica_runtime_depends}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-alsa")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
