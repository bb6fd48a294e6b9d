// SPDX-License-Identifier: MIT
#include "platform/desktop/gioapps.h"

#include <gio/gio.h>

#include "platform/librarysymbol.h"

#include <dlfcn.h>

namespace kolvenar {

namespace {

// The few GIO functions used, resolved from the library at run time.
struct GioFunctions {
    decltype(&g_app_info_get_default_for_uri_scheme) defaultForScheme = nullptr;
    decltype(&g_app_info_get_id) id = nullptr;
    decltype(&g_app_info_get_executable) executable = nullptr;
    decltype(&g_app_info_launch_uris) launchUris = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_error_free) freeError = nullptr;
};

class LoadedGioApps final : public GioApps {
public:
    explicit LoadedGioApps(const GioFunctions& gio) : m_gio(gio) {}

    std::optional<SchemeApp> defaultFor(const std::string& scheme) override
    {
        GAppInfo* app = m_gio.defaultForScheme(scheme.c_str());
        if (!app)
            return std::nullopt;
        SchemeApp result;
        if (const char* id = m_gio.id(app))
            result.desktopId = id;
        if (const char* executable = m_gio.executable(app))
            result.executable = executable;
        m_gio.unref(app);
        return result;
    }

    bool launch(const std::string& scheme, const std::string& uri) override
    {
        GAppInfo* app = m_gio.defaultForScheme(scheme.c_str());
        if (!app)
            return false;
        // The entry's %u receives the text as it stands; GIO quotes it itself and runs
        // the program directly.
        GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
        GError* error = nullptr;
        const bool started = m_gio.launchUris(app, &uris, nullptr, &error);
        if (error)
            m_gio.freeError(error);
        m_gio.unref(app);
        return started;
    }

private:
    GioFunctions m_gio;
};

} // namespace

std::unique_ptr<GioApps> GioApps::Open()
{
    // RTLD_NODELETE: GIO registers types with GLib, which must never be unloaded.
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        return nullptr;
    GioFunctions gio;
    const bool resolved =
        ResolveSymbol(library, "g_app_info_get_default_for_uri_scheme", gio.defaultForScheme) &&
        ResolveSymbol(library, "g_app_info_get_id", gio.id) &&
        ResolveSymbol(library, "g_app_info_get_executable", gio.executable) &&
        ResolveSymbol(library, "g_app_info_launch_uris", gio.launchUris) &&
        ResolveSymbol(library, "g_object_unref", gio.unref) &&
        ResolveSymbol(library, "g_error_free", gio.freeError);
    // The handle is kept open on purpose: the functions are used for the process.
    if (!resolved)
        return nullptr;
    return std::make_unique<LoadedGioApps>(gio);
}

} // namespace kolvenar
