# SPDX-License-Identifier: MIT
# The browser extension in the package: unpacked for Chromium, an unsigned .xpi for
# Firefox, and the native host's manifests where each browser looks for system-wide ones.
include(${PROJECT_SOURCE_DIR}/cmake/extensionids.cmake)

set(extension_dir ${PROJECT_SOURCE_DIR}/browser/extension)
file(GLOB_RECURSE extension_files CONFIGURE_DEPENDS RELATIVE ${extension_dir} ${extension_dir}/*)
list(SORT extension_files)
set(xpi ${PROJECT_BINARY_DIR}/browser/kolvenar.xpi)
list(TRANSFORM extension_files PREPEND ${extension_dir}/ OUTPUT_VARIABLE extension_paths)
# The manifest at the top of the archive, as Firefox wants it.
add_custom_command(OUTPUT ${xpi}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/browser
    COMMAND ${CMAKE_COMMAND} -E tar cf ${xpi} --format=zip -- ${extension_files}
    WORKING_DIRECTORY ${extension_dir}
    DEPENDS ${extension_paths}
    VERBATIM)
add_custom_target(kolvenar_xpi ALL DEPENDS ${xpi})

install(DIRECTORY ${extension_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kolvenar/browser/chromium)
install(FILES ${xpi} DESTINATION ${CMAKE_INSTALL_DATADIR}/kolvenar/browser)

# A manifest cannot pass arguments: kolvenar-cli is the host under this name.
set(host_link ${PROJECT_BINARY_DIR}/browser/kolvenar-native-host)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/browser)
file(CREATE_LINK ../../bin/kolvenar-cli ${host_link} SYMBOLIC)
install(FILES ${host_link} DESTINATION lib/kolvenar)

# The manifests name the host by its installed path, known only when installing.
set(KOLVENAR_HOST_MANIFEST_TEMPLATE ${PROJECT_SOURCE_DIR}/packaging/native-host-manifest.json.in)
install(CODE "
    set(KOLVENAR_HOST_PATH \"\${CMAKE_INSTALL_PREFIX}/lib/kolvenar/kolvenar-native-host\")
    # One folder for each prefix and destination: two installs at once (a package being
    # built while the tree is installed elsewhere) never write each other's manifests.
    string(MD5 manifests \"\${CMAKE_INSTALL_PREFIX}|\$ENV{DESTDIR}\")
    set(manifests \"${PROJECT_BINARY_DIR}/browser/host-manifests-\${manifests}\")
    set(KOLVENAR_HOST_ALLOWED \"allowed_origins\")
    set(KOLVENAR_HOST_CALLER \"chrome-extension://${KOLVENAR_CHROMIUM_ID}/\")
    configure_file(${KOLVENAR_HOST_MANIFEST_TEMPLATE} \${manifests}/chromium-host.json @ONLY)
    set(KOLVENAR_HOST_ALLOWED \"allowed_extensions\")
    set(KOLVENAR_HOST_CALLER \"${KOLVENAR_FIREFOX_ID}\")
    configure_file(${KOLVENAR_HOST_MANIFEST_TEMPLATE} \${manifests}/firefox-host.json @ONLY)
    file(INSTALL \${manifests}/chromium-host.json
         DESTINATION \"/etc/chromium/native-messaging-hosts\"
         RENAME io.github.kolvenar.host.json)
    file(INSTALL \${manifests}/chromium-host.json
         DESTINATION \"/etc/opt/chrome/native-messaging-hosts\"
         RENAME io.github.kolvenar.host.json)
    file(INSTALL \${manifests}/firefox-host.json
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/mozilla/native-messaging-hosts\"
         RENAME io.github.kolvenar.host.json)
")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kolvenar)
