// SPDX-License-Identifier: MIT
#include "platform/qt/backgroundportal.h"
#include "platform/qt/desktopnotifier.h"
#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

/// A notification service of the test's own, on its own connection to the bus.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One record per Notify call, holding just the arguments the tests compare; Notify leaves its
    // other parameters unnamed and drops them.
    struct Call {
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Call> calls;
    // Set before the service starts, so that whenever the notifier asks for capabilities it gets
    // the same answer.
    bool bodyMarkup = false;
    bool hang = false; // answers nothing, ever

public slots:
    // Exported through ExportAllSlots, so the slot's name and signature are what a bus caller
    // sees; renaming it would take the method off the bus.
    QStringList GetCapabilities()
    {
        QStringList caps = {QStringLiteral("actions"), QStringLiteral("body")};
        if (bodyMarkup)
            caps << QStringLiteral("body-markup");
        return caps;
    }
    // A new notification gets 40 plus the number of calls so far, this one included, so the first
    // is 41. A replacing call gets its own id back, as a real service does.
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int)
    {
        calls.append({replacesId, summary, body, actions});
        // With a delayed reply QtDBus sends nothing by itself and the value returned below is
        // dropped, so the caller goes on waiting.
        if (hang)
            setDelayedReply(true);
        return replacesId ? replacesId : 40 + static_cast<uint>(calls.size());
    }
    void CloseNotification(uint) {}
};

/// Messages Qt logs meanwhile (a notifier must print nothing).
QStringList g_logged;
// A Qt message handler is a plain function pointer with no room for state, which is why the
// messages go into a global list.
void Collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged << message;
}

// Each test has a bus of its own, with the notifier's side and the service on separate
// connections, so calls and signals really cross the bus. The service is left out of SetUp: a test
// can set its flags first, or run with no service at all.
class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address().empty()) << "dbus-daemon did not start";
        const QString name =
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Qt keeps connections by name for the whole process and hands back an existing one for a
        // known name; the test's name keeps them apart.
        m_serviceName = QStringLiteral("service-") + name;
        m_clientName = QStringLiteral("client-") + name;
        m_client.emplace(
            QDBusConnection::connectToBus(QString::fromStdString(m_bus.address()), m_clientName));
        ASSERT_TRUE(m_client->isConnected());
    }
    void TearDown() override
    {
        // The fixture's handle goes first, because Qt closes a connection only when the last
        // QDBusConnection referring to it is gone.
        m_client.reset();
        QDBusConnection::disconnectFromBus(m_clientName);
        if (m_serviceRunning)
            QDBusConnection::disconnectFromBus(m_serviceName);
    }
    QDBusConnection startService()
    {
        QDBusConnection service =
            QDBusConnection::connectToBus(QString::fromStdString(m_bus.address()), m_serviceName);
        // Set before the registrations are checked, so TearDown closes the connection even when
        // one of them fails.
        m_serviceRunning = true;
        // The object is registered before the name, so a client that sees the name finds the
        // object behind it. EXPECT is used because ASSERT cannot return from a function with a
        // result.
        EXPECT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                           &m_service, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        return service;
    }
    // The signal is broadcast with no destination, so telling its own id from another is left to
    // the notifier.
    static void sendAction(QDBusConnection& service, uint id, const QString& key)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << key;
        service.send(signal);
    }

    // Declared first and so destroyed last, after the client handle and the service object.
    test::SessionBus m_bus;
    QString m_serviceName;
    QString m_clientName;
    bool m_serviceRunning = false;
    std::optional<QDBusConnection> m_client;
    FakeNotificationService m_service;
};

// The body holds &, < and > so that escaped and plain text differ; each action is a key and its
// label, sent as one flat list.
const DesktopNotification kLink{QStringLiteral("已识别迅雷链接"),
                                QStringLiteral("http://127.0.0.1/a?b=1&c=<2>"),
                                {{QStringLiteral("download"), QStringLiteral("下载")},
                                 {QStringLiteral("copy"), QStringLiteral("复制真实地址")}}};

TEST_F(DesktopNotifierTest, OneNotifyWithTheAddressThenReplacedNotStacked)
{
    startService();
    DesktopNotifier notifier(*m_client);
    notifier.show(kLink);
    QTRY_VERIFY(!notifier.busy());
    ASSERT_EQ(m_service.calls.size(), 1);
    EXPECT_EQ(m_service.calls[0].replacesId, 0u);
    EXPECT_EQ(m_service.calls[0].summary, kLink.title);
    EXPECT_EQ(m_service.calls[0].body, kLink.body); // a service without markup: as it stands
    EXPECT_EQ(m_service.calls[0].actions,
              (QStringList{QStringLiteral("download"), QStringLiteral("下载"),
                           QStringLiteral("copy"), QStringLiteral("复制真实地址")}));
    // 40 plus the one call recorded so far.
    EXPECT_EQ(notifier.currentId(), 41u);

    notifier.show({QStringLiteral("剪贴板中有 3 个链接"),
                   {},
                   {{QStringLiteral("batch"), QStringLiteral("打开批量窗口")}}});
    QTRY_VERIFY(!notifier.busy());
    ASSERT_EQ(m_service.calls.size(), 2);
    EXPECT_EQ(m_service.calls[1].replacesId, 41u);
}

TEST_F(DesktopNotifierTest, MarkupIsEscapedOnlyWhereTheServiceReadsIt)
{
    m_service.bodyMarkup = true;
    startService();
    DesktopNotifier notifier(*m_client);
    notifier.show(kLink);
    QTRY_VERIFY(!notifier.busy());
    ASSERT_EQ(m_service.calls.size(), 1);
    // Each special character is escaped once: & becomes &amp;, < becomes &lt; and > becomes &gt;.
    EXPECT_EQ(m_service.calls[0].body, QStringLiteral("http://127.0.0.1/a?b=1&amp;c=&lt;2&gt;"));
}

TEST_F(DesktopNotifierTest, ShowsWhileACallIsUnderWaySendOnlyTheNewest)
{
    startService();
    DesktopNotifier notifier(*m_client);
    notifier.show({kLink.title, QStringLiteral("0"), {}});
    QTRY_VERIFY(!notifier.busy());
    // The loop never returns to the event loop, so "1" is under way while "2", "3" and "4" arrive,
    // each taking the place of the one waiting. With the earlier "0" that makes three calls: 0, 1
    // and 4.
    for (int i = 1; i <= 4; ++i)
        notifier.show({kLink.title, QString::number(i), {}});
    QTRY_VERIFY(!notifier.busy());
    ASSERT_EQ(m_service.calls.size(), 3);
    EXPECT_EQ(m_service.calls[1].body, QStringLiteral("1"));
    EXPECT_EQ(m_service.calls[2].body, QStringLiteral("4"));
    EXPECT_EQ(m_service.calls[1].replacesId, 41u);
    EXPECT_EQ(m_service.calls[2].replacesId, 41u);
}

TEST_F(DesktopNotifierTest, ActionsOfItsOwnNotificationOnly)
{
    QDBusConnection service = startService();
    DesktopNotifier notifier(*m_client);
    QSignalSpy invoked(&notifier, &DesktopNotifier::actionInvoked);
    notifier.show(kLink);
    QTRY_VERIFY(!notifier.busy());
    // Sent first on the same connection, so it arrives before the notifier's own action; had it
    // been accepted, it would be the first one recorded.
    sendAction(service, 7, QStringLiteral("download")); // another program's notification
    sendAction(service, notifier.currentId(), QStringLiteral("download"));
    QTRY_COMPARE(invoked.size(), 1);
    EXPECT_EQ(invoked[0][0].toString(), QStringLiteral("download"));
    // Leaves time for a surplus signal to turn up before the count is checked again.
    QTest::qWait(50);
    EXPECT_EQ(invoked.size(), 1);
}

TEST_F(DesktopNotifierTest, NoServiceNothingShownNothingPrinted)
{
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    {
        // No service is started here. The inner scope destroys both notifiers while Collect is
        // still installed, so anything logged on destruction counts too.
        DesktopNotifier notifier(*m_client);
        for (int i = 0; i < 3; ++i) {
            notifier.show(kLink);
            QTRY_VERIFY(!notifier.busy());
        }
        EXPECT_EQ(notifier.currentId(), 0u);
        // No bus at all.
        DesktopNotifier unconnected(QDBusConnection(QStringLiteral("no-such-connection")));
        unconnected.show(kLink);
        // Checked with no turn of the event loop in between: without a connection, show() must not
        // leave a call pending.
        EXPECT_FALSE(unconnected.busy());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(u'\n').toStdString();
}

TEST_F(DesktopNotifierTest, AServiceThatNeverAnswersBlocksNothing)
{
    // Only Notify hangs; GetCapabilities still answers, so the notifier can get as far as the call
    // that never returns.
    m_service.hang = true;
    startService();
    DesktopNotifier notifier(*m_client);
    notifier.show(kLink);
    notifier.show(kLink);
    // The event loop runs on while the call waits.
    bool ticked = false;
    // A zero timer fires only when the event loop turns, so a show() that blocked on the reply
    // would hold it back.
    QTimer::singleShot(0, [&] { ticked = true; });
    QTRY_VERIFY(ticked && m_service.calls.size() == 1);
    EXPECT_TRUE(notifier.busy());
}

TEST(BackgroundPortal, RequestArguments)
{
    const QVariantMap on =
        BackgroundRequestOptions(QStringLiteral("kolvenar1"), true,
                                 {QStringLiteral("kolvenar"), QStringLiteral("--minimized")});
    EXPECT_EQ(on.value(QStringLiteral("handle_token")).toString(), QStringLiteral("kolvenar1"));
    EXPECT_TRUE(on.value(QStringLiteral("autostart")).toBool());
    EXPECT_EQ(on.value(QStringLiteral("commandline")).toStringList(),
              (QStringList{QStringLiteral("kolvenar"), QStringLiteral("--minimized")}));
    EXPECT_FALSE(on.value(QStringLiteral("dbus-activatable")).toBool());
    EXPECT_FALSE(on.value(QStringLiteral("reason")).toString().isEmpty());

    const QVariantMap off = BackgroundRequestOptions(QStringLiteral("t"), false, {});
    EXPECT_FALSE(off.value(QStringLiteral("autostart")).toBool());
    // With an empty command the key is left out altogether, not sent as an empty list.
    EXPECT_FALSE(off.contains(QStringLiteral("commandline")));

    // The unique name loses its colon and its dots become underscores, :1.42 giving 1_42, since a
    // D-Bus path element allows only letters, digits and underscores.
    EXPECT_EQ(PortalRequestPath(QStringLiteral(":1.42"), QStringLiteral("kolvenar3")),
              QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/kolvenar3"));
}

TEST(BackgroundPortal, NoPortalSaysSo)
{
    test::SessionBus bus;
    ASSERT_FALSE(bus.address().empty());
    QDBusConnection connection = QDBusConnection::connectToBus(
        QString::fromStdString(bus.address()), QStringLiteral("portal"));
    {
        BackgroundPortal portal(connection);
        QSignalSpy finished(&portal, &BackgroundPortal::finished);
        portal.requestAutostart(true);
        // The failure is reported through the signal, exactly once, as false with a text that says
        // why.
        QTRY_COMPARE(finished.size(), 1);
        EXPECT_FALSE(finished[0][0].toBool());
        EXPECT_FALSE(finished[0][1].toString().isEmpty());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}

} // namespace
} // namespace kolvenar

#include "desktopnotifier_test.moc"
