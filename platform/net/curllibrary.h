// SPDX-License-Identifier: MIT
#pragma once

// libcurl's headers give the types and constants; the functions come from the library,
// loaded at run time.
#include <curl/curl.h>

namespace kolvenar::net {

/// The libcurl functions the HTTP client calls, resolved from the library at run time,
/// so that a program that makes no request never maps libcurl and its TLS library.
struct CurlLibrary {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_share_init) shareInit = nullptr;
    decltype(&curl_share_setopt) shareSetopt = nullptr;
    decltype(&curl_share_cleanup) shareCleanup = nullptr;
};

/// Loads libcurl ("libcurl.so.4") and runs its global initialisation, once for the
/// process: the first call, from whichever thread, does it; every later call returns the
/// same. Nothing when the library cannot be loaded, lacks one of the functions or fails
/// to initialise. No libcurl function is called before this has returned.
const CurlLibrary* LoadCurlLibrary();

} // namespace kolvenar::net
