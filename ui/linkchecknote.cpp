// SPDX-License-Identifier: MIT
#include "ui/linkchecknote.h"

#include "core/conversioncycle.h"
#include "core/linkcheckresult.h"
#include "core/linkcodecs.h"
#include "handoff/originalbytes.h"
#include "platform/codepage.h"
#include "platform/settings.h"
#include "ui/titlenote.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kolvenar {

// Checks a converted address on a worker thread and words the answer as a short note. Each tick
// passes through a filter on the GUI thread; an address that gets through ends the previous worker
// and starts a new one, whose note is queued back to the GUI thread for the title area.
QString LinkCheckNoteText(const LinkCheckResult& result)
{
    const std::string_view state = LinkStateText(result.state);
    QString text = QCoreApplication::translate("LinkCheckNote", "链接%1")
                       .arg(QString::fromUtf8(state.data(), static_cast<qsizetype>(state.size())));
    // A negative size leaves the size out, while zero still reads as 0 字节. For example, 1536 bytes
    // is 1536 / 1024, shown as 1.5 KB.
    if (result.size >= 0) {
        const double size = static_cast<double>(result.size);
        QString amount;
        if (result.size < 1024)
            amount = QCoreApplication::translate("LinkCheckNote", "%1 字节").arg(result.size);
        else if (size < 1024.0 * 1024)
            amount = QString::number(size / 1024, 'f', 1) + QStringLiteral(" KB");
        else if (size < 1024.0 * 1024 * 1024)
            amount = QString::number(size / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
        else
            amount = QString::number(size / (1024.0 * 1024 * 1024), 'f', 2) + QStringLiteral(" GB");
        text += QCoreApplication::translate("LinkCheckNote", "，大小 %1").arg(amount);
    }
    return text;
}

ConvertedLinkCheck::ConvertedLinkCheck(ConvertedLinkCheckServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
}

ConvertedLinkCheck::~ConvertedLinkCheck()
{
    stop();
}

void ConvertedLinkCheck::stop()
{
    // The flag is raised before the join, which blocks the caller until the worker returns. Both
    // members are empty before the first check.
    if (m_cancel)
        m_cancel->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

void ConvertedLinkCheck::afterTick(const std::u16string& address, TextEncoding encoding)
{
    if (address == m_checked)
        return;
    // Recorded before the filters, so an address passed over here is not tried again on later
    // ticks until the text changes.
    m_checked = address;
    if (!m_services.settings.checkLinks || address.size() > kMaxLinkText || !IsRealAddress(address))
        return;
    net::HttpClient* http = m_services.httpSession ? m_services.httpSession() : nullptr;
    if (!http)
        return;
    // Must come before m_worker is assigned: assigning over a joinable std::thread terminates the
    // program.
    stop();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const CheckTarget target{PercentEncodeAddress(address, encoding, m_services.codePage),
                             encoding};
    const unsigned serial = ++m_serial;
    // The destructor joins the worker, so `this` stands while it runs.
    m_worker = std::thread([this, http, target, serial, cancel = m_cancel, options = m_options] {
        const LinkCheckResult result =
            CheckAddress(*http, target, m_services.codePage, options, cancel);
        if (result.cancelled)
            return;
        const QString note = LinkCheckNoteText(result);
        // Queued to the GUI thread; dropped when this object has gone meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, note, serial] {
                // The cancel flag cannot recall a note already queued. If check 1 has queued its
                // note when check 2 starts, m_serial is 2 and the note carrying 1 is dropped.
                if (serial != m_serial)
                    return; // a newer address is being checked
                m_services.titleNote.showTransient(note);
                emit shown(note);
            },
            Qt::QueuedConnection);
    });
}

} // namespace kolvenar
