// SPDX-License-Identifier: MIT
#pragma once

#include "controls/goldbutton/memorypropertybag.h"

#include <QString>

namespace kolvenar {

/// The saved settings of a main-window button: the same for all twelve but the
/// caption. Everything not listed here reads as its default.
MemoryPropertyBag MainWindowButtonSettings(const QString& caption);

} // namespace kolvenar
