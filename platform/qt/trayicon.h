// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

namespace kolvenar {

/// The notification-area icon, in the window's own terms: the desktop's activation
/// reasons arrive as "restore requested" (left double click) and "menu requested"
/// (right click).
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// False when the desktop has no notification area.
    virtual bool isAvailable() const = 0;
    /// Shows the icon with the tip; showing it again while present is harmless.
    virtual void install(const QIcon& icon, const QString& tip) = 0;
    /// Removes the icon; removing an absent icon is harmless.
    virtual void remove() = 0;
    virtual bool isInstalled() const = 0;

signals:
    void restoreRequested();
    void menuRequested();
};

} // namespace kolvenar
