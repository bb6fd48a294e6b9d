// SPDX-License-Identifier: MIT
#include "platform/qt/portaluriopener.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace kolvenar {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");

} // namespace

PortalUriOpener::PortalUriOpener(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool PortalUriOpener::isAvailable() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    // A portal started on demand counts as well as one already running.
    const QDBusReply<QStringList> activatable = m_bus.interface()->activatableServiceNames();
    return m_bus.interface()->isServiceRegistered(kPortalService).value() ||
           (activatable.isValid() && activatable.value().contains(kPortalService));
}

void PortalUriOpener::open(const QString& uri) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenURI"));
    // No parent window to name, no options.
    call << QString() << uri << QVariantMap();
    m_bus.asyncCall(call);
}

} // namespace kolvenar
