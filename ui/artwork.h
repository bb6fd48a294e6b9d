// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kolvenar {

/// The window's background picture, 604 x 345 pixels.
QPixmap BackgroundPicture();
/// The program icon, drawn at the sizes desktops ask for.
QIcon ProgramIcon();

} // namespace kolvenar
