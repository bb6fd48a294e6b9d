// SPDX-License-Identifier: MIT
#pragma once

namespace kolvenar {

/// What the desktop has registered for the scheme of a text.
enum class SchemeHandler {
    None,     // nothing: handing the text over would have no effect, or start a browser
    Other,    // a program other than Kolvenar
    Kolvenar, // Kolvenar itself: handing the text over would only bring it back
};

} // namespace kolvenar
