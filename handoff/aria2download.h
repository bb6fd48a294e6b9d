// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace kolvenar {

/// One download to hand to aria2.
struct Aria2Download {
    std::string uri;  // ASCII, bytes beyond it percent-encoded as the server names them
    std::string name; // the file name to save it under (aria2's "out", UTF-8); empty: aria2's
};

} // namespace kolvenar
