// SPDX-License-Identifier: MIT
#include "platform/qt/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kolvenar {

// Reads, empties and sets the application-wide QClipboard. Each call names the Clipboard mode, so
// the X11 selection made by marking text is left alone.
QString QtClipboard::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void QtClipboard::clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void QtClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace kolvenar
