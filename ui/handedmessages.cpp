// SPDX-License-Identifier: MIT
#include "ui/handedmessages.h"

#include <QString>
#include <QStringList>

namespace kolvenar {

// Routes a message to one of the window's three callbacks by its kind and reports whether it was
// taken. A text returns the window's own answer, while a download or batch counts as taken once
// passed on. An empty download, an undecodable batch or an unlisted kind gives false without
// calling the window.
bool TakeHandedMessage(const HandedMessageTargets& window, instance::MessageKind kind,
                       const QByteArray& payload)
{
    switch (kind) {
    case instance::MessageKind::Text:
        return window.takeText(QString::fromUtf8(payload));
    case instance::MessageKind::Download:
        if (payload.isEmpty())
            return false;
        window.handOffLink(QString::fromUtf8(payload));
        return true;
    case instance::MessageKind::Batch: {
        const std::optional<instance::BatchPayload> batch =
            instance::DecodeBatch(payload.toStdString());
        if (!batch)
            return false;
        QStringList links;
        for (const std::string& link : batch->links)
            links << QString::fromStdString(link);
        // Two links arrive as one string with a single newline between them.
        window.openBatch(links.join(QLatin1Char('\n')), QString::fromStdString(batch->title),
                         QString::fromStdString(batch->url));
        return true;
    }
    }
    return false;
}

} // namespace kolvenar
