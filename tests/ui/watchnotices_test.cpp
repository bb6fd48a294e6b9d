// SPDX-License-Identifier: MIT
// The window's notifications through a real session bus of the test's own, with a
// notification service of the test's own: what the watch converts while the window is out
// of sight is told once, and the notification's actions act as the window's buttons.
#include "form1fixture.h"
#include "samplelinks.h"
#include "sessionbus.h"

#include "platform/qt/desktopnotifier.h"
#include "ui/aria2actions.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTest>

namespace kolvenar::testing {
namespace {

// Plays the desktop's notification service on a private session bus and records what the window
// sends it. A changed clipboard is picked up by form->tick(), goes through DesktopNotifier to
// Notify and lands in calls; the other way, invoke() sends ActionInvoked, and the window hands the
// link off or copies the address. Window and service have a named connection each to the same bus.
// Messages arrive only while events are handled, so the tests wait with QTRY_COMPARE or qWait
// before they judge.
class NotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Call> calls;

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    // Qt matches a D-Bus call to a slot by its argument types, so the unused parameters have to
    // stay.
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int)
    {
        calls.append({summary, body, actions});
        // A replacesId of 0 asks for a new notification, which gets 7 here, the id invoke() puts
        // in its signal; otherwise the caller's id is kept.
        return replacesId ? replacesId : 7;
    }
    void CloseNotification(uint) {}
};

QStringList g_logged;
// A Qt message handler is a plain function pointer and can capture nothing, hence the list at
// namespace scope.
void Collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged << message;
}

class WatchNotices : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        ASSERT_FALSE(m_bus.address().empty()) << "dbus-daemon did not start";
    }
    void TearDown() override
    {
        Form1Fixture::TearDown();
        // Connection names hold for the whole process: if "window" stayed open, the next test's
        // connectToBus would be given this connection, to this test's bus, instead of one to its
        // own.
        QDBusConnection::disconnectFromBus(QStringLiteral("window"));
        if (m_serviceRunning)
            QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }
    void startService()
    {
        QDBusConnection service = QDBusConnection::connectToBus(
            QString::fromStdString(m_bus.address()), QStringLiteral("service"));
        // Set before the assertions, so that TearDown closes the connection even if one of them
        // fails.
        m_serviceRunning = true;
        // The object comes before the name, so that it is there to answer as soon as clients can
        // find the service.
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                           &m_service, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void invoke(const QString& action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << 7u << action;
        // With a name already connected, connectToBus returns that connection, so the signal comes
        // from the one that owns the service's name.
        QDBusConnection::connectToBus(QString::fromStdString(m_bus.address()),
                                      QStringLiteral("service"))
            .send(signal);
    }
    /// The window, loaded and out of sight (never shown: as in the tray).
    Form1& hidden()
    {
        const QString address = QString::fromStdString(m_bus.address());
        form = std::make_unique<Form1>(
            Form1Services{messages,
                          clipboard,
                          urlOpener,
                          tray,
                          settings,
                          codePage,
                          [] { return std::make_unique<IdleHttpClient>(); },
                          [] {},
                          hook,
                          sendToAria2,
                          {},
                          [address] {
                              return std::make_unique<DesktopNotifier>(
                                  QDBusConnection::connectToBus(address, QStringLiteral("window")));
                          }});
        // ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(form->load());
        return *form;
    }

    test::SessionBus m_bus;
    NotificationService m_service;
    bool m_serviceRunning = false;
};

TEST_F(WatchNotices, ALinkCopiedWhileHiddenIsToldOnceAndDownloadHandsItOff)
{
    startService();
    hidden();
    clipboard.setText(kThunder);
    form->tick();
    QTRY_COMPARE(m_service.calls.size(), 1);
    EXPECT_EQ(m_service.calls[0].summary, QStringLiteral("已识别迅雷链接"));
    EXPECT_EQ(m_service.calls[0].body, kAddress);
    // The list alternates between an action's key, which comes back in ActionInvoked, and the
    // label on its button.
    EXPECT_EQ(m_service.calls[0].actions,
              QStringList({"download", "下载", "copy", "复制真实地址"}));

    // The same clipboard change again (a box edited meanwhile): nothing more.
    box(3)->clear();
    form->tick();
    // An absence can't be waited for; the pause gives an unwanted notification time to arrive
    // before the count is checked.
    QTest::qWait(200);
    EXPECT_EQ(m_service.calls.size(), 1);

    invoke(QStringLiteral("download"));
    QTRY_COMPARE(urlOpener.links.size(), 1);
    EXPECT_EQ(urlOpener.links[0], kAddress) << "not as \"智能分析\" hands it off";

    // Overwritten first, so that finding the address again proves that the copy action put it
    // there.
    clipboard.setText(QStringLiteral("something else"));
    invoke(QStringLiteral("copy"));
    QTRY_COMPARE(clipboard.text(), kAddress);
}

// A download sent to aria2 that ends while the window is in the tray is told by the desktop,
// as the title note tells it when the window is in sight.
TEST_F(WatchNotices, ADownloadEndingWhileHiddenIsTold)
{
    startService();
    settings.aria2Rpc = "http://127.0.0.1:9/jsonrpc";
    hidden();
    auto* aria2 = form->findChild<Aria2Actions*>(QStringLiteral("aria2Actions"));
    ASSERT_NE(aria2, nullptr);
    // Emitted by the test itself, so no aria2 has to run or finish a download.
    emit aria2->downloadEnded(QStringLiteral("资料.bin"), true,
                              QStringLiteral("下载完成：资料.bin"));
    QTRY_COMPARE(m_service.calls.size(), 1);
    EXPECT_EQ(m_service.calls[0].summary, QStringLiteral("下载完成：资料.bin"));
    EXPECT_TRUE(m_service.calls[0].actions.isEmpty());

    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    emit aria2->downloadEnded(QStringLiteral("缺失.bin"), false,
                              QStringLiteral("下载失败：缺失.bin（Resource not found）"));
    QTest::qWait(200);
    EXPECT_EQ(m_service.calls.size(), 1) << "in sight, the title note says it";
}

TEST_F(WatchNotices, NoneWhileTheWindowIsInSightOrWithNotificationsOff)
{
    startService();
    struct Case {
        const char* name;
        bool shown;
        bool notifications;
    };
    // Each case has one reason for silence: a visible window with notifications on, then a hidden
    // one with them off.
    for (const Case& c : {Case{"in sight", true, true}, Case{"off", false, false}}) {
        SCOPED_TRACE(c.name);
        settings.notifications = c.notifications;
        hidden();
        if (c.shown) {
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        clipboard.setText(c.shown ? kThunder : kQQ);
        form->tick();
        // Shows that the link was converted, so the silence checked below isn't for want of
        // anything to tell.
        EXPECT_EQ(text(1), kAddress);
        QTest::qWait(200);
        EXPECT_TRUE(m_service.calls.isEmpty());
        form.reset();
        clipboard.clear();
    }
}

TEST_F(WatchNotices, WithoutAServiceNothingBlocksAndNothingIsPrinted)
{
    g_logged.clear();
    // In place before the window and its notifier are built, so that their messages are caught
    // too.
    const QtMessageHandler before = qInstallMessageHandler(Collect);
    hidden();
    for (const QString& link : {kThunder, kFlashGet, kQQ}) {
        clipboard.setText(link);
        form->tick();
        EXPECT_EQ(text(1), kAddress);
    }
    // Leaves time for late error replies from the bus, which has no notification service in this
    // test.
    QTest::qWait(300);
    qInstallMessageHandler(before);
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(u'\n').toStdString();
}

} // namespace
} // namespace kolvenar::testing

#include "watchnotices_test.moc"
