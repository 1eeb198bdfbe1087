# Installing like a desktop game: `cmake --install build --prefix PREFIX` puts the program in
# PREFIX/bin and everything it reads in PREFIX/share/tessalin (the program looks there, beside
# itself), with a desktop entry, the icon at the hicolor sizes, AppStream metadata and a man page.
# `cpack -G DEB` in the build folder packs the same tree as a Debian package.
include(GNUInstallDirs)

set(TESSALIN_VERSION 1.0.0)
set(TESSALIN_DIST ${CMAKE_SOURCE_DIR}/host/desktop/dist)
set(TESSALIN_ICON_OUT ${CMAKE_BINARY_DIR}/icons/hicolor)

if(TARGET assetgen)
  set(icon_stamp ${TESSALIN_ICON_OUT}/.icons-stamp)
  add_custom_command(
    OUTPUT ${icon_stamp}
    COMMAND $<TARGET_FILE:assetgen> --icons ${TESSALIN_ICON_OUT}
    COMMAND ${CMAKE_COMMAND} -E touch ${icon_stamp}
    DEPENDS assetgen
    COMMENT "Drawing the desktop icon"
    VERBATIM)
  add_custom_target(desktop_icons ALL DEPENDS ${icon_stamp})
endif()

if(TARGET tessalin)
  install(TARGETS tessalin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(TESSALIN_SHARE ${CMAKE_INSTALL_DATADIR}/tessalin)
# The generated pictures and sounds, then the committed level pack and texts.
install(DIRECTORY ${TESSALIN_ASSET_OUT}/ DESTINATION ${TESSALIN_SHARE}
        PATTERN ".assetgen-stamp" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/data ${CMAKE_SOURCE_DIR}/assets/raw
        DESTINATION ${TESSALIN_SHARE}
        PATTERN "manifest.txt" EXCLUDE)

install(DIRECTORY ${TESSALIN_ICON_OUT} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        PATTERN ".icons-stamp" EXCLUDE)
install(FILES ${TESSALIN_DIST}/com.quenral.tessalin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TESSALIN_DIST}/com.quenral.tessalin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TESSALIN_DIST}/tessalin.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME tessalin)
set(CPACK_PACKAGE_VERSION ${TESSALIN_VERSION})
set(CPACK_PACKAGE_VENDOR Quenral)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flow puzzle game: join the coloured dots with pipes")
set(CPACK_PACKAGE_DESCRIPTION
    "Square boards of 5 x 5 to 14 x 14 cells hold pairs of coloured dots; lay a pipe from each dot to its partner and cover every cell. 2250 levels in five groups, stars, hints and daily rewards.")
set(CPACK_PACKAGE_CONTACT "Quenral <support@quenral.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the fonts the game resolves its names to are read at
# run time, so no library check finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
include(CPack)
