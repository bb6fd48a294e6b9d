// SPDX-License-Identifier: MIT
#pragma once

#include "platform/instance/handedmessage.h"
#include "platform/instance/launchtokens.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QSocketNotifier;

namespace kolvenar {

namespace instance {
class InstanceLock;
}

/// One window per user session. The first start listens on a socket in the user's
/// runtime folder; a later start hands its text there and ends. What arrives is a
/// bounded text from the same user, which the window treats as a pasted text, and the
/// tokens its launcher gave the later start, good only to bring the window to the front.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)
public:
    /// The socket of this session in the user's runtime folder ($XDG_RUNTIME_DIR, else
    /// a private folder Qt makes); empty when there is no usable folder.
    static QString DefaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Start {
        HandedOver,   // the running window took the text: this start ends
        Listening,    // this start is the window and takes later starts' texts
        Alone,        // no channel here (no socket path, or it cannot be made)
        Refused,      // the running window refused the text as too long
        NotAnswering, // a window runs but took nothing within the bound: this start ends
    };

    /// Hands `text` and the launch's tokens to the window running in this session, or,
    /// when there is none, listens for later starts (taking over a socket left by a
    /// crash). The whole hand-over takes a few seconds at most; while another process
    /// holds the session's lock it never makes this start a window.
    Start handOverOrListen(const QString& text, const instance::LaunchTokens& launch = {});

    bool isListening() const { return m_listener >= 0; }

signals:
    /// A later start's text, valid UTF-8 or not, as a text, and its launch's usable tokens.
    void textReceived(const QString& text, const kolvenar::instance::LaunchTokens& launch);
    /// A message of another kind (a download, a page's links), its payload as it came.
    void messageReceived(kolvenar::instance::MessageKind kind, const QByteArray& payload,
                         const kolvenar::instance::LaunchTokens& launch);

private:
    void acceptConnections();
    void connectionEnded();

    QString m_socketPath;
    std::string m_listenPath; // where the socket is, once listening
    std::unique_ptr<instance::InstanceLock> m_lock;
    int m_listener = -1;
    int m_connections = 0;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kolvenar
