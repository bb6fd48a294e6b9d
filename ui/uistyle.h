// SPDX-License-Identifier: MIT
#pragma once

#include "controls/goldbutton/twips.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>

namespace kolvenar {

/// A rectangle given in twips (15 twips = 1 pixel) as pixels.
QRect TwipsRect(int left, int top, int width, int height);

/// "宋体" at the size, with the CJK families a Debian desktop has as fall-backs, so
/// the Chinese texts render wherever SimSun itself is missing.
QFont SongTi(double pointSize, bool bold = false, bool underline = false);

/// A colour in the window's 0x00BBGGRR notation. System colour 0 (0x80000000, the
/// scroll-bar grey) is the only system colour the window uses; others give an invalid
/// colour.
QColor WindowColour(std::uint32_t value);

} // namespace kolvenar
