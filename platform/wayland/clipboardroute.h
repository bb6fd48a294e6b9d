// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace kolvenar::wayland {

class DataControlWatcher;

/// What the environment says about the desktop session, read before Qt starts.
struct SessionFacts {
    bool wayland = false;     // a Wayland session ($WAYLAND_DISPLAY, or $XDG_SESSION_TYPE)
    bool x11Display = false;  // $DISPLAY: an X server, XWayland on a Wayland session
    std::string userPlatform; // $QT_QPA_PLATFORM as the user set it; empty: not set
};

enum class ClipboardRoute {
    Qt,          // X11 (or anything not Wayland): Qt's clipboard sees every copy
    DataControl, // the compositor offers data control: the watcher sees every copy
    XWayland,    // no data control: Qt's xcb platform reads XWayland's mirror of the clipboard
    FocusOnly,   // no data control and no XWayland: only while the window has the focus
};

struct RouteChoice {
    ClipboardRoute route = ClipboardRoute::Qt;
    /// Start Qt on the xcb platform (the user has not chosen a platform).
    bool useXcb = false;
    /// Say once on standard error that watching works only while the window is focused.
    bool noteFocusOnly = false;
};

RouteChoice ChooseClipboardRoute(const SessionFacts& facts, bool dataControl);

SessionFacts ReadSessionFacts();

/// The start-up step before the QApplication exists: on a Wayland session, starts the
/// watcher when the compositor offers data control, else picks XWayland or writes the
/// note to `err`. Returns the watcher, or nothing when Qt's clipboard is the route. Off
/// Wayland it does nothing at all.
std::unique_ptr<DataControlWatcher> PrepareClipboardWatching(std::ostream& err);

/// The note of the focus-only route.
extern const char* const kFocusOnlyNote;

} // namespace kolvenar::wayland
