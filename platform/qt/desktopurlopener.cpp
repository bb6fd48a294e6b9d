// SPDX-License-Identifier: MIT
#include "platform/qt/desktopurlopener.h"

#include "handoff/urischeme.h"

#include <QProcess>
#include <QStringList>

namespace kolvenar {

SchemeHandler DesktopUrlOpener::handlerFor(const QString& link)
{
    return UriScheme(QStringView(link).utf16()).empty() ? SchemeHandler::None
                                                        : SchemeHandler::Other;
}

void DesktopUrlOpener::open(const QString& link)
{
    // Not QDesktopServices::openUrl: it goes through QUrl, which lower-cases the
    // authority and percent-encodes the rest, so a Base64 payload such as
    // "thunder://QUFodHRw...==" would arrive mangled or be refused as invalid.
    // The download managers need the text byte for byte. Nothing is read back, and a
    // missing opener is as silent as a scheme nobody handles.
    QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{link});
}

} // namespace kolvenar
