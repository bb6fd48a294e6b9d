// SPDX-License-Identifier: MIT
#pragma once

#include "platform/instance/handedmessage.h"

#include <QByteArray>

namespace kolvenar {

class Form1;

/// What the browser extension's host hands the window, other than a later start's text:
/// a link to download, handed off as the buttons do, or a page's links, shown in the batch
/// view. False, with nothing done, for a payload that does not decode.
bool TakeHandedMessage(Form1& window, instance::MessageKind kind, const QByteArray& payload);

} // namespace kolvenar
