// SPDX-License-Identifier: MIT
// The desktop portal's OpenURI, against a portal of the test's own on a private session
// bus (a real dbus-daemon): the text arrives unchanged; in a sandbox the launcher hands
// every link to the portal, which alone can see the host's handlers.
#include "platform/qt/portaluriopener.h"
#include "platform/qt/schemehandlerlauncher.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

/// org.freedesktop.portal.OpenURI as far as the program uses it: keeps every URI.
class FakeOpenUri final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public:
    QStringList uris;
    QStringList parents;

public slots:
    QDBusObjectPath OpenURI(const QString& parentWindow, const QString& uri,
                            const QVariantMap& options)
    {
        Q_UNUSED(options);
        parents.push_back(parentWindow);
        uris.push_back(uri);
        return QDBusObjectPath(u"/org/freedesktop/portal/desktop/request/1_0/t"_s);
    }
};

class Portal : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is missing (make test installs it)";
        ASSERT_TRUE(m_dir.isValid());
        m_address = u"unix:path="_s + m_dir.filePath(u"bus"_s);
        // A bus of its own that starts no services: a portal installed on this machine
        // must not answer in place of the test's.
        QFile config(m_dir.filePath(u"bus.conf"_s));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                     "busconfig.dtd\">\n<busconfig><type>session</type><listen>" +
                     m_address.toUtf8() +
                     "</listen><policy context=\"default\"><allow send_destination=\"*\" "
                     "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                     "</policy></busconfig>\n");
        config.close();
        m_daemon.start(daemon, {u"--config-file="_s + config.fileName(), u"--nofork"_s,
                                u"--nopidfile"_s, u"--print-address=1"_s});
        ASSERT_TRUE(m_daemon.waitForStarted(30000));
        // The daemon prints its address once it listens.
        ASSERT_TRUE(m_daemon.waitForReadyRead(30000));
        m_service = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, u"portal-service"_s));
        ASSERT_TRUE(m_service->isConnected());
    }

    void TearDown() override
    {
        if (m_service) {
            m_service.reset();
            QDBusConnection::disconnectFromBus(u"portal-service"_s);
            QDBusConnection::disconnectFromBus(u"portal-client"_s);
        }
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(30000);
        }
    }

    void offerPortal()
    {
        ASSERT_TRUE(m_service->registerObject(u"/org/freedesktop/portal/desktop"_s, &portal,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_service->registerService(u"org.freedesktop.portal.Desktop"_s));
    }

    QDBusConnection client() const
    {
        return QDBusConnection::connectToBus(m_address, u"portal-client"_s);
    }

    /// Waits until the portal has received `count` URIs (10 s at most).
    void waitForUris(qsizetype count)
    {
        QElapsedTimer waited;
        waited.start();
        while (portal.uris.size() < count && waited.elapsed() < 10000)
            QTest::qWait(10);
    }

    QString address() const { return m_address; }

    FakeOpenUri portal;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_service;
};

TEST_F(Portal, IsThereOnlyWhenItRuns)
{
    EXPECT_FALSE(PortalUriOpener(client()).isAvailable());
    offerPortal();
    EXPECT_TRUE(PortalUriOpener(client()).isAvailable());
}

TEST_F(Portal, ReceivesTheTextUnchanged)
{
    offerPortal();
    const PortalUriOpener opener(client());
    const QStringList texts = {
        u"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vZGwvYS5yYXJaWg=="_s,
        u"fs2you://ZXhhbXBsZS5jb20vZGwvYS5yYXI=/"_s,
        u"http://Example.com/下载/a b.rar?x=1&y=%41"_s,
    };
    for (const QString& text : texts)
        opener.open(text);
    waitForUris(texts.size());
    EXPECT_EQ(portal.uris, texts);
    EXPECT_EQ(portal.parents, QStringList(texts.size(), QString())) << "no parent window named";
}

// A Snap sandbox: the launcher cannot see the host's handlers, so every link with a
// scheme goes to the portal, which finds the handler on the host.
TEST_F(Portal, InASandboxTheLauncherUsesThePortal)
{
    offerPortal();
    qputenv("SNAP", "/snap/kolvenar/1");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address().toUtf8());
    SchemeHandlerLauncher launcher(u"/usr/bin/kolvenar"_s);
    const QString link = u"qqdl://aHR0cDovL2EvYg=="_s;
    EXPECT_EQ(launcher.handlerFor(link), SchemeHandler::Other);
    EXPECT_EQ(launcher.handlerFor(u"no scheme"_s), SchemeHandler::None);
    launcher.open(link);
    waitForUris(1);
    EXPECT_EQ(portal.uris, QStringList{link});
    qunsetenv("SNAP");
}

} // namespace
} // namespace kolvenar::testing

#include "portaluriopener_test.moc"
