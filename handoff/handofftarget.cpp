// SPDX-License-Identifier: MIT
#include "handoff/handofftarget.h"

namespace kolvenar {

// Tests the box before the handler, so a configured aria2 beats another program for a real address
// but not for a link.
HandOffTarget ChooseHandOffTarget(HandOffBox box, SchemeHandler handler, bool aria2Configured)
{
    if (box == HandOffBox::RealAddress && aria2Configured)
        return HandOffTarget::Aria2;
    if (handler == SchemeHandler::Other)
        return HandOffTarget::Handler;
    return aria2Configured ? HandOffTarget::Aria2 : HandOffTarget::Nothing;
}

} // namespace kolvenar
