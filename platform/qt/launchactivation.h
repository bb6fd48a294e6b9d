// SPDX-License-Identifier: MIT
#pragma once

#include "platform/instance/launchtokens.h"

class QWidget;

namespace kolvenar {

/// Completes what a later start's launcher began once `window` has been brought back
/// for it: on Wayland the window asks for the focus with the launch's activation token
/// (without one the compositor may only mark it); on X11 the launch's startup sequence is
/// ended. The tokens serve nothing else. `wasShown`: whether the window was up before it
/// was brought back. One coming back from the notification area is mapped again only once
/// it has painted, and a compositor takes no activation for a surface not mapped, so it
/// asks once it is on screen; one that was up asks at once, even when Qt counts it as not
/// exposed (out of sight on another workspace, the compositor sends it no frames).
void ActivateForLaunch(QWidget& window, const instance::LaunchTokens& launch, bool wasShown);

} // namespace kolvenar
