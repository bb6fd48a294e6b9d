// SPDX-License-Identifier: MIT
// A window that goes out of sight and comes back for a launch, as the program's window
// comes back from the notification area: shown; once on screen, hidden; then shown again
// and brought to the front with the activation token given as the first argument. It
// runs until it is ended.
#include "platform/qt/launchactivation.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

/// Once the window is first on screen: hides it, and brings it back a turn later.
class HideAndReturn final : public QObject {
public:
    HideAndReturn(QWidget& window, std::string token) : m_widget(window), m_token(std::move(token))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_widget.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_widget.hide();
                QTimer::singleShot(0, this, [this] {
                    m_widget.show();
                    kolvenar::ActivateForLaunch(m_widget, {m_token, ""}, false);
                    std::printf("back\n");
                    std::fflush(stdout);
                });
            });
        }
        return false;
    }

private:
    QWidget& m_widget;
    std::string m_token;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kolvenar.ActivationTest"));
    QWidget window;
    window.resize(200, 100);
    HideAndReturn steps(window, argv[1]);
    window.winId(); // the window handle, to watch before the first showing
    window.windowHandle()->installEventFilter(&steps);
    window.show();
    return QApplication::exec();
}
