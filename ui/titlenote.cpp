// SPDX-License-Identifier: MIT
#include "ui/titlenote.h"

#include "ui/uistyle.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QTimer>

namespace kolvenar {

namespace {
constexpr QColor kGreen{0, 128, 0}; // the heading's green
}

TitleNote::TitleNote(QWidget* window) : QLabel(window), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("titleNote"));
    // Left of the heading "下载地址自动转换器", on the line of the version and of
    // "意见建议反馈": the one free place of the title area.
    setGeometry(TwipsRect(240, 360, 2070, 255));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_transient.clear();
        present();
    });
    hide();
}

bool TitleNote::showingTransient() const
{
    return !m_transient.isEmpty();
}

void TitleNote::showTransient(const QString& text, std::chrono::milliseconds duration)
{
    m_transient = text;
    if (text.isEmpty())
        m_timer->stop();
    else
        m_timer->start(duration);
    present();
}

void TitleNote::setClickableText(const QString& text)
{
    if (text == m_clickable)
        return;
    m_clickable = text;
    present();
}

void TitleNote::present()
{
    const bool transient = showingTransient();
    m_shown = transient ? m_transient : m_clickable;
    QFont font = SongTi(9, false, !transient);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, transient ? kGreen : QColor(0, 0, 0));
    setPalette(palette);
    if (transient)
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    // The place is narrow: a long text is cut with "…" and shown whole as the tip.
    const QString elided = QFontMetrics(font).elidedText(m_shown, Qt::ElideRight, width());
    setText(elided);
    setToolTip(elided == m_shown ? QString() : m_shown);
    setVisible(!m_shown.isEmpty());
}

void TitleNote::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !showingTransient() && !m_clickable.isEmpty() &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace kolvenar
