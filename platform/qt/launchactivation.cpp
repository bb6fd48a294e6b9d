// SPDX-License-Identifier: MIT
#include "platform/qt/launchactivation.h"

#include "platform/qt/x11startupsequence.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kolvenar {

namespace {

const char kPendingName[] = "kolvenar-activation-on-expose";

/// Qt's Wayland shell integration sends the activation request with the token in
/// XDG_ACTIVATION_TOKEN, if set. It is set for this one request only: a stale token must
/// not stay for a later one, nor go to a program this one starts.
void RequestActivationWith(QWindow& window, const std::string& token)
{
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
    window.requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

/// Asks for the activation once the window is on screen. A window coming back from the
/// notification area is mapped only when it has painted, and a compositor takes no
/// activation for a surface that is not mapped.
class ActivationOnExpose final : public QObject {
public:
    ActivationOnExpose(QWindow& window, std::string token)
        : QObject(&window), m_window(&window), m_token(std::move(token))
    {
        setObjectName(QString::fromLatin1(kPendingName));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            // After the expose is handled: its frame is committed before the request.
            QTimer::singleShot(0, m_window, [window = m_window, token = m_token] {
                if (window)
                    RequestActivationWith(*window, token);
            });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWindow> m_window;
    std::string m_token;
};

void ActivateOnWayland(QWidget& widget, const std::string& token, bool wasShown)
{
    QWindow* window = widget.windowHandle();
    if (!window)
        return;
    // Only the latest launch's token counts.
    for (QObject* pending : window->findChildren<QObject*>(QString::fromLatin1(kPendingName),
                                                           Qt::FindDirectChildrenOnly))
        delete pending;
    if (wasShown || window->isExposed())
        RequestActivationWith(*window, token);
    else
        new ActivationOnExpose(*window, token);
}

} // namespace

void ActivateForLaunch(QWidget& window, const instance::LaunchTokens& launch, bool wasShown)
{
    if (!launch.activationToken.empty() &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        ActivateOnWayland(window, launch.activationToken, wasShown);
    if (!launch.startupId.empty())
        EndStartupSequence(window, launch.startupId);
}

} // namespace kolvenar
