// SPDX-License-Identifier: MIT
#pragma once

#include <QPalette>

namespace kolvenar {

/// The main window's own light palette: black text, white boxes, a light face for the
/// check box and the buttons' system colours. The window draws its own light
/// background, so its controls keep these colours under any desktop palette (a dark
/// one would give light text on the light picture); message boxes and menus, which are
/// windows of their own, still follow the desktop.
QPalette WindowPalette();

} // namespace kolvenar
