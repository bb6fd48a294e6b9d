// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QString>

#include <chrono>

class QTimer;

namespace kolvenar {

/// A one-line note in the window's title area, left of the heading. It shows either a
/// transient text that disappears by itself (a confirmation that needs no click), or a
/// persistent clickable text (underlined, hand pointer) that emits clicked(). A transient
/// text covers the clickable one for its duration; the clickable text comes back after.
/// Nothing shown: the note is hidden and takes no clicks.
class TitleNote final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleNote)
public:
    static constexpr std::chrono::milliseconds kTransientDuration{4000};

    /// Placed in `window`'s title area; objectName "titleNote".
    explicit TitleNote(QWidget* window);

    /// Shows `text` for `duration`, then what was shown before.
    void showTransient(const QString& text,
                       std::chrono::milliseconds duration = kTransientDuration);
    /// The persistent clickable text; the empty text removes it.
    void setClickableText(const QString& text);
    QString clickableText() const { return m_clickable; }
    /// What the note shows now (its full text, even where the label elides it).
    QString shownText() const { return m_shown; }
    bool showingTransient() const;

signals:
    /// A left click on the clickable text.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void present();

    QString m_clickable;
    QString m_transient;
    QString m_shown;
    QTimer* m_timer;
};

} // namespace kolvenar
