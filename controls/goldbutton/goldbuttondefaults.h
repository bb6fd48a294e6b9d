// SPDX-License-Identifier: MIT
// Values that the GoldButton's initialise, read and write calls share.
#pragma once

#include "controls/goldbutton/systemcolors.h"

namespace kolvenar {

inline constexpr ColorValue kPureBlue = DirectColor(0, 0, 255);
inline constexpr int kInitialWidthTwips = 1075;
inline constexpr int kInitialHeightTwips = 375;

} // namespace kolvenar
