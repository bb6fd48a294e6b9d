// SPDX-License-Identifier: MIT
#pragma once

namespace kolvenar {

/// Whether the session bus has a StatusNotifierWatcher with a registered host: then Qt
/// shows the tray icon as a StatusNotifierItem (KDE Plasma, most Wayland desktops,
/// many panels), whose host reports a click as one activation and never a double
/// click. This is the check Qt itself makes before choosing that tray.
bool StatusNotifierHostRegistered();

} // namespace kolvenar
