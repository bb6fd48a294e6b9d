// SPDX-License-Identifier: MIT
#pragma once

#include "resolvers/resolve115.h"

#include <QObject>

#include <array>
#include <chrono>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kolvenar {

class CodePage;
class MessageBoxService;
class QtMousePointer;
struct Settings;

namespace net {
class HttpClient;
}

/// The controls and services of the window the netdisk buttons use. They outlive the
/// actions.
struct NetdiskControls {
    QWidget& command6;   // 115, telecom
    QWidget& command7;   // 115, unicom
    QWidget& command115; // 115, backup
    QWidget& namiclick;
    QLineEdit& text1; // where a found real address goes
    QLineEdit& text6; // the 115 link
    QLineEdit& text7; // the Nami link
    std::array<QLineEdit*, 5> text115;
    /// `namitext1`...`namitext3`.
    std::array<QLineEdit*, 3> namitext;
    QPlainTextEdit& texthtm;  // the 115 answer's start, hidden
    QPlainTextEdit& namicode; // the Nami page's start, hidden
    QLabel& label1;
    MessageBoxService& messageBox;
    const Settings& settings;
    const CodePage& codePage;
    /// The window's HTTP session as it stands now; null when there is none.
    std::function<net::HttpClient*()> httpSession;
};

/// The 115 buttons (`Command6`, `Command7`, `Command115`) and the Nami button
/// (`namiclick`) of the window. The requests, and the reading of their answers, run on a
/// worker thread while the window waits in a local event loop; all four buttons stay
/// disabled meanwhile, so one netdisk request runs at a time. The
/// decisions are the resolvers' own; this class only applies them to the controls.
class NetdiskActions final : public QObject {
    Q_OBJECT
public:
    /// Connects the buttons; lives as a child of `parent` (the window).
    NetdiskActions(NetdiskControls controls, QObject* parent);

    /// Bounds each phase of the 115 request and the whole Nami fetch (60 s unless a
    /// test says otherwise).
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    /// The click of a 115 button.
    void resolve115(Line115 line);
    /// The click of `namiclick`.
    void extractNami();

private:
    void setNetdiskButtonsEnabled(bool enabled);
    QWidget& buttonOf(Line115 line) const;
    net::HttpClient* currentSession() const;

    NetdiskControls m_controls;
    QtMousePointer* m_pointer;
    std::chrono::milliseconds m_timeout{60000};
    bool m_busy = false;
};

} // namespace kolvenar
