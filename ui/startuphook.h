// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace kolvenar {

class Form1;

enum class StartupDecision { Continue, Quit };

/// Runs first in Form1::load(), before the caption, the tooltips and the HTTP session.
/// It may talk to the user through form.messageBox(), start work that reports to the
/// window later, and end the program by answering Quit: load() then stops at once and
/// the window is never shown. It must not wait for the network beyond the short
/// connectivity probe. An empty hook means "go on".
using StartupHook = std::function<StartupDecision(Form1& form)>;

} // namespace kolvenar
