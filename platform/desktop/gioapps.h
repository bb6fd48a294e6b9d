// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kolvenar {

/// A program the desktop has registered for a URI scheme.
struct SchemeApp {
    std::string desktopId;  // "uget-gtk.desktop"
    std::string executable; // the program its command line starts, as written there
};

/// The desktop's applications as GIO sees them: desktop entries and `mimeapps.list` in the
/// XDG folders, the same on every desktop and on a bare window manager. GIO is loaded
/// when this is opened, not at start-up, and stays loaded for the process (its types
/// cannot be unloaded).
class GioApps {
public:
    /// Nothing when GIO cannot be loaded.
    static std::unique_ptr<GioApps> Open();

    virtual ~GioApps() = default;

    /// The default program for `scheme` (lower case, as "thunder"); nothing when there
    /// is none.
    virtual std::optional<SchemeApp> defaultFor(const std::string& scheme) = 0;

    /// Starts the default program for `scheme` with `uri` as its argument, byte for byte
    /// (no shell, no parsing of the URI). False when there is none or it cannot start.
    virtual bool launch(const std::string& scheme, const std::string& uri) = 0;
};

} // namespace kolvenar
