// SPDX-License-Identifier: MIT
// The window program: kolvenar [--minimized] [LINK-OR-ADDRESS]. Developer options (no user needs
// them):
//   --screenshot FILE        write a PNG of the window once it has painted, then end
//   --quit-after-first-frame end once the window has painted (start-up measurements)
//   --print-boxes            print the five address boxes on standard output whenever
//                            the window has taken a text of its own or a later start (tests);
//                            before them the later start's launch tokens, when it had any
//                            (XDG_ACTIVATION_TOKEN=…, DESKTOP_STARTUP_ID=…); and, when the
//                            browser's host opened the batch view, its caption and links
//                            (BatchTitle=…, BatchLink=…)
#include "app/commandline.h"
#include "app/firstframe.h"
#include "platform/codepage.h"
#include "platform/detachedwork.h"
#include "platform/httpclient.h"
#include "platform/initlanguage.h"
#include "platform/instance/launchtokens.h"
#include "platform/net/echosocket.h"
#include "platform/net/helperhttpclient.h"
#include "platform/net/hostresolver.h"
#include "platform/net/socketlayer.h"
#include "platform/net/tcpprobe.h"
#include "platform/qt/desktopnotifier.h"
#include "platform/qt/launchactivation.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtmessageboxservice.h"
#include "platform/qt/schemehandlerlauncher.h"
#include "platform/qt/singleinstance.h"
#include "platform/qt/systemtrayicon.h"
#include "platform/qt/translations.h"
#include "platform/qt/watchedclipboard.h"
#include "platform/settings.h"
#include "platform/startgate.h"
#include "platform/wayland/clipboardroute.h"
#include "platform/wayland/datacontrolwatcher.h"
#include "ui/appinfo.h"
#include "ui/batchoffer.h"
#include "ui/batchview.h"
#include "ui/form1.h"
#include "ui/handedmessages.h"
#include "ui/httpstacknotice.h"
#include "ui/startupnetworkhook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

using namespace kolvenar;

namespace {

// A window that is never painted (started minimised by a window-manager rule, never
// mapped) still asks for updates, this long after it was shown.
constexpr int kUpdateRequestBoundMs = 1500;

void PrintBoxes(const Form1& form, const instance::LaunchTokens& launch)
{
    if (!launch.activationToken.empty())
        std::printf("XDG_ACTIVATION_TOKEN=%s\n", launch.activationToken.c_str());
    if (!launch.startupId.empty())
        std::printf("DESKTOP_STARTUP_ID=%s\n", launch.startupId.c_str());
    for (int n = 1; n <= 5; ++n)
        std::printf("Text%d=%s\n", n,
                    form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n))
                        ->text()
                        .toUtf8()
                        .constData());
    std::printf("\n");
    std::fflush(stdout);
}

void PrintBatch(const Form1& form)
{
    const BatchView* view = form.batchOffer() ? form.batchOffer()->view() : nullptr;
    if (!view)
        return;
    std::printf("BatchTitle=%s\n", view->windowTitle().toUtf8().constData());
    const BatchRows& rows = view->entries();
    for (size_t row = 0; row < rows.size(); ++row)
        std::printf(
            "BatchLink=%s\n",
            QString::fromStdU16String(std::u16string(rows.linkOf(row))).toUtf8().constData());
    std::printf("\n");
    std::fflush(stdout);
}

/// --help and --version, answered before the window's Qt exists: they need no display.
/// Arguments that are not all this program's (Qt's own options) wait for Qt to read them.
std::optional<int> AnswerWithoutWindow(int argc, char** argv, UiLanguage language)
{
    const CommandLine command = ParseCommandLine(RawArguments(argc, argv));
    if (!command.error.isEmpty() || !(command.help || command.version))
        return std::nullopt;
    // The help's translation needs an application to install it in; this one needs no
    // display.
    QCoreApplication core(argc, argv);
    InstallTranslations(core, language);
    std::fputs((command.help ? HelpText() : VersionLine()).toUtf8().constData(), stdout);
    return 0;
}

int RunWindow(int argc, char** argv)
{
    // The setting `language` and the locale choose the language of the Qt-free texts here,
    // and of the window's below, before any text is made.
    const UiLanguage language = InitLanguage(std::cerr);
    if (const std::optional<int> answered = AnswerWithoutWindow(argc, argv, language))
        return *answered;
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Before Qt starts, which takes DESKTOP_STARTUP_ID for a window of its own.
    const instance::LaunchTokens launch = instance::LaunchTokensFromEnvironment();

    // On Wayland the clipboard route decides the Qt platform, so it comes first.
    const auto [watcher, route] = wayland::PrepareClipboardWatching(std::cerr);
    QApplication app(argc, argv);
    // The platform Qt has taken, which is not always the one asked for.
    if (const char* note =
            wayland::NoteForPlatformInUse(route, QGuiApplication::platformName().toStdString()))
        std::cerr << note << std::endl;
    // Wayland compositors and the desktop portal match the window to its menu entry by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kolvenar.Kolvenar"));
    // The window hides itself in the notification area; closing a message box shown
    // from the icon's menu must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallTranslations(app, language);

    const CommandLine command = ParseCommandLine(QApplication::arguments());
    if (command.help || command.version) {
        std::fputs((command.help ? HelpText() : VersionLine()).toUtf8().constData(), stdout);
        return 0;
    }
    if (!command.error.isEmpty()) {
        std::fputs(
            QCoreApplication::translate("Main", "kolvenar: %1\n用法：kolvenar [链接或地址]\n")
                .arg(command.error)
                .toUtf8()
                .constData(),
            stderr);
        return 2;
    }
    const QString& screenshot = command.screenshot;
    const bool quitAfterFirstFrame = command.quitAfterFirstFrame;

    // One window per session: a later start hands its text to the running window and
    // ends here, before any start-up check, tray icon or window of its own.
    SingleInstance instance(command.standsAlone() ? QString()
                                                  : SingleInstance::DefaultSocketPath());
    switch (instance.handOverOrListen(command.text, launch)) {
    case SingleInstance::Start::HandedOver:
        // The running window ends this start's launch (its feedback, its activation).
        return 0;
    case SingleInstance::Start::Refused:
        std::fputs(QCoreApplication::translate(
                       "Main", "kolvenar: 正在运行的窗口没有接受这段文本：最多 %1 个字符\n")
                       .arg(static_cast<long long>(kMaxHandedTextCharacters))
                       .toUtf8()
                       .constData(),
                   stderr);
        return 1;
    case SingleInstance::Start::NotAnswering:
        std::fputs(QCoreApplication::translate("Main", "Kolvenar 正在运行，但没有响应\n")
                       .toUtf8()
                       .constData(),
                   stderr);
        return 1;
    case SingleInstance::Start::Listening:
    case SingleInstance::Start::Alone:
        break;
    }
    // Texts and messages that arrive before the window is up wait for it.
    std::vector<std::function<void()>> waiting;
    Form1* ready = nullptr;
    std::function<void(const QString&, const instance::LaunchTokens&)> take =
        [&](const QString& text, const instance::LaunchTokens& handed) {
            if (!ready) {
                waiting.emplace_back([&take, text, handed] { take(text, handed); });
                return;
            }
            const bool wasShown = ready->isVisible();
            ready->takeHandedText(text);
            ActivateForLaunch(*ready, handed, wasShown);
            if (command.printBoxes)
                PrintBoxes(*ready, handed);
        };
    QObject::connect(&instance, &SingleInstance::textReceived, take);
    std::function<void(instance::MessageKind, const QByteArray&, const instance::LaunchTokens&)>
        takeMessage = [&](instance::MessageKind kind, const QByteArray& payload,
                          const instance::LaunchTokens& handed) {
            if (!ready) {
                waiting.emplace_back(
                    [&takeMessage, kind, payload, handed] { takeMessage(kind, payload, handed); });
                return;
            }
            const bool wasShown = ready->isVisible();
            const HandedMessageTargets targets{
                [ready](const QString& text) { return ready->takeHandedText(text); },
                [ready](const QString& link) { ready->handOffLink(link); },
                [ready](const QString& links, const QString& title, const QString& url) {
                    ready->batchOffer()->openViewWith(links, title, url);
                }};
            if (!TakeHandedMessage(targets, kind, payload))
                return;
            if (kind == instance::MessageKind::Batch) {
                ActivateForLaunch(*ready, handed, wasShown);
                if (command.printBoxes)
                    PrintBatch(*ready);
            }
        };
    QObject::connect(&instance, &SingleInstance::messageReceived, takeMessage);

    // Live: the 设置 window and what the window remembers change it.
    Settings settings = LoadSettings(std::cerr);
    const std::unique_ptr<CodePage> codePage =
        OpenCodePage(settings.codePage, std::cerr, "kolvenar", SettingsPath());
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
    // The update request is made by a helper process of this program, which maps libcurl
    // and its TLS libraries (megabytes the window would keep for good) and ends. It still
    // takes CPU while it starts, so its worker waits for the window's first frame, or for
    // the bound when no frame comes.
    const auto updateGate = std::make_shared<StartGate>();
    // A missing HTTP stack is found by the first request, not when the session opens.
    HttpStackNotice stackNotice(messageBox);

    Form1Services services{
        messageBox,
        *clipboard,
        urlOpener,
        tray,
        settings,
        *codePage,
        stackNotice.watched([] { return net::OpenHttpSession(kUserAgent); }),
        [] { QCoreApplication::exit(0); },
        MakeStartupNetworkHook({echo, tcp, sockets, resolver, stackNotice.watched([updateGate] {
                                    updateGate->wait();
                                    return net::OpenHelperProcessClient();
                                })}),
    };
    services.settingsFile = SettingsPath();
    services.openNotifier = [] { return std::make_unique<DesktopNotifier>(); };
    // The 115 and Nami requests too: after one, the window would keep libcurl otherwise.
    services.openNetdiskSession =
        stackNotice.watched([] { return net::OpenHelperProcessClient(); });
    Form1 form(std::move(services));
    messageBox.setOwner(&form);
    if (!form.load())
        return 0;

    int status = 0;
    new FirstFrameWatcher(&form, [&] {
        if (screenshot.isEmpty() && !quitAfterFirstFrame) {
            updateGate->open();
            return;
        }
        // A run that ends at its first frame sends no update request: nothing may be
        // loading while the process ends.
        std::fprintf(stderr, "first frame after %lld ms\n",
                     static_cast<long long>(sinceStart.elapsed()));
        if (!screenshot.isEmpty() && !form.grab().save(screenshot, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(screenshot));
            status = 1;
        }
        QCoreApplication::exit(status);
    });
    // A screenshot or a measurement needs the window in sight.
    if ((command.minimized || settings.startMinimized) && !command.standsAlone())
        form.startInTray();
    else
        form.show();
    if (screenshot.isEmpty() && !quitAfterFirstFrame)
        QTimer::singleShot(kUpdateRequestBoundMs, &form, [updateGate] { updateGate->open(); });
    ready = &form;
    // This start's own launch is Qt's to complete, with the window's first showing.
    if (!command.text.isEmpty())
        take(command.text, {});
    for (const std::function<void()>& waited : std::exchange(waiting, {}))
        waited();
    const int result = QApplication::exec();
    return status ? status : result;
}

} // namespace

int main(int argc, char** argv)
{
    // The request helper (a process of this program): no Qt, no window.
    if (argc > 1 && std::string_view(argv[1]) == net::kRequestHelperOption)
        return net::RunRequestHelper(argc - 2, argv + 2, kUserAgent);
    // The window and Qt are gone by now; an update request may still be under way.
    return EndOfMain(RunWindow(argc, argv));
}
