// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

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
    /// The note to say once on standard error, before Qt starts: watching works only
    /// while the window is focused, and why. Null: no note.
    const char* note = nullptr;
};

RouteChoice ChooseClipboardRoute(const SessionFacts& facts, bool dataControl);

/// The note to say once Qt runs on `platformName` (QGuiApplication::platformName()): the
/// XWayland route falls back to Qt's Wayland platform when the X server cannot be reached,
/// and there only the focused window sees the clipboard. Null when the choice's own note
/// said so already, or when watching is not limited.
const char* NoteForPlatformInUse(const RouteChoice& choice, std::string_view platformName);

SessionFacts ReadSessionFacts();

struct ClipboardWatching {
    /// Null when Qt's clipboard is the route.
    std::unique_ptr<DataControlWatcher> watcher;
    RouteChoice choice;
};

/// The start-up step before the QApplication exists: on a Wayland session, starts the
/// watcher when the compositor offers data control, else picks XWayland or writes the
/// choice's note to `err`. Off Wayland it does nothing at all (the Qt route).
ClipboardWatching PrepareClipboardWatching(std::ostream& err);

/// The note of the focus-only route: neither data control nor XWayland.
extern const char* const kFocusOnlyNote;
/// The note of the focus-only route where XWayland is there but the user's own
/// QT_QPA_PLATFORM keeps Qt on Wayland.
extern const char* const kUserWaylandNote;

} // namespace kolvenar::wayland
