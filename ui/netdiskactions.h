// SPDX-License-Identifier: MIT
#pragma once

#include "resolvers/resolve115.h"

#include <QObject>

#include <chrono>

namespace kolvenar {

class Form1;
class QtMousePointer;

/// The 115 buttons (`Command6`, `Command7`, `Command115`) and the Nami button
/// (`namiclick`) of the window. The requests, and the reading of their answers, run on a
/// worker thread while the window waits in a local event loop; all four buttons stay
/// disabled meanwhile, so one netdisk request runs at a time. The
/// decisions are the resolvers' own; this class only applies them to the controls.
class NetdiskActions final : public QObject {
    Q_OBJECT
public:
    /// Connects the buttons of `form`; lives as its child.
    explicit NetdiskActions(Form1& form);

    /// Bounds each phase of the 115 request and the whole Nami fetch (60 s unless a
    /// test says otherwise).
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    /// The click of a 115 button.
    void resolve115(Line115 line);
    /// The click of `namiclick`.
    void extractNami();

private:
    void setNetdiskButtonsEnabled(bool enabled);

    Form1& m_form;
    QtMousePointer* m_pointer;
    std::chrono::milliseconds m_timeout{60000};
    bool m_busy = false;
};

} // namespace kolvenar
