// SPDX-License-Identifier: MIT
// The window program. Developer options (no user needs them):
//   --screenshot FILE        write a PNG of the window once it has painted, then end
//   --quit-after-first-frame end once the window has painted (start-up measurements)
#include "app/firstframe.h"
#include "platform/codepage.h"
#include "platform/echosocket.h"
#include "platform/hostresolver.h"
#include "platform/httpclient.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtmessageboxservice.h"
#include "platform/qt/schemehandlerlauncher.h"
#include "platform/qt/systemtrayicon.h"
#include "platform/qt/translations.h"
#include "platform/qt/watchedclipboard.h"
#include "platform/settings.h"
#include "platform/socketlayer.h"
#include "platform/tcpprobe.h"
#include "platform/wayland/clipboardroute.h"
#include "platform/wayland/datacontrolwatcher.h"
#include "ui/appinfo.h"
#include "ui/form1.h"
#include "ui/startupnetworkhook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QStringList>

#include <cstdio>
#include <iostream>

using namespace kolvenar;

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    // On Wayland the clipboard route decides the Qt platform, so it comes first.
    const std::unique_ptr<wayland::DataControlWatcher> watcher =
        wayland::PrepareClipboardWatching(std::cerr);
    QApplication app(argc, argv);
    // Wayland compositors and the desktop portal match the window to its menu entry by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kolvenar.Kolvenar"));
    // The window hides itself in the notification area; closing a message box shown
    // from the icon's menu must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallChineseTranslations(app);

    const QStringList args = QApplication::arguments();
    const qsizetype shotAt = args.indexOf(QStringLiteral("--screenshot"));
    const QString screenshot =
        shotAt >= 0 && shotAt + 1 < args.size() ? args[shotAt + 1] : QString();
    const bool quitAfterFirstFrame = args.contains(QStringLiteral("--quit-after-first-frame"));

    const Settings settings = LoadSettings(std::cerr);
    const std::unique_ptr<CodePage> codePage =
        OpenCodePage(settings.codePage, std::cerr, "kolvenar");
    const std::unique_ptr<Clipboard> clipboard =
        watcher ? std::unique_ptr<Clipboard>(std::make_unique<WatchedClipboard>(*watcher))
                : std::make_unique<QtClipboard>();
    SchemeHandlerLauncher urlOpener(QCoreApplication::applicationFilePath());
    QtMessageBoxService messageBox;
    SystemTrayIcon tray;
    IcmpEchoSocket echo;
    SocketTcpProbe tcp;
    DefaultSocketLayer sockets;
    BoundedHostResolver resolver(std::make_shared<SystemHostResolver>(), kProbeResolveBound);

    Form1 form(Form1Services{
        messageBox,
        *clipboard,
        urlOpener,
        tray,
        settings,
        *codePage,
        [] { return net::OpenHttpSession(kUserAgent); },
        [] { QCoreApplication::exit(0); },
        MakeStartupNetworkHook(
            {echo, tcp, sockets, resolver, [] { return net::OpenHttpSession(kUserAgent); }}),
    });
    messageBox.setOwner(&form);
    if (!form.load())
        return 0;

    int status = 0;
    if (!screenshot.isEmpty() || quitAfterFirstFrame) {
        new FirstFrameWatcher(&form, [&] {
            std::fprintf(stderr, "first frame after %lld ms\n",
                         static_cast<long long>(sinceStart.elapsed()));
            if (!screenshot.isEmpty() && !form.grab().save(screenshot, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(screenshot));
                status = 1;
            }
            QCoreApplication::exit(status);
        });
    }
    form.show();
    const int result = QApplication::exec();
    return status ? status : result;
}
