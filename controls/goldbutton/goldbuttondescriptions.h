// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace kolvenar {

/// A property's name and the text a form designer shows for it.
struct PropertyDescription {
    const char* name;
    const char* description;
};

/// The GoldButton's properties in their declared order, with their designer texts.
std::span<const PropertyDescription> GoldButtonPropertyDescriptions();

} // namespace kolvenar
