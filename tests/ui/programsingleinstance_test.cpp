// SPDX-License-Identifier: MIT
// One window per session, with the built program: a later `kolvenar LINK` hands its link
// to the running window (offscreen, in a runtime folder of the test's own) and ends with
// status 0; the window shows the link converted and takes the later start's launch tokens.
// A socket left by a crash is taken over, and an oversize message is refused without harm
// to the channel.
#include "core/linkcodecs.h"
#include "platform/codepage.h"
#include "platform/instance/instancechannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace kolvenar {
namespace {

// Runs the built program as separate processes and judges it by exit status, by the text the first
// window prints under --print-boxes, and by what an X server passes on. The fixture prepares a
// private runtime folder, settings and environment; startFirst() launches the window, startLater()
// launches a second process against it, and nextBoxes() reads the answer to compare with
// BoxesFor(). Both processes find each other through the socket path, which depends on the runtime
// folder and the display, so a test that sets DISPLAY must recompute socketPath before
// startFirst(). Waiting for the first window makes it print one block of boxes, which a test has
// to read before it looks at its own.
const QString kProgram = QStringLiteral(KOLVENAR_BINARY_DIR "/app/kolvenar");

std::string Utf8(const std::u16string& text)
{
    return QString::fromStdU16String(text).toStdString();
}

/// What --print-boxes prints for the real address `address`.
std::string BoxesFor(const std::u16string& address, const std::u16string& source,
                     std::optional<LinkFormat> sourceFormat)
{
    // Must be the code page that SetUp() writes into the settings, or links with non-ASCII
    // addresses would be encoded differently here and in the window.
    const CodePage codePage("CP936");
    std::string boxes = "Text1=" + Utf8(address) + "\n";
    // The order is that of the boxes Text2 to Text5, so index 0 (Thunder) becomes Text2 and index
    // 3 (RayFile) becomes Text5.
    const LinkFormat formats[] = {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ,
                                  LinkFormat::RayFile};
    for (int i = 0; i < 4; ++i) {
        // The box of the link's own format is expected to show the text as given, the others a
        // fresh encoding of the address. For a QQ source, Text4 is `source` and Text2, Text3 and
        // Text5 are encoded; with std::nullopt all four are.
        const std::u16string link =
            sourceFormat == formats[i] ? source : EncodeLink(formats[i], address, codePage);
        boxes += "Text" + std::to_string(i + 2) + "=" + Utf8(link) + "\n";
    }
    // The empty line ends the block; nextBoxes() splits the output at it and returns it too, so
    // both sides of a comparison end in two newlines.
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
        // The code page is fixed so that the expected links do not depend on the locale of the
        // machine.
        config.write("[General]\nstartupChecks=false\nshare115Host=127.0.0.1:9\n"
                     "share115AltHost=127.0.0.1:9\napi115Host=127.0.0.1:9\n"
                     "namiHost=127.0.0.1:9\nprobeTarget=127.0.0.1\nupdateHost=127.0.0.1:9\n"
                     "makerSite=http://127.0.0.1:9\ncodePage=CP936\n");
        // Closing writes the buffered text out before a program reads the settings.
        config.close();
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("KOLVENAR_CONFIG"), config.fileName());
        // Tokens inherited from the developer's own session would be printed before the boxes, and
        // an inherited display would lead to another socket path than the one computed below.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
            m_environment.remove(QString::fromLatin1(name));
        // The empty last argument stands for the display, which was just removed from the
        // environment.
        socketPath = instance::SocketPath(m_runtime.path().toStdString(), "", "");
    }

    void TearDown() override
    {
        if (m_first.state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(m_first.processId()), SIGCONT);
        for (QProcess* process : {&m_first, &m_xServer}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(30000);
            }
        }
    }

    /// Starts an X server of the test's own for the window; its display name, or "".
    std::string startXServer()
    {
        // With -displayfd 1 the server picks a free display number itself and writes it to its
        // standard output once it is ready, so parallel test runs do not collide.
        m_xServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("800x600x24")});
        QByteArray number;
        // The number may come in pieces and is complete only with its newline. The loop also ends
        // when nothing arrives in time or the server exits; "99\n" gives ":99", and output without
        // a newline gives "".
        while (!number.contains('\n') && m_xServer.waitForReadyRead(30000))
            number += m_xServer.readAllStandardOutput();
        return number.contains('\n') ? ":" + number.trimmed().toStdString() : std::string();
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
        // Stops at the first delivery, so exactly one empty text reaches the window and exactly
        // one block of boxes has to be read afterwards. A program that has already ended is not
        // waited for.
        while (!(listening = isListening()) && waited.elapsed() < 30000 &&
               m_first.state() == QProcess::Running)
            QTest::qWait(20);
        ASSERT_TRUE(listening) << m_first.readAllStandardError().toStdString();
    }

    /// A later start with `arguments` and `extraEnvironment` ("NAME=value"); its exit status.
    int startLater(const QStringList& arguments, const QStringList& extraEnvironment = {})
    {
        QProcess later;
        QProcessEnvironment environment = m_environment;
        for (const QString& variable : extraEnvironment)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        later.setProcessEnvironment(environment);
        later.start(kProgram, arguments);
        if (!later.waitForFinished(30000)) {
            later.kill();
            later.waitForFinished();
            return -1;
        }
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(later.readAllStandardOutput().isEmpty()) << "the later start has no window";
        laterErrors = later.readAllStandardError().toStdString();
        return later.exitCode();
    }

    /// Stops the first window as a hung one would be, or lets it go on.
    void pauseFirst(bool paused)
    {
        ASSERT_EQ(::kill(static_cast<pid_t>(m_first.processId()), paused ? SIGSTOP : SIGCONT), 0);
    }

    /// Connections to the window's socket that send `bytes` and then nothing, made without
    /// waiting: at most `count`, fewer when the queue takes no more. The caller closes them.
    std::vector<int> idleConnections(int count, const std::string& bytes = {}) const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
        std::vector<int> connections;
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
                ::close(fd);
                break;
            }
            // All of it, as the window reads it.
            for (std::string_view left = bytes; !left.empty();) {
                pollfd wait{fd, POLLOUT, 0};
                const ssize_t sent = ::poll(&wait, 1, 30000) == 1
                                         ? ::send(fd, left.data(), left.size(), MSG_NOSIGNAL)
                                         : -1;
                if (sent < 0 && errno == EAGAIN)
                    continue;
                EXPECT_GT(sent, 0) << "the window stopped reading";
                if (sent <= 0)
                    break;
                left.remove_prefix(static_cast<size_t>(sent));
            }
            connections.push_back(fd);
        }
        return connections;
    }

    /// The next boxes the first window prints, up to the empty line.
    std::string nextBoxes()
    {
        QElapsedTimer waited;
        waited.start();
        // Launch tokens are printed before the boxes without an empty line between, so they come
        // back in the same block. The short wait inside lets the time limit be checked about ten
        // times a second.
        while (!m_printed.contains("\n\n") && waited.elapsed() < 30000) {
            m_first.waitForReadyRead(100);
            m_printed += m_first.readAllStandardOutput();
        }
        const qsizetype end = m_printed.indexOf("\n\n");
        // This text equals no expected block, so the caller's comparison fails and shows what the
        // window wrote to its error output.
        if (end < 0)
            return "(nothing printed) " + m_first.readAllStandardError().toStdString();
        const std::string boxes = m_printed.left(end + 2).toStdString();
        // What follows the empty line stays for the next call: from "A\n\nB" this call returns
        // "A\n\n" and keeps "B".
        m_printed.remove(0, end + 2);
        return boxes;
    }

    // Not a silent check: when it succeeds the window has taken an empty text and prints its
    // boxes, so each success must be matched by one nextBoxes().
    bool isListening() const
    {
        return instance::HandToRunning(socketPath, "", 5000) == instance::Delivery::Delivered;
    }

    std::string socketPath;
    std::string laterErrors; // what the last later start printed on standard error
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;

private:
    QProcess m_first;
    QProcess m_xServer;
    // Output of the first window that nextBoxes() has read but not yet returned.
    QByteArray m_printed;
};

/// What a desktop's launch feedback hears: the startup notification messages sent to
/// the root window of an X display, put together from their client messages.
class StartupMessages {
public:
    // On a failed connection the atoms stay 0 and listening() is false. Create it before the start
    // whose messages are wanted, because earlier ones are not kept for it.
    explicit StartupMessages(const std::string& display)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return;
        // Walks to the screen the display name selects; its root window is the one to listen on.
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        // Startup messages are sent to the root window under the property change mask, so the X
        // server passes them only to clients that selected it.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
        // Waiting for the atom's reply also flushes the request above. The server handles requests
        // in order, so the selection is in force when the constructor returns.
        m_begin = atom("_NET_STARTUP_INFO_BEGIN");
        m_more = atom("_NET_STARTUP_INFO");
    }
    ~StartupMessages() { xcb_disconnect(m_connection); }

    bool listening() const { return !xcb_connection_has_error(m_connection) && m_more; }

    /// The next whole message, or "(none)" when none came within `bound`.
    std::string next(std::chrono::milliseconds bound)
    {
        const auto until = std::chrono::steady_clock::now() + bound;
        // Pieces are collected per sending window, because messages of several senders may arrive
        // interleaved.
        std::map<xcb_window_t, std::string> partial;
        while (std::chrono::steady_clock::now() < until) {
            // Empties xcb's own queue before sleeping: events already read from the connection
            // would not wake the poll below.
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                std::string done;
                // The top bit marks events sent by another client, as these are; masking it off
                // leaves the plain event type.
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    // A new beginning drops whatever an unfinished message from the same window
                    // left behind.
                    if (message->type == m_begin)
                        partial[message->window].clear();
                    if (message->type == m_begin || message->type == m_more) {
                        const char* data = reinterpret_cast<const char*>(message->data.data8);
                        // A client message carries 20 bytes of text, and a full piece has no
                        // terminating zero, so the length is bounded.
                        const std::string piece(data, strnlen(data, 20));
                        partial[message->window] += piece;
                        // A piece with room for the terminating zero is the last. A text of 50
                        // bytes comes as 20, 20 and 10; one of 40 comes as 20, 20 and an empty
                        // piece, which ends it.
                        if (piece.size() < 20)
                            done = partial[message->window];
                    }
                }
                std::free(event);
                if (!done.empty())
                    return done;
            }
            // Sleeps at most 100 ms at a time so that the deadline is checked even when no event
            // comes.
            pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&wait, 1, 100);
        }
        return "(none)";
    }

private:
    xcb_atom_t atom(const char* name)
    {
        // The 0 lets the server create an atom that does not exist yet. A missing reply gives 0,
        // which listening() reports for the second atom.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_begin = 0;
    xcb_atom_t m_more = 0;
};

TEST_F(OneWindow, ALaterStartHandsItsTextToTheRunningWindow)
{
    startFirst();
    // isListening() handed over an empty text: the window was raised, no box changed.
    EXPECT_EQ(nextBoxes(), "Text1=\nText2=\nText3=\nText4=\nText5=\n\n");
    const CodePage codePage("CP936");
    // A Chinese folder name and a space show whether the text passes through the channel and the
    // code page intact.
    const std::u16string address = u"http://127.0.0.1:9/下载/a b.rar";
    struct Row {
        const char* name;
        std::u16string text;
        std::optional<LinkFormat> format;
    };
    // The two links must keep their own text in their box, while the plain address has no source
    // format and gets all four links encoded.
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

// A browser's launcher gives the later start an activation token (Wayland) or a startup id
// (X11); the running window gets them with the link. Tokens that are not printable ASCII
// of a bounded length stay behind; the link still arrives.
TEST_F(OneWindow, TheLaterStartsLaunchTokensReachTheRunningWindow)
{
    startFirst();
    nextBoxes();
    const std::u16string link = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy";
    const std::string boxes = BoxesFor(u"http://127.0.0.1:9/a.rar", link, LinkFormat::QQ);
    // One character over the limit, the shortest token that must stay behind.
    const QString tooLong(instance::kMaxLaunchTokenBytes + 1, u'x');
    struct Row {
        const char* name;
        QStringList environment;
        std::string printed; // before the boxes
    };
    // Each token is judged by itself: next to an oversize activation token the startup id still
    // arrives. In the last three rows nothing is printed before the boxes, yet the link is
    // converted.
    const Row rows[] = {
        {"both",
         {"XDG_ACTIVATION_TOKEN=sway-4f2a", "DESKTOP_STARTUP_ID=icewm-12-host-kolvenar_TIME99"},
         "XDG_ACTIVATION_TOKEN=sway-4f2a\nDESKTOP_STARTUP_ID=icewm-12-host-kolvenar_TIME99\n"},
        {"a startup id only",
         {"DESKTOP_STARTUP_ID=kwin;host;1;2_TIME3"},
         "DESKTOP_STARTUP_ID=kwin;host;1;2_TIME3\n"},
        {"an oversize token",
         {"XDG_ACTIVATION_TOKEN=" + tooLong, "DESKTOP_STARTUP_ID=id"},
         "DESKTOP_STARTUP_ID=id\n"},
        {"a token with a control character", {"XDG_ACTIVATION_TOKEN=a\tb"}, ""},
        {"a token that is not ASCII", {"XDG_ACTIVATION_TOKEN=令牌"}, ""},
        {"empty ones", {"XDG_ACTIVATION_TOKEN=", "DESKTOP_STARTUP_ID="}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(startLater({QString::fromStdU16String(link)}, row.environment), 0);
        EXPECT_EQ(nextBoxes(), row.printed + boxes);
    }
}

// On X11 the launcher's feedback runs until the launched start ends its startup sequence;
// a later start ends at once, so the running window ends it for it.
TEST_F(OneWindow, OnX11TheRunningWindowEndsTheLaterStartsLaunch)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is missing (make test installs it)";
    const std::string display = startXServer();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    StartupMessages messages(display);
    ASSERT_TRUE(messages.listening());
    m_environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The display is part of the socket path; with the path from SetUp() startFirst() would ask at
    // the wrong socket until its time ran out.
    socketPath = instance::SocketPath(m_runtime.path().toStdString(), "", display);
    startFirst();
    nextBoxes();

    const std::u16string link = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy";
    const std::string id = "browser-4711-host-kolvenar-0_TIME123456";
    EXPECT_EQ(startLater({QString::fromStdU16String(link)},
                         {QString::fromStdString("DESKTOP_STARTUP_ID=" + id)}),
              0);
    EXPECT_EQ(nextBoxes(), "DESKTOP_STARTUP_ID=" + id + "\n" +
                               BoxesFor(u"http://127.0.0.1:9/a.rar", link, LinkFormat::QQ));
    // The text is 50 bytes long, so it arrives in three client messages that next() puts together.
    EXPECT_EQ(messages.next(std::chrono::seconds(30)), "remove: ID=" + id);
}

TEST_F(OneWindow, ASocketLeftByACrashIsTakenOver)
{
    {
        // Binding creates the socket file and closing does not remove it. As nobody ever listened,
        // a connection to it is refused, just as after a crash.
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
    // The smallest length beyond the limit.
    const uint32_t length = instance::kMaxTextBytes + 1;
    // The length goes first, as four bytes with the highest first: 65537 would be sent as 0, 1, 0,
    // 1.
    const char header[] = {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                           static_cast<char>(length >> 8), static_cast<char>(length)};
    // No text follows, so the window has to refuse on the length alone. MSG_NOSIGNAL turns a
    // connection closed early into an error instead of a signal that ends the test.
    ASSERT_EQ(::send(fd, header, 4, MSG_NOSIGNAL), 4);
    char answer = 0;
    // Zero bytes received means the other side closed the connection; a confirmation would have
    // given 1.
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
    // The two system folders stay empty, so handlers installed on the machine cannot be chosen
    // instead of the test's entry.
    for (const char* dir : {"data/applications", "config", "system-data", "system-config"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(dir)));
    QFile entry(
        root.filePath(QStringLiteral("data/applications/io.github.kolvenar.Kolvenar.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The %u is replaced by the clicked link. The entry's file name has to be the one that
    // mimeapps.list names below.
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
    // With one of the desktop variables set, xdg-open could pass the link to that desktop's own
    // opener, and BROWSER could name another program to try.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "BROWSER"})
        m_environment.remove(QString::fromLatin1(name));
    // xdg-open asks for a handler only where there is a display; nothing connects to it.
    m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":kolvenar-test"));
    // The display need not exist to count in the path, so the path is computed again with the same
    // name.
    socketPath = instance::SocketPath(m_runtime.path().toStdString(), "", ":kolvenar-test");
    startFirst();
    nextBoxes();

    const CodePage codePage("CP936");
    const std::u16string address = u"http://127.0.0.1:9/下载/a.rar";
    const std::u16string link = EncodeThunder(address, codePage);
    QProcess open;
    // The program that xdg-open starts inherits this environment, and with it the runtime folder
    // and display that lead to the running window.
    open.setProcessEnvironment(m_environment);
    open.start(QStringLiteral("xdg-open"), {QString::fromStdU16String(link)});
    ASSERT_TRUE(open.waitForFinished(30000));
    EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();
    // Exit status 0 speaks for xdg-open alone; the boxes show that the link itself arrived.
    EXPECT_EQ(nextBoxes(), BoxesFor(address, link, LinkFormat::Thunder));
}

constexpr char kNotAnswering[] = "Kolvenar 正在运行，但没有响应";

// A window that does not answer (stopped here) holds every later start a few seconds at
// most, and none becomes a window of its own: each says so and ends with status 1, also
// once the window's queue is full. What a start that gave up handed over is not shown
// when the window goes on; the next start's link is.
TEST_F(OneWindow, AWindowThatDoesNotAnswerHoldsNoLaterStartForLong)
{
    startFirst();
    nextBoxes();
    pauseFirst(true);
    const std::u16string given = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2dpdmVuLnJhcg==";
    EXPECT_EQ(startLater({QString::fromStdU16String(given)}), 1);
    EXPECT_NE(laterErrors.find(kNotAnswering), std::string::npos) << laterErrors;
    const std::vector<int> queued = idleConnections(1000);
    EXPECT_FALSE(queued.empty());
    EXPECT_EQ(startLater({QStringLiteral("qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy")}), 1);
    EXPECT_NE(laterErrors.find(kNotAnswering), std::string::npos) << laterErrors;
    for (int fd : queued)
        ::close(fd);
    pauseFirst(false);
    const std::u16string link = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2IucmFy";
    EXPECT_EQ(startLater({QString::fromStdU16String(link)}), 0);
    EXPECT_EQ(nextBoxes(), BoxesFor(u"http://127.0.0.1:9/b.rar", link, LinkFormat::QQ));
}

// Another process holds the session's lock (a start about to listen, or one stopped
// before it did): a later start waits for it within its bound and then says so; it takes
// over no socket file, not even one nobody is behind.
TEST_F(OneWindow, WhileAnotherStartHoldsTheLockALaterStartOpensNoWindow)
{
    instance::InstanceLock other(socketPath);
    ASSERT_TRUE(other.tryLock());
    for (bool staleSocket : {false, true}) {
        SCOPED_TRACE(staleSocket ? "a socket left behind" : "no socket");
        if (staleSocket) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
            ::close(fd);
        }
        EXPECT_EQ(startLater({QStringLiteral("qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy")}), 1);
        EXPECT_NE(laterErrors.find(kNotAnswering), std::string::npos) << laterErrors;
    }
}

// Connections that never send their message (up to every slot the window has) are given
// up on after a short while; a real later start waits for a slot and hands its link over.
TEST_F(OneWindow, SlowConnectionsDoNotKeepALaterStartOut)
{
    startFirst();
    nextBoxes();
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {{"nothing sent", ""}, {"half a length header", std::string("\0\0", 2)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<int> slow = idleConnections(8, row.bytes);
        EXPECT_EQ(slow.size(), 8u);
        QTest::qWait(300); // the window takes them into its slots first
        const std::u16string link = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy";
        EXPECT_EQ(startLater({QString::fromStdU16String(link)}), 0) << laterErrors;
        EXPECT_EQ(nextBoxes(), BoxesFor(u"http://127.0.0.1:9/a.rar", link, LinkFormat::QQ));
        for (int fd : slow)
            ::close(fd);
    }
}

// A text over 1 Mi characters (as the window counts them: UTF-16 units) is answered with
// a refusal and never reaches the boxes; the window goes on taking later starts.
TEST_F(OneWindow, ATextOverTheCharacterLimitIsRefused)
{
    startFirst();
    nextBoxes();
    const std::string address = "http://127.0.0.1:9/";
    struct Row {
        const char* name;
        std::string text;
    };
    const Row rows[] = {
        {"one ASCII character too many",
         address + std::string(instance::kMaxTextCharacters + 1 - address.size(), 'a')},
        // 2 MiB of UTF-8, each character two UTF-16 units
        {"characters outside the BMP", address +
                                           [] {
                                               std::string faces;
                                               for (size_t i = 0;
                                                    i < instance::kMaxTextCharacters / 2; ++i)
                                                   faces += "\xf0\x9f\x98\x80";
                                               return faces;
                                           }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<int> connection = idleConnections(1, instance::FrameMessage(row.text));
        ASSERT_EQ(connection.size(), 1u);
        pollfd wait{connection[0], POLLIN, 0};
        ASSERT_EQ(::poll(&wait, 1, 30000), 1);
        char answer = 0;
        EXPECT_EQ(::recv(connection[0], &answer, 1, 0), 1);
        EXPECT_EQ(answer, instance::kRefusal);
        ::close(connection[0]);
    }
    const std::u16string link = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy";
    EXPECT_EQ(startLater({QString::fromStdU16String(link)}), 0);
    EXPECT_EQ(nextBoxes(), BoxesFor(u"http://127.0.0.1:9/a.rar", link, LinkFormat::QQ))
        << "only the later start's text reached the boxes";
}

// A runtime folder so deep that the socket's path does not fit a socket address: the
// channel works all the same, from a private folder of the user's.
TEST_F(OneWindow, ALongRuntimeFolderKeepsOneWindow)
{
    QDir root(m_runtime.path());
    const QString deep = QString(120, u'r');
    ASSERT_TRUE(root.mkpath(deep));
    const QString runtime = root.filePath(deep);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const std::string longPath = instance::SocketPath(runtime.toStdString(), "", "");
    ASSERT_GE(longPath.size(), sizeof(sockaddr_un::sun_path));
    const std::optional<std::string> fitted = instance::FittingSocketPath(longPath);
    ASSERT_TRUE(fitted);
    socketPath = *fitted;
    startFirst();
    nextBoxes();
    const std::u16string link = u"qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy";
    EXPECT_EQ(startLater({QString::fromStdU16String(link)}), 0);
    EXPECT_EQ(nextBoxes(), BoxesFor(u"http://127.0.0.1:9/a.rar", link, LinkFormat::QQ));
    TearDown(); // the window is killed: what it leaves in the shared folder goes too
    QFile::remove(QString::fromStdString(*fitted));
    QFile::remove(QString::fromStdString(*fitted + ".lock"));
}

// --help and --version need no display: they answer before any part of Qt's GUI starts.
TEST_F(OneWindow, HelpAndVersionArePrintedWithoutADisplay)
{
    QProcessEnvironment bare = m_environment;
    bare.remove(QStringLiteral("QT_QPA_PLATFORM"));
    struct Row {
        QString option;
        QByteArray printed; // the beginning of standard output
    };
    const Row rows[] = {
        {QStringLiteral("--help"), "用法：kolvenar [链接或地址]\n"},
        {QStringLiteral("-h"), "用法：kolvenar [链接或地址]\n"},
        {QStringLiteral("--version"), "Kolvenar 1.3\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option.toStdString());
        QProcess program;
        program.setProcessEnvironment(bare);
        program.start(kProgram, {row.option});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QByteArray printed = program.readAllStandardOutput();
        EXPECT_TRUE(printed.startsWith(row.printed)) << printed.toStdString();
        if (row.option == u"--version") {
            EXPECT_EQ(printed, row.printed);
        } else {
            EXPECT_TRUE(printed.contains("--minimized")) << printed.toStdString();
        }
    }
}

// No window is running, so the status comes from the arguments alone: two texts, an unknown
// option, and --screenshot with nothing after it. startLater() also checks that nothing goes to
// standard output.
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
