// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QLabel;
class QWidget;

namespace kolvenar {

class CodePage;
class MessageBoxService;
struct Settings;

enum class StartupDecision { Continue, Quit };

/// What the start-up hook, and the update check it starts, use of the window. The
/// referenced objects outlive the window.
struct StartupWindow {
    QWidget& window; // the parent of work that reports to it later
    QLabel& uptishi; // where the update answer is kept
    MessageBoxService& messageBox;
    const Settings& settings;
    const CodePage& codePage;
};

/// Runs first in Form1::load(), before the caption, the tooltips and the HTTP session.
/// It may talk to the user through the window's message box, start work that reports to
/// the window later, and end the program by answering Quit: load() then stops at once
/// and the window is never shown. It must not wait for the network beyond the short
/// connectivity probe. An empty hook means "go on".
using StartupHook = std::function<StartupDecision(const StartupWindow& window)>;

} // namespace kolvenar
