// SPDX-License-Identifier: MIT
#include "platform/net/curllibrary.h"

#include "platform/librarysymbol.h"

#include <dlfcn.h>

#include <mutex>

namespace kolvenar::net {
namespace {

const CurlLibrary* Load()
{
    // RTLD_NODELETE: libcurl's TLS library registers exit handlers of its own, so the
    // code must stay mapped for the process.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        return nullptr;
    static CurlLibrary curl;
    decltype(&curl_global_init) globalInit = nullptr;
    const bool resolved =
        ResolveSymbol(library, "curl_global_init", globalInit) &&
        ResolveSymbol(library, "curl_easy_init", curl.easyInit) &&
        ResolveSymbol(library, "curl_easy_cleanup", curl.easyCleanup) &&
        ResolveSymbol(library, "curl_easy_setopt", curl.easySetopt) &&
        ResolveSymbol(library, "curl_easy_getinfo", curl.easyGetinfo) &&
        ResolveSymbol(library, "curl_slist_append", curl.slistAppend) &&
        ResolveSymbol(library, "curl_slist_free_all", curl.slistFreeAll) &&
        ResolveSymbol(library, "curl_multi_init", curl.multiInit) &&
        ResolveSymbol(library, "curl_multi_cleanup", curl.multiCleanup) &&
        ResolveSymbol(library, "curl_multi_add_handle", curl.multiAddHandle) &&
        ResolveSymbol(library, "curl_multi_remove_handle", curl.multiRemoveHandle) &&
        ResolveSymbol(library, "curl_multi_perform", curl.multiPerform) &&
        ResolveSymbol(library, "curl_multi_info_read", curl.multiInfoRead) &&
        ResolveSymbol(library, "curl_multi_poll", curl.multiPoll) &&
        ResolveSymbol(library, "curl_multi_wakeup", curl.multiWakeup) &&
        ResolveSymbol(library, "curl_share_init", curl.shareInit) &&
        ResolveSymbol(library, "curl_share_setopt", curl.shareSetopt) &&
        ResolveSymbol(library, "curl_share_cleanup", curl.shareCleanup);
    // The handle stays open on purpose: the functions are used for the process.
    if (!resolved || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &curl;
}

} // namespace

const CurlLibrary* LoadCurlLibrary()
{
    // curl_global_init is not safe against other threads using libcurl; every use waits
    // here until it has returned.
    static std::once_flag once;
    static const CurlLibrary* loaded = nullptr;
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}

} // namespace kolvenar::net
