# The installed layout: the program in bin/, its read-only data (skins, icons) in
# share/varkoss-tallyhall/ where the program looks when nothing is beside it, and the desktop
# integration: menu entry, icon theme, software-centre metadata, device rule and man page.
include(GNUInstallDirs)

set(VT_DATA_DIR ${CMAKE_INSTALL_DATADIR}/varkoss-tallyhall)
set(VT_APP_ID com.varkoss.Tallyhall)
set(dist ${CMAKE_SOURCE_DIR}/dist/linux)

install(TARGETS VarkossTallyhall vtctl vt-install-update RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The key the install helper trusts: read-only data, never the user's settings.
install(FILES ${CMAKE_BINARY_DIR}/bin/update-key.pub DESTINATION ${VT_DATA_DIR})
# bash-completion loads a command's file from here on first use.
install(FILES ${dist}/vtctl.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vtctl)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/skins DESTINATION ${VT_DATA_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/Icon.ico ${CMAKE_BINARY_DIR}/bin/IconUnplug.ico
        DESTINATION ${VT_DATA_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${dist}/${VT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist}/${VT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# udev reads rules from lib/udev/rules.d under the prefix /usr only; other prefixes get the rule
# in the same place for the user to copy.
install(FILES ${CMAKE_SOURCE_DIR}/tools/udev/70-varkoss-tallyhall.rules
        DESTINATION lib/udev/rules.d)
# Man pages are installed compressed, without a time stamp, so the package is reproducible.
set(man_pages)
foreach(page VarkossTallyhall vtctl)
    set(man ${CMAKE_BINARY_DIR}/${page}.1.gz)
    add_custom_command(OUTPUT ${man}
        COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${dist}/${page}.1 ${man}
        DEPENDS ${dist}/${page}.1 VERBATIM)
    list(APPEND man_pages ${man})
endforeach()
add_custom_target(man_page ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's own documents: the copyright statement and the change log (compressed like the
# man page, for the same reason).
set(VT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/varkoss-tallyhall)
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${dist}/changelog ${changelog}
    DEPENDS ${dist}/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
install(FILES ${dist}/copyright ${changelog} DESTINATION ${VT_DOC_DIR})
