// SPDX-License-Identifier: MIT
#include "ui/batchoffer.h"

#include "core/conversioncycle.h"
#include "platform/qt/clipboard.h"
#include "ui/titlenote.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

namespace kolvenar {

// Watches the clipboard and the five address boxes for texts with several links and offers them
// through the title note. update() records the current source in m_source and refreshes the note;
// a click on the note or the shortcut leads to openView(), which fills the view from that source
// as it reads at that moment. openViewWith() takes its text from the caller instead. Both share
// one view, created on demand by ensureView().
BatchOffer::BatchOffer(BatchOfferServices services)
    : QObject(&services.window), m_services(std::move(services))
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), &m_services.window);
    shortcut->setObjectName(QStringLiteral("batchShortcut"));
    connect(shortcut, &QShortcut::activated, this, &BatchOffer::openView);
    connect(&m_services.titleNote, &TitleNote::clicked, this, &BatchOffer::openView);
}

void BatchOffer::update(std::u16string_view clipboard, const AddressBoard& board)
{
    m_source = m_watch.update(clipboard,
                              {board.text1, board.text2, board.text3, board.text4, board.text5});
    const std::u16string note = BatchWatch::NoteText(m_source);
    const QString text = QString::fromUtf16(note.data(), static_cast<qsizetype>(note.size()));
    // The note is touched only when its text changes, since update() runs after every tick.
    if (m_services.titleNote.clickableText() != text)
        m_services.titleNote.setClickableText(text);
}

BatchView* BatchOffer::view() const
{
    return m_view;
}

void BatchOffer::ensureView()
{
    if (m_view)
        return;
    m_view = new BatchView(m_services.view, &m_services.window);
    // Closing deletes the view; m_view is a QPointer and turns null by itself, so the next opening
    // builds a new one.
    m_view->setAttribute(Qt::WA_DeleteOnClose);
}

void BatchOffer::openViewWith(const QString& text, const QString& pageTitle, const QString& pageUrl)
{
    ensureView();
    m_view->setSourceText(text);
    // A missing title or address leaves the other alone, without the dash.
    const QString page = pageTitle.isEmpty() ? pageUrl
                         : pageUrl.isEmpty() ? pageTitle
                                             : pageTitle + QStringLiteral(" — ") + pageUrl;
    m_view->setWindowTitle(page.isEmpty() ? tr("批量链接") : tr("批量链接：%1").arg(page));
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

void BatchOffer::openView()
{
    ensureView();
    // With no source, what the user pasted into an open view stays.
    if (m_source.place == BatchSource::Place::Clipboard)
        m_view->setSourceText(m_services.view.clipboard.text());
    else if (m_source.place == BatchSource::Place::Box && m_source.box >= 1 && m_source.box <= 5)
        m_view->setSourceText(m_services.boxes[m_source.box - 1]->text());
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

} // namespace kolvenar
