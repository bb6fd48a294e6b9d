// SPDX-License-Identifier: MIT
#include "platform/qt/singleinstance.h"

#include "platform/instancechannel.h"

#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace kolvenar {

namespace {

// How long a later start waits for the running window's confirmation, and how long a
// connection may take to deliver its message.
constexpr int kConfirmMilliseconds = 5000;
constexpr int kMessageMilliseconds = 10000;
// Counts finished connections too, until the event loop has deleted them.
constexpr int kMaxConnections = 8;

/// One connection of a later start: reads its message, confirms, closes.
class Connection final : public QObject {
public:
    using Deliver = std::function<void(const QString&, const instance::LaunchTokens&)>;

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
    // Runs each time data arrives. A message longer than the buffer takes several calls, with
    // m_reader keeping what came before.
    void readSome()
    {
        char buffer[65536];
        const ssize_t got = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        // Nothing to read yet or an interrupted call is no failure; the notifier will fire again.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // Zero means the other side closed before its message was complete; nothing is delivered.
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
            ::send(m_fd, &instance::kAcknowledge, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            // The text is copied and the notifier switched off before delivery, so a receiver that
            // runs its own event loop cannot bring readSome back for this connection.
            const QString text = QString::fromUtf8(m_reader.text());
            const instance::LaunchTokens launch = m_reader.launch();
            finish();
            m_deliver(text, launch);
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
        ::close(m_listener);
        // Only the start that listens removes the socket file; one that handed its text over must
        // leave the running window's socket in place.
        QFile::remove(m_socketPath);
    }
}

bool SingleInstance::handOverOrListen(const QString& text, const instance::LaunchTokens& launch)
{
    if (m_socketPath.isEmpty())
        return false;
    const std::string path = QFile::encodeName(m_socketPath).toStdString();
    // Two starts at the same moment: the second waits until the first listens.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    // Held until this function returns, so it covers both the attempt to hand over and the start
    // of listening. Otherwise two starts could both find no window.
    lock.tryLock(kConfirmMilliseconds);
    const instance::Delivery delivery =
        instance::HandToRunning(path, text.toStdString(), kConfirmMilliseconds, launch);
    if (delivery == instance::Delivery::Delivered)
        return true;
    // Any outcome other than Delivered leads here, so a window that does not confirm does not stop
    // this start.
    m_listener = instance::ListenAt(path);
    if (m_listener < 0)
        return false;
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return false;
}

// One activation may stand for several waiting starts, so this accepts until accept4 fails. That
// needs a non-blocking listener: SOCK_NONBLOCK here applies to the accepted socket alone.
void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // The listener's notifier is a direct child as well. With 7 connections there are 8
        // children and one more is accepted; with 8 there are 9 and it is closed.
        if (!instance::PeerIsSameUser(fd) ||
            findChildren<QObject*>(Qt::FindDirectChildrenOnly).size() > kMaxConnections) {
            ::close(fd);
            continue;
        }
        new Connection(fd, this, [this](const QString& text, const instance::LaunchTokens& launch) {
            emit textReceived(text, launch);
        });
    }
}

} // namespace kolvenar
