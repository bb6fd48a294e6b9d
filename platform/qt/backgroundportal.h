// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kolvenar {

/// The options of the background portal's RequestBackground: a handle token (so the
/// request's path is known before the call), the reason shown to the user, and whether to
/// start `commandLine` with the session.
QVariantMap BackgroundRequestOptions(const QString& handleToken, bool autostart,
                                     const QStringList& commandLine);

/// The object path of a portal request: /org/freedesktop/portal/desktop/request/SENDER/TOKEN,
/// SENDER being the caller's unique bus name without its ":" and with "_" for each ".".
QString PortalRequestPath(const QString& uniqueName, const QString& handleToken);

/// Autostart inside a Flatpak or Snap sandbox, where a file in the host's autostart folder
/// cannot be written: org.freedesktop.portal.Background.RequestBackground, asynchronously.
class BackgroundPortal final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackgroundPortal)
public:
    explicit BackgroundPortal(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);

    /// Asks for autostart on or off with `commandLine` ("kolvenar --minimized" by default);
    /// finished() tells the outcome.
    void requestAutostart(bool on, const QStringList& commandLine = {
                                       QStringLiteral("kolvenar"), QStringLiteral("--minimized")});

signals:
    /// `granted`: the portal set autostart as asked. `failure`: Chinese, when it did not.
    void finished(bool granted, const QString& failure);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void fail(const QString& failure);

    QDBusConnection m_bus;
    QString m_requestPath;
    bool m_askedOn = false;
    unsigned m_serial = 0;
};

} // namespace kolvenar
