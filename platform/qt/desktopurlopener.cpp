// SPDX-License-Identifier: MIT
#include "platform/qt/desktopurlopener.h"

#include "platform/desktop/urischeme.h"

#include <QProcess>
#include <QStringList>

namespace kolvenar {

SchemeHandler DesktopUrlOpener::handlerFor(const QString& link)
{
    const QStringView view(link);
    const std::u16string_view text(view.utf16(), static_cast<size_t>(view.size()));
    return UriScheme(text).empty() ? SchemeHandler::None : SchemeHandler::Other;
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
