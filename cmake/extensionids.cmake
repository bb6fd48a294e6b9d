# SPDX-License-Identifier: MIT
# The browser extension's fixed ids: Chromium's from browser/extension-id.txt (made from the
# manifest's key), Firefox's from the manifest. Sets KOLVENAR_CHROMIUM_ID, KOLVENAR_FIREFOX_ID.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/browser/extension-id.txt ${PROJECT_SOURCE_DIR}/browser/extension/manifest.json)
file(STRINGS ${PROJECT_SOURCE_DIR}/browser/extension-id.txt KOLVENAR_CHROMIUM_ID LIMIT_COUNT 1)
string(STRIP "${KOLVENAR_CHROMIUM_ID}" KOLVENAR_CHROMIUM_ID)
if(NOT KOLVENAR_CHROMIUM_ID MATCHES "^[a-p]+$")
    message(FATAL_ERROR "browser/extension-id.txt holds no extension id")
endif()
file(READ ${PROJECT_SOURCE_DIR}/browser/extension/manifest.json KOLVENAR_EXTENSION_MANIFEST)
string(JSON KOLVENAR_FIREFOX_ID GET "${KOLVENAR_EXTENSION_MANIFEST}"
    browser_specific_settings gecko id)
