// SPDX-License-Identifier: MIT
// The window's memory and quitting time against hostile input, one case a process (the peak
// is the process's own): kolvenar-window-memory CASE, with CASE one of
//   capped          a 115 answer that never ends (the transfer stops at 16 MiB)
//   under-cap       a 115 answer just under 16 MiB, one file name filling it
//   clipboard-MB    a clipboard text of MB megabytes, ticked, then replaced by a short one
//   quit            "退出程序" while a 115 request waits: the time until the event loop returns
// It prints the resident memory before, at the peak and after, in MiB, or the time in ms.
// Every host points at a loopback server of its own; run on the offscreen platform.
#include "ownmemory.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/qt/qtclipboard.h"
#include "platform/settings.h"
#include "resolvers/resolve115.h"
#include "tests/fakes/qtfakes.h"
#include "ui/form1.h"
#include "ui/netdiskactions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace kolvenar;
using kolvenar::bench::OwnStatusMiB;

namespace {

/// Answers every request on 127.0.0.1 the same way: an endless body, a fixed answer, or
/// nothing at all.
class Server {
public:
    enum class Kind { Endless, Fixed, Silent };

    Server(Kind kind, std::string answer) : m_kind(kind), m_answer(std::move(answer))
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 8);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~Server()
    {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    void serve()
    {
        while (!m_stop) {
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            char buffer[4096];
            std::string request;
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            if (m_kind == Kind::Fixed) {
                send(connection, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            } else if (m_kind == Kind::Endless) {
                const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{";
                send(connection, head.data(), head.size(), MSG_NOSIGNAL);
                const std::string chunk(1 << 16, ' ');
                while (!m_stop && send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
                }
            } else {
                while (!m_stop && recv(connection, buffer, sizeof buffer, 0) > 0) {
                }
            }
            close(connection);
        }
    }

    Kind m_kind;
    std::string m_answer;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::string UnderCapAnswer()
{
    std::string body = "{\"State\":true,\"FileName\":\"";
    body += std::string(16 * 1024 * 1024 - 200, 'x');
    body += "\",\"DownloadUrl\":[{\"Url\":\"http://tel.example/f/1.rar\"}]}";
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string which = argc > 1 ? argv[1] : "capped";
    const Server::Kind kind = which == "capped"      ? Server::Kind::Endless
                              : which == "under-cap" ? Server::Kind::Fixed
                                                     : Server::Kind::Silent;
    Server server(kind, kind == Server::Kind::Fixed ? UnderCapAnswer() : std::string());

    Settings settings;
    settings.api115Host = settings.share115Host = settings.share115AltHost = server.host();
    settings.namiHost = server.host();
    settings.checksumToken = "abcd123";
    CodePage codePage("CP936");
    QtClipboard clipboard;
    testing::ScriptedMessageBox messages;
    testing::RecordingUrlOpener urlOpener;
    testing::FakeTrayIcon tray;
    Form1 form(Form1Services{messages, clipboard, urlOpener, tray, settings, codePage,
                             [] { return net::OpenHttpSession(net::kProgramUserAgent); },
                             [] { QCoreApplication::exit(0); }});
    if (!form.load())
        return 1;
    form.show();
    QCoreApplication::processEvents();
    const double before = OwnStatusMiB("VmRSS:");

    if (which == "quit") {
        using Clock = std::chrono::steady_clock;
        Clock::time_point asked;
        QTimer::singleShot(300, &form, [&] {
            asked = Clock::now();
            form.findChild<QAction*>(QStringLiteral("f02"))->trigger();
        });
        QTimer::singleShot(0, &form, [&] {
            form.findChild<QLineEdit*>(QStringLiteral("Text6"))
                ->setText(QStringLiteral("f8b8306197"));
            form.findChild<NetdiskActions*>()->resolve115(Line115::Telecom);
        });
        QApplication::exec();
        std::printf("quit: event loop returned %.1f ms after 退出程序\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        return 0;
    }
    if (which.rfind("clipboard-", 0) == 0) {
        const int megabytes = std::stoi(which.substr(10));
        const QString huge = QStringLiteral("thunder://") + QString(megabytes << 20, u'Q');
        clipboard.setText(huge);
        form.tick();
        form.tick();
        clipboard.setText(QStringLiteral("short"));
        form.tick();
        QCoreApplication::processEvents();
    } else {
        form.findChild<QLineEdit*>(QStringLiteral("Text6"))->setText(QStringLiteral("f8b8306197"));
        form.findChild<NetdiskActions*>()->resolve115(Line115::Telecom);
        QCoreApplication::processEvents();
    }
    std::printf("%s: %.0f MiB before, %.0f MiB peak, %.0f MiB after\n", which.c_str(), before,
                OwnStatusMiB("VmHWM:"), OwnStatusMiB("VmRSS:"));
    return 0;
}
