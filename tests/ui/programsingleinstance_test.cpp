// SPDX-License-Identifier: MIT
// One window per session, with the built program: a later `kolvenar LINK` hands its link
// to the running window (offscreen, in a runtime folder of the test's own) and ends with
// status 0; the window shows the link converted. A socket left by a crash is taken over,
// and an oversize message is refused without harm to the channel.
#include "core/linkcodecs.h"
#include "platform/codepage.h"
#include "platform/instancechannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kolvenar {
namespace {

const QString kProgram = QStringLiteral(KOLVENAR_BINARY_DIR "/app/kolvenar");

std::string Utf8(const std::u16string& text)
{
    return QString::fromStdU16String(text).toStdString();
}

/// What --print-boxes prints for the real address `address`.
std::string BoxesFor(const std::u16string& address, const std::u16string& source,
                     std::optional<LinkFormat> sourceFormat)
{
    const CodePage codePage("CP936");
    std::string boxes = "Text1=" + Utf8(address) + "\n";
    const LinkFormat formats[] = {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ,
                                  LinkFormat::RayFile};
    for (int i = 0; i < 4; ++i) {
        const std::u16string link =
            sourceFormat == formats[i] ? source : EncodeLink(formats[i], address, codePage);
        boxes += "Text" + std::to_string(i + 2) + "=" + Utf8(link) + "\n";
    }
    return boxes + "\n";
}

class OneWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Every host on 127.0.0.1 and no start-up checks: the window opens without a word.
        QFile config(m_runtime.filePath(QStringLiteral("kolvenar.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[General]\nstartupChecks=false\nshare115Host=127.0.0.1:9\n"
                     "share115AltHost=127.0.0.1:9\napi115Host=127.0.0.1:9\n"
                     "namiHost=127.0.0.1:9\nprobeTarget=127.0.0.1\nupdateHost=127.0.0.1:9\n"
                     "makerSite=http://127.0.0.1:9\ncodePage=CP936\n");
        config.close();
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("KOLVENAR_CONFIG"), config.fileName());
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        socketPath = instance::SocketPath(m_runtime.path().toStdString(), "", "");
    }

    void TearDown() override
    {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.kill();
            m_first.waitForFinished(30000);
        }
    }

    /// Starts the first window and waits until it listens: until it has taken an empty
    /// text, which changes no box.
    void startFirst()
    {
        m_first.setProcessEnvironment(m_environment);
        m_first.start(kProgram, {QStringLiteral("--print-boxes")});
        ASSERT_TRUE(m_first.waitForStarted(30000));
        QElapsedTimer waited;
        waited.start();
        bool listening = false;
        while (!(listening = isListening()) && waited.elapsed() < 30000 &&
               m_first.state() == QProcess::Running)
            QTest::qWait(20);
        ASSERT_TRUE(listening) << m_first.readAllStandardError().toStdString();
    }

    /// A later start with `arguments`; its exit status.
    int startLater(const QStringList& arguments)
    {
        QProcess later;
        later.setProcessEnvironment(m_environment);
        later.start(kProgram, arguments);
        if (!later.waitForFinished(30000)) {
            later.kill();
            later.waitForFinished();
            return -1;
        }
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(later.readAllStandardOutput().isEmpty()) << "the later start has no window";
        return later.exitCode();
    }

    /// The next boxes the first window prints, up to the empty line.
    std::string nextBoxes()
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_printed.contains("\n\n") && waited.elapsed() < 30000) {
            m_first.waitForReadyRead(100);
            m_printed += m_first.readAllStandardOutput();
        }
        const qsizetype end = m_printed.indexOf("\n\n");
        if (end < 0)
            return "(nothing printed) " + m_first.readAllStandardError().toStdString();
        const std::string boxes = m_printed.left(end + 2).toStdString();
        m_printed.remove(0, end + 2);
        return boxes;
    }

    bool isListening() const
    {
        return instance::HandToRunning(socketPath, "", 5000) == instance::Delivery::Delivered;
    }

    std::string socketPath;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;

private:
    QProcess m_first;
    QByteArray m_printed;
};

TEST_F(OneWindow, ALaterStartHandsItsTextToTheRunningWindow)
{
    startFirst();
    // isListening() handed over an empty text: the window was raised, no box changed.
    EXPECT_EQ(nextBoxes(), "Text1=\nText2=\nText3=\nText4=\nText5=\n\n");
    const CodePage codePage("CP936");
    const std::u16string address = u"http://127.0.0.1:9/下载/a b.rar";
    struct Row {
        const char* name;
        std::u16string text;
        std::optional<LinkFormat> format;
    };
    const Row rows[] = {
        {"thunder link", EncodeThunder(address, codePage), LinkFormat::Thunder},
        {"rayfile link", EncodeRayFile(address, codePage), LinkFormat::RayFile},
        {"real address", address, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(startLater({QString::fromStdU16String(row.text)}), 0);
        EXPECT_EQ(nextBoxes(), BoxesFor(address, row.text, row.format));
    }
}

TEST_F(OneWindow, ASocketLeftByACrashIsTakenOver)
{
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd); // the file stays, with nobody behind it
    }
    startFirst();
    nextBoxes();
    const std::u16string link = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy";
    EXPECT_EQ(startLater({QString::fromStdU16String(link)}), 0);
    EXPECT_EQ(nextBoxes(), BoxesFor(u"http://127.0.0.1:9/a.rar", link, LinkFormat::QQ));
}

TEST_F(OneWindow, AnOversizeMessageIsRefusedAndTheChannelStaysOpen)
{
    startFirst();
    nextBoxes();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const uint32_t length = instance::kMaxTextBytes + 1;
    const char header[] = {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                           static_cast<char>(length >> 8), static_cast<char>(length)};
    ASSERT_EQ(::send(fd, header, 4, MSG_NOSIGNAL), 4);
    char answer = 0;
    EXPECT_EQ(::recv(fd, &answer, 1, 0), 0) << "closed without a confirmation";
    ::close(fd);
    const std::u16string link = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy";
    EXPECT_EQ(startLater({QString::fromStdU16String(link)}), 0);
    EXPECT_EQ(nextBoxes(), BoxesFor(u"http://127.0.0.1:9/a.rar", link, LinkFormat::QQ))
        << "only the later start's text reached the boxes";
}

// What a browser does with a clicked link: xdg-open, on a bare desktop (a display, no
// desktop environment), finds Kolvenar as the scheme's handler and starts it with the link.
TEST_F(OneWindow, AClickedLinkReachesTheRunningWindowThroughXdgOpen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-open is missing (make test installs xdg-utils)";
    QDir root(m_runtime.path());
    for (const char* dir : {"data/applications", "config", "system-data", "system-config"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(dir)));
    QFile entry(
        root.filePath(QStringLiteral("data/applications/io.github.kolvenar.Kolvenar.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Kolvenar\nExec=" + kProgram.toUtf8() +
                " %u\nMimeType=x-scheme-handler/thunder;\n");
    entry.close();
    QFile list(root.filePath(QStringLiteral("config/mimeapps.list")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(
        "[Default Applications]\nx-scheme-handler/thunder=io.github.kolvenar.Kolvenar.desktop\n");
    list.close();
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                         root.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                         root.filePath(QStringLiteral("system-data")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"),
                         root.filePath(QStringLiteral("system-config")));
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "BROWSER"})
        m_environment.remove(QString::fromLatin1(name));
    // xdg-open asks for a handler only where there is a display; nothing connects to it.
    m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":kolvenar-test"));
    socketPath = instance::SocketPath(m_runtime.path().toStdString(), "", ":kolvenar-test");
    startFirst();
    nextBoxes();

    const CodePage codePage("CP936");
    const std::u16string address = u"http://127.0.0.1:9/下载/a.rar";
    const std::u16string link = EncodeThunder(address, codePage);
    QProcess open;
    open.setProcessEnvironment(m_environment);
    open.start(QStringLiteral("xdg-open"), {QString::fromStdU16String(link)});
    ASSERT_TRUE(open.waitForFinished(30000));
    EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();
    EXPECT_EQ(nextBoxes(), BoxesFor(address, link, LinkFormat::Thunder));
}

TEST_F(OneWindow, HelpIsPrintedWithoutAWindow)
{
    QProcess help;
    help.start(kProgram, {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(30000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().startsWith("用法：kolvenar [链接或地址]\n"));
}

TEST_F(OneWindow, UsageErrorsEndWithStatus2)
{
    for (const QStringList& arguments : {QStringList{QStringLiteral("a"), QStringLiteral("b")},
                                         QStringList{QStringLiteral("--no-such-option")},
                                         QStringList{QStringLiteral("--screenshot")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(startLater(arguments), 2);
    }
}

} // namespace
} // namespace kolvenar
