# `cpack -G DEB` (`make package`): one Debian package of the installed layout. Its library
# dependencies come from dpkg-shlibdeps; the device rule is applied on install.
set(CPACK_PACKAGE_NAME varkoss-tallyhall)
set(CPACK_PACKAGE_VENDOR "VarkossTallyhall developers")
set(CPACK_PACKAGE_CONTACT "VarkossTallyhall developers <maintainers@varkoss-tallyhall.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings for the gaming keyboard and the RGB mouse pad")
set(CPACK_PACKAGE_DESCRIPTION
    "A notification-area program that configures the gaming keyboard and the RGB\n\
mouse pad: key assignments, macros, lighting, profiles that switch when a game\n\
starts and firmware updates. A udev rule gives the logged-in user access to\n\
the devices.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Wayland-only sessions need the Wayland platform plugin; the CJK languages need their font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/dist/linux/postinst ${CMAKE_SOURCE_DIR}/dist/linux/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
