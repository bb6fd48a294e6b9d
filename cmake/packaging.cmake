# SPDX-License-Identifier: MIT
# The Debian package (make deb): CPack's DEB generator over the install rules.

# Debian wants the licence and the change log beside every package's documentation.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${KOLVENAR_DOC_DIR})
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND sh -c [[gzip -9n < "$0" > "$1"]] ${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(kolvenar_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${KOLVENAR_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolvenar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kolvenar developers")
set(CPACK_PACKAGE_CONTACT "Kolvenar developers <developers@kolvenar.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "download link converter for Thunder, FlashGet, QQ Whirlwind and RayFile")
set(CPACK_PACKAGE_DESCRIPTION
    "Download sites publish links in the private formats of download managers:\n"
    "Thunder (thunder://), FlashGet (flashget://), QQ Whirlwind (qqdl://) and\n"
    "RayFile (fs2you://), each an ordinary http or ftp address wrapped in Base64.\n"
    "Kolvenar watches the clipboard, recovers the real address of such a link and\n"
    "re-encodes it into every other format. It hands links to the download manager\n"
    "registered for their scheme or sends them to aria2, resolves 115 and Nami\n"
    "netdisk share links, and includes kolvenar-cli for scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kolvenar.com/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binaries; what they load at run time does not: libcurl
# (loaded by the first request; 7.85 for the protocol lists given as text), Qt's
# platform plugins, its Chinese translations (the message boxes' 是/否), a CJK font,
# and xdg-open as the hand-off's last resort.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4 (>= 7.85.0), qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk, xdg-utils")
# Natively on Wayland desktops that offer data control (elsewhere Qt runs through X11);
# bash reads the installed completion only through bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, aria2, bash-completion")
# The browsers' system-wide host manifests live in /etc: the package's own configuration.
set(conffiles ${PROJECT_BINARY_DIR}/packaging/conffiles)
file(WRITE ${conffiles}
    "/etc/chromium/native-messaging-hosts/io.github.kolvenar.host.json\n"
    "/etc/opt/chrome/native-messaging-hosts/io.github.kolvenar.host.json\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${conffiles})
include(CPack)
