// SPDX-License-Identifier: MIT
#pragma once

#include "platform/qt/trayicon.h"

#include <QSystemTrayIcon>

namespace kolvenar {

/// The desktop's notification area through QSystemTrayIcon (a child object, made when
/// the icon is first installed). A left double click asks for the window; where the
/// tray is a StatusNotifierItem host, which reports a click as one activation and never
/// a double click, that one activation asks for it.
class SystemTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    explicit SystemTrayIcon(QObject* parent = nullptr);

    bool isAvailable() const override;
    void install(const QIcon& icon, const QString& tip) override;
    void remove() override;
    bool isInstalled() const override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon* m_icon = nullptr;
    bool m_activationRestores = false;
};

} // namespace kolvenar
