// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QString>

namespace kolvenar {

/// The desktop portal's OpenURI (org.freedesktop.portal.Desktop on the session bus): the
/// way out of a Flatpak or Snap sandbox, where the host's handlers cannot be seen.
class PortalUriOpener final {
public:
    explicit PortalUriOpener(QDBusConnection bus = QDBusConnection::sessionBus());

    /// Whether a portal runs on the bus.
    bool isAvailable() const;
    /// Asks the portal to open `uri`, unchanged; does not wait for the answer.
    void open(const QString& uri) const;

private:
    QDBusConnection m_bus;
};

} // namespace kolvenar
