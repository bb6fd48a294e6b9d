// SPDX-License-Identifier: MIT
#pragma once

namespace kolvenar {

/// Twips per pixel on the displays the window's layout was made for.
inline constexpr int kTwipsPerPixel = 15;

/// A length in twips as whole pixels, rounded to the nearest pixel with a half
/// to the even neighbour, like every other fractional pixel of the program.
int TwipsToPixels(int twips);

} // namespace kolvenar
