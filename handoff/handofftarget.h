// SPDX-License-Identifier: MIT
#pragma once

namespace kolvenar {

/// What the desktop has registered for the scheme of a text.
enum class SchemeHandler {
    None,     // nothing: handing the text over would have no effect, or start a browser
    Other,    // a program other than Kolvenar
    Kolvenar, // Kolvenar itself: handing the text over would only bring it back
};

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
