// SPDX-License-Identifier: MIT
#pragma once

#include "platform/launchtokens.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace kolvenar {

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

    /// Hands `text` and the launch's tokens to the window running in this session and
    /// returns true, or, when
    /// there is none, listens for later starts (taking over a socket left by a crash) and
    /// returns false. Without a socket path, or when listening fails, the program simply
    /// runs on its own.
    bool handOverOrListen(const QString& text, const instance::LaunchTokens& launch = {});

    bool isListening() const { return m_listener >= 0; }

signals:
    /// A later start's text, valid UTF-8 or not, as a text, and its launch's usable tokens.
    void textReceived(const QString& text, const kolvenar::instance::LaunchTokens& launch);

private:
    void acceptConnections();

    QString m_socketPath;
    int m_listener = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kolvenar
