// SPDX-License-Identifier: MIT
#include "platform/qt/backgroundportal.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kolvenar {

namespace {

// Asks the desktop portal over D-Bus to switch autostart on or off, and reports the outcome
// through finished(). The portal replies twice: once to the method call, where only an error is
// acted on, and later with a Response signal on a request object, which carries the decision. One
// token ties the two together, as it goes both into the options and into the path that is listened
// to.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

QVariantMap BackgroundRequestOptions(const QString& handleToken, bool autostart,
                                     const QStringList& commandLine)
{
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), handleToken);
    options.insert(QStringLiteral("reason"),
                   QCoreApplication::translate("kolvenar::BackgroundPortal",
                                               "登录桌面时自动启动，在托盘中监视剪贴板"));
    options.insert(QStringLiteral("autostart"), autostart);
    if (autostart)
        options.insert(QStringLiteral("commandline"), commandLine);
    options.insert(QStringLiteral("dbus-activatable"), false);
    return options;
}

QString PortalRequestPath(const QString& uniqueName, const QString& handleToken)
{
    QString sender = uniqueName;
    // A D-Bus object path allows only letters, digits and underscores between its slashes. For the
    // name :1.42 and the token kolvenar1, the path ends in /request/1_42/kolvenar1.
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return kPortalPath + QStringLiteral("/request/") + sender + u'/' + handleToken;
}

BackgroundPortal::BackgroundPortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

void BackgroundPortal::requestAutostart(bool on, const QStringList& commandLine)
{
    // Without a bus, finished() is emitted before this call returns, so a receiver must be
    // connected beforehand.
    if (!m_bus.isConnected())
        return fail(tr("没有会话总线，无法请求自动启动。"));
    // Ends the subscription to the previous request, whose late answer would otherwise be compared
    // with the new m_askedOn.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(kPortal, m_requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                         QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    const QString token = QStringLiteral("kolvenar%1").arg(++m_serial);
    m_askedOn = on;
    // Listened to before the call, so a quick answer is not missed.
    m_requestPath = PortalRequestPath(m_bus.baseService(), token);
    m_bus.connect(kPortal, m_requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                  QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Background"),
        QStringLiteral("RequestBackground"));
    call << QString() << BackgroundRequestOptions(token, on, commandLine);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // A reply without an error settles nothing yet: finished() is then left to onResponse().
        if (QDBusPendingReply<QDBusObjectPath>(*w).isError())
            fail(tr("桌面的后台门户（xdg-desktop-portal）没有回答，无法设置自动启动。"));
    });
}

void BackgroundPortal::onResponse(uint response, const QVariantMap& results)
{
    if (response != 0)
        return fail(tr("自动启动的请求被拒绝或取消了。"));
    // A missing entry reads as false, so it fails a request for on but passes a request for off.
    const bool autostart = results.value(QStringLiteral("autostart")).toBool();
    if (autostart != m_askedOn)
        return fail(tr("桌面没有按要求设置自动启动。"));
    emit finished(true, {});
}

void BackgroundPortal::fail(const QString& failure)
{
    emit finished(false, failure);
}

} // namespace kolvenar
