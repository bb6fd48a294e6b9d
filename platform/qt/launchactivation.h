// SPDX-License-Identifier: MIT
#pragma once

#include "platform/launchtokens.h"

class QWidget;

namespace kolvenar {

/// Completes what a later start's launcher began once `window` has been brought back
/// for it: on Wayland the window asks for the focus with the launch's activation token
/// (without one the compositor may only mark it), once it is on screen again; on X11 the
/// launch's startup sequence is ended. The tokens serve nothing else.
void ActivateForLaunch(QWidget& window, const instance::LaunchTokens& launch);

} // namespace kolvenar
