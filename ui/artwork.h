// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

class QPainter;

namespace kolvenar {

/// The size of the window's background picture; the window shows its top-left part.
inline constexpr int kBackgroundWidth = 604;
inline constexpr int kBackgroundHeight = 345;

/// Paints the window's background picture (a pale sky with two soft waves, light enough
/// for black and green text) at the painter's origin. Drawn, not stored: the picture
/// costs no memory, and the painter's clip keeps small repaints cheap.
void PaintBackground(QPainter& painter);

/// The program icon, drawn when and at the size and device pixel ratio a desktop asks for.
QIcon ProgramIcon();

} // namespace kolvenar
