// SPDX-License-Identifier: MIT
// The built window program on a real desktop (Xvfb and icewm), its update host on
// 127.0.0.1: a window the window manager starts minimised, and so never paints, still
// asks for updates; without a usable libcurl the window says so; closed while its update
// request is held by the host, the program ends at once and cleanly.
#include "desktopsession.h"
#include "platform/autostart.h"
#include "scriptedhttpserver.h"
#include "tests/support/processmaps.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace kolvenar {
namespace {

using test::HasChildren;
using test::Maps;

const QString kProgram = QStringLiteral(KOLVENAR_BINARY_DIR "/app/kolvenar");

/// The window program with settings of its own (every host on 127.0.0.1, the update
/// host `updateHost`) in a runtime folder of its own, on the desktop's display.
class DesktopProgram {
public:
    /// `settingsFile`: a file of the test's (kept from an earlier start when it exists).
    DesktopProgram(const test::DesktopSession& desktop, const std::string& updateHost,
                   const QProcessEnvironment& more = {}, const QStringList& arguments = {},
                   const QString& settingsFile = {})
    {
        const QString settings =
            settingsFile.isEmpty() ? m_dir.filePath(QStringLiteral("kolvenar.conf")) : settingsFile;
        QFile file(settings);
        if (!file.exists() && file.open(QIODevice::WriteOnly)) {
            file.write(("[General]\nprobeTarget=127.0.0.1\nupdateHost=" + updateHost +
                        "\nshare115Host=127.0.0.1:9\nshare115AltHost=127.0.0.1:9"
                        "\napi115Host=127.0.0.1:9\nnamiHost=127.0.0.1:9"
                        "\nmakerSite=http://127.0.0.1:9\n")
                           .c_str());
        }
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KOLVENAR_CONFIG"), settings);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(desktop.display()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(more);
        m_process.setProcessEnvironment(environment);
        m_process.start(kProgram, arguments);
    }
    ~DesktopProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess& process() { return m_process; }

    /// Waits (30 s at most) until `done` holds while the program runs.
    bool waitUntil(const std::function<bool()>& done)
    {
        for (int waited = 0; waited < 300; ++waited) {
            if (done())
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return done();
            m_process.waitForFinished(100);
        }
        return false;
    }

    std::string errors() { return m_process.readAllStandardError().toStdString(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

/// The program's mapped windows whose title is exactly `title` (not the window
/// manager's frames, which carry the title too), one id a line.
std::string VisibleWindows(const std::string& title)
{
    std::string found;
    std::istringstream ids(
        test::RunAndRead({"xdotool", "search", "--onlyvisible", "--classname", "^kolvenar$"}));
    for (std::string id; std::getline(ids, id);) {
        if (test::RunAndRead({"xdotool", "getwindowname", id}) == title + "\n")
            found += id + "\n";
    }
    return found;
}

/// Closes the window through the window manager (its close key), as the user would.
void CloseThroughTheWindowManager(const std::string& window)
{
    test::RunAndRead({"xdotool", "windowactivate", "--sync", window, "key", "alt+F4"});
}

bool SanitizerSpoke(const std::string& errors)
{
    return errors.find("Sanitizer") != std::string::npos ||
           errors.find("runtime error") != std::string::npos;
}

test::ScriptedHttpServer::Script Answering(int status)
{
    return [status](const std::string&, int) {
        return std::vector<test::ServerStep>{{test::ScriptedHttpServer::answer(status, "")}};
    };
}

TEST(ProgramOnADesktop, AWindowStartedMinimisedStillAsksForUpdates)
{
    // icewm maps the window minimised: it is never exposed, so it never paints.
    const test::DesktopSession desktop("kolvenar.startMinimized: 1");
    if (!desktop.failure().empty())
        GTEST_SKIP() << desktop.failure();
    test::ScriptedHttpServer server(Answering(404));
    DesktopProgram program(desktop, server.hostPort());
    ASSERT_TRUE(program.waitUntil([&] { return !server.requests().empty(); }))
        << "no update request\n"
        << program.errors();
    EXPECT_TRUE(server.requests()[0].starts_with("HEAD /soft/kolvenar/update1.4.xml HTTP/1.1\r\n"))
        << server.requests()[0];
    EXPECT_EQ(VisibleWindows("Kolvenar 1.3"), "") << "the window was shown after all";
}

// A 115 request is made by a helper process of the program too: its answer (a refusal,
// whose message box "Kolvenar错误" shows that it came back) is read, and the window never maps
// libcurl or its TLS library.
TEST(ProgramOnADesktop, MakesA115RequestInAHelperWithoutMappingLibcurl)
{
    const test::DesktopSession desktop;
    if (!desktop.failure().empty())
        GTEST_SKIP() << desktop.failure();
    test::ScriptedHttpServer server([](const std::string& request, int) {
        if (request.starts_with("HEAD "))
            return std::vector<test::ServerStep>{{test::ScriptedHttpServer::answer(404, "")}};
        return std::vector<test::ServerStep>{{test::ScriptedHttpServer::answer(
            200, R"({"State":false,"Message":"refused"})", "Content-Type: text/plain\r\n")}};
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("kolvenar.conf"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string host = server.hostPort();
    file.write(("[General]\nprobeTarget=127.0.0.1\nupdateHost=" + host + "\nshare115Host=" + host +
                "\nshare115AltHost=" + host + "\napi115Host=" + host +
                "\nnamiHost=127.0.0.1:9\nmakerSite=http://127.0.0.1:9\n")
                   .c_str());
    file.close();
    DesktopProgram program(desktop, host, {}, {}, settings);
    std::string window;
    ASSERT_TRUE(program.waitUntil([&] {
        window = VisibleWindows("Kolvenar 1.3");
        return !window.empty();
    })) << program.errors();
    window.erase(window.find('\n'));
    const auto asked115 = [&] {
        for (const std::string& request : server.requests()) {
            if (request.find("ac=get_pick_code_info") != std::string::npos)
                return true;
        }
        return false;
    };
    // The code typed into the 115 box, then "提取电信地址" clicked.
    test::RunAndRead({"xdotool", "windowactivate", "--sync", window, "mousemove", "--window",
                      window, "300", "233", "click", "1", "key", "End", "type", "f8b8306197"});
    test::RunAndRead(
        {"xdotool", "mousemove", "--window", window, "360", "233", "sleep", "0.3", "click", "1"});
    ASSERT_TRUE(program.waitUntil(asked115)) << "no 115 request\n" << program.errors();
    EXPECT_TRUE(program.waitUntil([] { return !VisibleWindows("Kolvenar错误").empty(); }))
        << "no message box of the answer\n"
        << program.errors();
    const qint64 pid = program.process().processId();
    EXPECT_TRUE(program.waitUntil([&] { return !HasChildren(pid); }));
    EXPECT_TRUE(Maps(pid, "libQt6Core")) << "no map of the window read";
    EXPECT_FALSE(Maps(pid, "libcurl"));
    EXPECT_FALSE(Maps(pid, "libssl"));
    EXPECT_EQ(program.process().state(), QProcess::Running) << program.errors();
}

TEST(ProgramOnADesktop, WithoutAUsableLibcurlTheWindowSaysSo)
{
    const test::DesktopSession desktop;
    if (!desktop.failure().empty())
        GTEST_SKIP() << desktop.failure();
    // A libcurl.so.4 that cannot be loaded, found first by the dynamic loader.
    QTemporaryDir stand;
    ASSERT_TRUE(stand.isValid());
    QFile empty(stand.filePath(QStringLiteral("libcurl.so.4")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    test::ScriptedHttpServer server(Answering(404));
    QProcessEnvironment libraryPath;
    libraryPath.insert(QStringLiteral("LD_LIBRARY_PATH"), stand.path());
    DesktopProgram program(desktop, server.hostPort(), libraryPath);
    // The message box "初始化失败，程序可能无法正常工作！" under the title "Kolvenar"
    // (the main window's is "Kolvenar 1.3").
    EXPECT_TRUE(program.waitUntil([] { return !VisibleWindows("Kolvenar").empty(); }))
        << "no message box\n"
        << program.errors();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(program.process().state(), QProcess::Running) << program.errors();
}

TEST(ProgramOnADesktop, ClosedWhileTheUpdateHostHoldsTheRequestItEndsAtOnce)
{
    const test::DesktopSession desktop;
    if (!desktop.failure().empty())
        GTEST_SKIP() << desktop.failure();
    test::ScriptedHttpServer server([](const std::string&, int) {
        test::ServerStep hold;
        hold.hang = true;
        return std::vector<test::ServerStep>{hold};
    });
    // The dynamic loader says when it runs the libraries' exit code (OpenSSL's and
    // libcurl's clean-up among it).
    QProcessEnvironment loaderList;
    loaderList.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    DesktopProgram program(desktop, server.hostPort(), loaderList);
    std::string window;
    ASSERT_TRUE(program.waitUntil([&] {
        std::istringstream(VisibleWindows("Kolvenar 1.3")) >> window;
        return !window.empty() && !server.requests().empty();
    })) << program.errors();
    // The request is held for a minute; the program does not wait for it. Closed again
    // while it runs: a window just mapped may not have the focus for the key yet.
    bool ended = false;
    for (int asked = 0; !ended && asked < 30; ++asked) {
        CloseThroughTheWindowManager(window);
        ended = program.process().waitForFinished(1000);
    }
    const std::string errors = program.errors();
    ASSERT_TRUE(ended) << errors;
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(program.process().exitCode(), 0) << errors;
    EXPECT_FALSE(SanitizerSpoke(errors)) << errors;
    // Not while the update worker is inside libcurl: the process ends without it.
    ASSERT_NE(errors.find("calling init"), std::string::npos) << "no list of the loader";
    EXPECT_EQ(errors.find("calling fini"), std::string::npos)
        << "exit code ran under the update worker";
}

/// Every mapped window of the program, "id name" a line.
std::string ProgramWindows()
{
    std::string found;
    std::istringstream ids(
        test::RunAndRead({"xdotool", "search", "--onlyvisible", "--classname", "^kolvenar$"}));
    for (std::string id; std::getline(ids, id);)
        found += id + ' ' + test::RunAndRead({"xdotool", "getwindowname", id});
    return found;
}

TEST(ProgramOnADesktop, TheAutostartEntryStartsTheWindowInTheTray)
{
    const test::DesktopSession desktop;
    if (!desktop.failure().empty())
        GTEST_SKIP() << desktop.failure();
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const std::filesystem::path entry = AutostartEntryPath(config.path().toUtf8().constData(), "");
    // A build is not the "kolvenar" of PATH: the entry names it by its path.
    ASSERT_TRUE(SetAutostartEntry(entry, true, AutostartExec(kProgram.toStdString(), "")).ok);
    QFile file(QString::fromStdString(entry.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString exec;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            exec = QString::fromUtf8(line.mid(5));
    }
    QStringList arguments = QProcess::splitCommand(exec);
    ASSERT_EQ(arguments.size(), 2) << exec.toStdString();
    EXPECT_EQ(arguments.takeFirst(), kProgram);
    EXPECT_EQ(arguments, QStringList{QStringLiteral("--minimized")});

    test::ScriptedHttpServer server(Answering(404));
    DesktopProgram program(desktop, server.hostPort(), {}, arguments);
    // Up and running (it asks for updates), its icon docked in the task bar's tray.
    ASSERT_TRUE(program.waitUntil([&] {
        return !server.requests().empty() && !ProgramWindows().empty();
    })) << program.errors()
        << ProgramWindows();
    EXPECT_EQ(VisibleWindows("Kolvenar 1.3"), "") << "the window was shown";
    EXPECT_EQ(program.process().state(), QProcess::Running) << program.errors();
}

TEST(ProgramOnADesktop, ThePlaceIsTheNextStartsPlace)
{
    const test::DesktopSession desktop;
    if (!desktop.failure().empty())
        GTEST_SKIP() << desktop.failure();
    test::ScriptedHttpServer server(Answering(404));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("kolvenar.conf"));
    const auto geometry = [](const std::string& window) {
        return test::RunAndRead({"xdotool", "getwindowgeometry", window});
    };
    const auto written = [&] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    std::string placed;
    {
        DesktopProgram first(desktop, server.hostPort(), {}, {}, settings);
        std::string window;
        ASSERT_TRUE(first.waitUntil([&] {
            std::istringstream(VisibleWindows("Kolvenar 1.3")) >> window;
            return !window.empty();
        })) << first.errors();
        test::RunAndRead({"xdotool", "windowmove", "--sync", window, "217", "163"});
        ASSERT_TRUE(first.waitUntil([&] {
            return written().find("windowPosition=") != std::string::npos;
        })) << written()
            << first.errors();
        placed = geometry(window);
        bool ended = false;
        for (int asked = 0; !ended && asked < 30; ++asked) {
            CloseThroughTheWindowManager(window);
            ended = first.process().waitForFinished(1000);
        }
        ASSERT_TRUE(ended) << first.errors();
    }
    DesktopProgram second(desktop, server.hostPort(), {}, {}, settings);
    std::string window;
    ASSERT_TRUE(second.waitUntil([&] {
        std::istringstream(VisibleWindows("Kolvenar 1.3")) >> window;
        return !window.empty();
    })) << second.errors();
    // The window manager may settle the window a moment after it maps it.
    std::string now;
    (void)second.waitUntil([&] {
        now = geometry(window);
        return now == placed;
    });
    EXPECT_EQ(now, placed) << written();
}

} // namespace
} // namespace kolvenar
