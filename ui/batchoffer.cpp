// SPDX-License-Identifier: MIT
#include "ui/batchoffer.h"

#include "core/conversioncycle.h"
#include "platform/qt/clipboard.h"
#include "platform/settings.h"
#include "ui/batchview.h"
#include "ui/form1.h"
#include "ui/titlenote.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

namespace kolvenar {

BatchOffer::BatchOffer(Form1& window) : QObject(&window), m_window(window)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), &window);
    shortcut->setObjectName(QStringLiteral("batchShortcut"));
    connect(shortcut, &QShortcut::activated, this, &BatchOffer::openView);
    connect(window.titleNote(), &TitleNote::clicked, this, &BatchOffer::openView);
}

void BatchOffer::update(std::u16string_view clipboard, const AddressBoard& board)
{
    m_source = m_watch.update(clipboard,
                              {board.text1, board.text2, board.text3, board.text4, board.text5});
    const std::u16string note = BatchWatch::NoteText(m_source);
    const QString text = QString::fromUtf16(note.data(), static_cast<qsizetype>(note.size()));
    if (m_window.titleNote()->clickableText() != text)
        m_window.titleNote()->setClickableText(text);
}

BatchView* BatchOffer::view() const
{
    return m_view;
}

void BatchOffer::ensureView()
{
    if (m_view)
        return;
    BatchViewServices services{m_window.clipboard(), m_window.codePage(), m_window.messageBox()};
    services.aria2 = {m_window.settings().aria2Rpc, m_window.settings().aria2Secret};
    m_view = new BatchView(std::move(services), &m_window);
    m_view->setAttribute(Qt::WA_DeleteOnClose);
}

void BatchOffer::openViewWith(const QString& text, const QString& pageTitle, const QString& pageUrl)
{
    ensureView();
    m_view->setSourceText(text);
    QString caption = QStringLiteral("批量链接");
    const QString page = pageTitle.isEmpty() ? pageUrl
                         : pageUrl.isEmpty() ? pageTitle
                                             : pageTitle + QStringLiteral(" — ") + pageUrl;
    if (!page.isEmpty())
        caption += QStringLiteral("：") + page;
    m_view->setWindowTitle(caption);
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

void BatchOffer::openView()
{
    ensureView();
    // With no source, what the user pasted into an open view stays.
    if (m_source.place == BatchSource::Place::Clipboard)
        m_view->setSourceText(m_window.clipboard().text());
    else if (m_source.place == BatchSource::Place::Box)
        m_view->setSourceText(m_window.textBox(m_source.box)->text());
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

} // namespace kolvenar
