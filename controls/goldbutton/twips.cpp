// SPDX-License-Identifier: MIT
#include "controls/goldbutton/twips.h"

#include "controls/goldbutton/goldbuttongeometry.h"

namespace kolvenar {

// Turns twip lengths into whole pixels.
int TwipsToPixels(int twips)
{
    // Without the cast, 29 twips would truncate to 1, not round to 2.
    return RoundHalfEven(static_cast<double>(twips) / kTwipsPerPixel);
}

} // namespace kolvenar
