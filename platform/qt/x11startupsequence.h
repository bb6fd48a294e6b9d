// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class QWidget;

namespace kolvenar {

/// Ends the startup sequence `id` on the X display the program runs on, as a launched
/// program does once its window is up, so the desktop's launch feedback stops: the
/// "remove" message of the startup notification protocol, sent to the root window of
/// `window`'s screen. False, and nothing sent, when the program does not run on X11.
bool EndStartupSequence(QWidget& window, const std::string& id);

} // namespace kolvenar
