// SPDX-License-Identifier: MIT
#include "ui/tickstate.h"

#include "core/conversioncycle.h"

#include <malloc.h>

#include <algorithm>

namespace kolvenar {

// Spots texts longer than kMaxLinkText in a tick's state and hands freed heap memory back to the
// system.
bool TickState::holdsHugeText() const
{
    const auto huge = [](const QString& text) {
        return static_cast<std::size_t>(text.size()) > kMaxLinkText;
    };
    return huge(clipboard) || std::any_of(boxes.begin(), boxes.end(), huge);
}

void ReturnFreedMemory()
{
    // The 0 asks for no spare padding at the heap's top.
    malloc_trim(0);
}

} // namespace kolvenar
