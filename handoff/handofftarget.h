// SPDX-License-Identifier: MIT
#pragma once

#include "platform/desktop/schemehandler.h"

namespace kolvenar {

/// Which kind of box a hand-off button passes on.
enum class HandOffBox {
    RealAddress, // "智能分析" with `Text1`
    Link,        // the four download-manager links, `Text2`...`Text5`
};

/// Where a hand-off button sends its text.
enum class HandOffTarget {
    Handler, // the program registered for the text's scheme
    Aria2,   // the real address to aria2
    Nothing, // no visible effect, as when no download manager is installed
};

/// The real address goes to aria2 when aria2 is configured (a browser would only download
/// it itself), else to its registered handler. A link goes to the download manager
/// registered for its scheme; when there is none, or only Kolvenar, its real address goes
/// to aria2 if configured. Kolvenar is never handed a text back.
HandOffTarget ChooseHandOffTarget(HandOffBox box, SchemeHandler handler, bool aria2Configured);

} // namespace kolvenar
