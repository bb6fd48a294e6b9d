// SPDX-License-Identifier: MIT
#pragma once

#include "platform/qt/trayicon.h"

#include <QSystemTrayIcon>

namespace kolvenar {

/// The desktop's notification area through QSystemTrayIcon (a child object, made when
/// the icon is first installed).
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
};

} // namespace kolvenar
