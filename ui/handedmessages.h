// SPDX-License-Identifier: MIT
#pragma once

#include "platform/instance/handedmessage.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace kolvenar {

/// What the handed messages reach in the window.
struct HandedMessageTargets {
    /// A later start's text, as the window takes it; false when it is dropped.
    std::function<bool(const QString& text)> takeText;
    /// A link or real address handed off as the buttons hand off their box.
    std::function<void(const QString& link)> handOffLink;
    /// The batch view opened with `links` (one a line), the page's title and address.
    std::function<void(const QString& links, const QString& title, const QString& url)> openBatch;
};

/// What the browser extension's host hands the window, other than a later start's text:
/// a link to download, handed off as the buttons do, or a page's links, shown in the batch
/// view. False, with nothing done, for a payload that does not decode.
bool TakeHandedMessage(const HandedMessageTargets& window, instance::MessageKind kind,
                       const QByteArray& payload);

} // namespace kolvenar
