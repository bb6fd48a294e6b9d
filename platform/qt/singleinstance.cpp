// SPDX-License-Identifier: MIT
#include "platform/qt/singleinstance.h"

#include "platform/instance/instancechannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace kolvenar {

namespace {

// How long a later start's whole hand-over may take, and how long a connection may take
// to deliver its message: a later start sends it at once, so a connection that has not
// within this is no later start, and its slot goes to the next.
constexpr int kHandOverMilliseconds = 5000;
constexpr int kMessageMilliseconds = 1500;
// Counts finished connections too, until the event loop has deleted them.
constexpr int kMaxConnections = 8;

/// One connection of a later start: reads its message, confirms, closes.
class Connection final : public QObject {
public:
    using Deliver = std::function<void(instance::MessageKind, const std::string&,
                                       const instance::LaunchTokens&)>;

    // Takes ownership of fd and closes it in the destructor. The owner is the parent, so a
    // connection still open goes away with it.
    Connection(int fd, SingleInstance* owner, Deliver deliver)
        : QObject(owner), m_fd(fd), m_deliver(std::move(deliver)),
          m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        connect(m_notifier, &QSocketNotifier::activated, this, &Connection::readSome);
        // A start that connects and sends nothing is not waited for forever.
        QTimer::singleShot(kMessageMilliseconds, this, &QObject::deleteLater);
    }

    ~Connection() override { ::close(m_fd); }

private:
    void readSome()
    {
        char buffer[65536];
        const ssize_t got = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) {
            finish();
            return;
        }
        switch (m_reader.feed({buffer, static_cast<size_t>(got)})) {
        case instance::MessageReader::State::NeedMore:
            return;
        case instance::MessageReader::State::Refused:
            finish();
            return;
        case instance::MessageReader::State::Done:
            const QString text = QString::fromUtf8(m_reader.text());
            if (m_reader.kind() == instance::MessageKind::Text &&
                static_cast<size_t>(text.size()) > instance::kMaxTextCharacters) {
                ::send(m_fd, &instance::kRefusal, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                finish();
                return;
            }
            const instance::LaunchTokens launch = m_reader.launch();
            // A later start that gave up waiting has told its user so: its text, read
            // only now, is not shown behind its back.
            const bool confirmed =
                ::send(m_fd, &instance::kAcknowledge, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
            finish();
            if (confirmed)
                m_deliver(m_reader.kind(), m_reader.text(), launch);
            return;
        }
    }

    // Deletion is deferred because readSome is still running on this object when it calls here.
    void finish()
    {
        m_notifier->setEnabled(false);
        deleteLater();
    }

    int m_fd;
    Deliver m_deliver;
    QSocketNotifier* m_notifier;
    instance::MessageReader m_reader;
};

} // namespace

// An empty result makes handOverOrListen return false at once, and the program then runs without a
// socket.
QString SingleInstance::DefaultSocketPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const std::string path = instance::SocketPath(QFile::encodeName(runtime).toStdString(),
                                                  qgetenv("WAYLAND_DISPLAY").toStdString(),
                                                  qgetenv("DISPLAY").toStdString());
    return QFile::decodeName(QByteArray::fromStdString(path));
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    if (m_listener >= 0) {
        ::close(std::exchange(m_listener, -1));
        ::unlink(m_listenPath.c_str());
    }
    // Then the lock goes, with the socket already gone: a start that takes it listens anew.
}

SingleInstance::Start SingleInstance::handOverOrListen(const QString& text,
                                                       const instance::LaunchTokens& launch)
{
    if (m_socketPath.isEmpty())
        return Start::Alone;
    const std::optional<std::string> path =
        instance::FittingSocketPath(QFile::encodeName(m_socketPath).toStdString());
    if (!path) {
        const QString note =
            QCoreApplication::translate("SingleInstance",
                                        "kolvenar: /tmp/kolvenar-%1 不是只属于当前用户的文件夹，"
                                        "程序不与其他启动共用窗口\n")
                .arg(static_cast<unsigned>(::geteuid()));
        std::fputs(note.toUtf8().constData(), stderr);
        return Start::Alone;
    }
    m_lock = std::make_unique<instance::InstanceLock>(*path);
    const instance::Claimed claimed = instance::HandOverOrListen(
        *path, text.toStdString(), kHandOverMilliseconds, launch, *m_lock);
    switch (claimed.claim) {
    case instance::Claim::HandedOver:
        return Start::HandedOver;
    case instance::Claim::Refused:
        return Start::Refused;
    case instance::Claim::NotAnswering:
        return Start::NotAnswering;
    case instance::Claim::Unavailable:
        return Start::Alone;
    case instance::Claim::Listening:
        break;
    }
    m_listener = claimed.listener;
    m_listenPath = *path;
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return Start::Listening;
}

void SingleInstance::acceptConnections()
{
    while (m_connections < kMaxConnections) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (!instance::PeerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* connection = new Connection(
            fd, this,
            [this](instance::MessageKind kind, const std::string& bytes,
                   const instance::LaunchTokens& launch) {
                if (kind == instance::MessageKind::Text)
                    emit textReceived(QString::fromUtf8(bytes), launch);
                else
                    emit messageReceived(kind, QByteArray::fromStdString(bytes), launch);
            });
        ++m_connections;
        connect(connection, &QObject::destroyed, this, &SingleInstance::connectionEnded);
    }
    // Every slot is taken: the next starts wait in the queue, not closed, until a slot
    // is free (each connection has a deadline), within their own bound.
    m_notifier->setEnabled(false);
}

void SingleInstance::connectionEnded()
{
    --m_connections;
    if (m_notifier && m_listener >= 0)
        m_notifier->setEnabled(true);
}

} // namespace kolvenar
