// SPDX-License-Identifier: MIT
#include "ui/netdiskactions.h"

#include "core/conversioncycle.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/qt/qtmousepointer.h"
#include "platform/settings.h"
#include "resolvers/namiextract.h"
#include "resolvers/pickcoderequest.h"
#include "ui/buttonfactory.h"
#include "ui/offguithread.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace kolvenar {
namespace {

QString toQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A box costs the window some 40 bytes a character even hidden. What the service sends is
// bounded like a link: a value longer than a link can be is no file name nor address, and
// the hidden copies of the raw answer keep its start only.
QString boxValue(const std::u16string& text)
{
    return text.size() <= kMaxLinkText ? toQString(text) : QString();
}

QString rawStart(const std::u16string& text)
{
    return QString::fromUtf16(text.data(),
                              static_cast<qsizetype>(std::min(text.size(), kMaxLinkText)));
}

// The real address is read from its scheme: show its start, not the tail setText scrolls to.
void ShowAddress(QLineEdit* box, const std::u16string& address)
{
    box->setText(boxValue(address));
    box->setCursorPosition(0);
}

std::u16string toText(const QString& text)
{
    return text.toStdU16String();
}

} // namespace

NetdiskActions::NetdiskActions(NetdiskControls controls, QObject* parent)
    : QObject(parent), m_controls(std::move(controls)), m_pointer(new QtMousePointer(this))
{
    setObjectName(QStringLiteral("netdiskActions"));
    for (const Line115 line : {Line115::Telecom, Line115::Unicom, Line115::Backup})
        ConnectClick(&buttonOf(line), this, [this, line] { resolve115(line); });
    ConnectClick(&m_controls.namiclick, this, [this] { extractNami(); });
}

QWidget& NetdiskActions::buttonOf(Line115 line) const
{
    switch (line) {
    case Line115::Unicom:
        return m_controls.command7;
    case Line115::Backup:
        return m_controls.command115;
    case Line115::Telecom:
        break;
    }
    return m_controls.command6;
}

net::HttpClient* NetdiskActions::currentSession() const
{
    return m_controls.httpSession ? m_controls.httpSession() : nullptr;
}

void NetdiskActions::setNetdiskButtonsEnabled(bool enabled)
{
    // One netdisk request at a time: an older answer must never land over a newer one.
    for (QWidget* button : {&m_controls.command6, &m_controls.command7, &m_controls.command115,
                            &m_controls.namiclick})
        button->setEnabled(enabled);
    m_busy = !enabled;
}

void NetdiskActions::resolve115(Line115 line)
{
    if (m_busy)
        return;
    QLineEdit* text6 = &m_controls.text6;
    const std::u16string pickCode = ExtractPickCode(toText(text6->text()), m_controls.settings);
    if (pickCode.empty()) {
        text6->clear();
        return;
    }

    struct Done {
        PickCodeAnswer answer;
        QString texthtm;
        Resolution115 outcome;
    };
    setNetdiskButtonsEnabled(false);
    net::HttpClient* session = currentSession();
    const Settings& settings = m_controls.settings;
    const CodePage& codePage = m_controls.codePage;
    MousePointer& pointer = *m_pointer;
    const auto timeout = m_timeout;
    // The answer is read on the worker too: no answer, however built, holds up the window.
    const std::optional<Done> done = WaitOffGuiThread([&] {
        Done result;
        result.answer = FetchPickCodeInfo(session, pickCode, settings, codePage, pointer, timeout);
        if (result.answer.error != net::HttpError::Aborted) {
            result.texthtm = rawStart(result.answer.text);
            result.outcome = Resolve115Answer(result.answer.text, line);
        }
        return result;
    });
    if (!done || done->answer.error == net::HttpError::Aborted)
        return; // the program is quitting
    m_controls.texthtm.setPlainText(done->texthtm);
    setNetdiskButtonsEnabled(true);

    const Resolution115& outcome = done->outcome;
    if (outcome.message)
        m_controls.messageBox.show(*outcome.message);
    if (outcome.resultBoxes) {
        for (int i = 0; i < 5; ++i)
            m_controls.text115[i]->setText(boxValue((*outcome.resultBoxes)[i]));
    }
    if (outcome.text1)
        ShowAddress(&m_controls.text1, *outcome.text1);
    if (outcome.label1)
        m_controls.label1.setText(toQString(*outcome.label1));
}

void NetdiskActions::extractNami()
{
    if (m_busy)
        return;
    const std::u16string link = toText(m_controls.text7.text());
    if (!IsNamiShareLink(link, m_controls.settings.namiHost)) {
        m_controls.messageBox.show(NamiInvalidLinkMessage());
        return;
    }

    struct Done {
        QString namicode;
        NamiExtraction outcome;
    };
    setNetdiskButtonsEnabled(false);
    net::HttpClient* session = currentSession();
    const CodePage& codePage = m_controls.codePage;
    const auto timeout = m_timeout;
    const std::optional<Done> done = WaitOffGuiThread([&] {
        const net::HttpResponse page = FetchNamiPageAnswer(session, link, codePage, timeout).page;
        return Done{toQString(DecodePageStart(page, codePage, kMaxLinkText)),
                    ExtractNamiLink(page, codePage)};
    });
    if (!done)
        return; // the program is quitting
    m_controls.namicode.setPlainText(done->namicode);
    setNetdiskButtonsEnabled(true);

    const NamiExtraction& outcome = done->outcome;
    m_controls.namitext[0]->setText(boxValue(outcome.namitext1));
    if (outcome.namitext2)
        m_controls.namitext[1]->setText(boxValue(*outcome.namitext2));
    if (outcome.namitext3)
        m_controls.namitext[2]->setText(boxValue(*outcome.namitext3));
    if (outcome.text1)
        ShowAddress(&m_controls.text1, *outcome.text1);
    if (outcome.message)
        m_controls.messageBox.show(*outcome.message);
}

} // namespace kolvenar
