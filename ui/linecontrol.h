// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

namespace kolvenar {

/// A horizontal or vertical line of the window, drawn as a filled strip between two
/// points (pixels of the parent), `width` pixels thick.
class LineControl final : public QWidget {
    Q_OBJECT
public:
    LineControl(QWidget* parent, const QString& name, QPoint from, QPoint to, int width,
                QColor colour);

    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

} // namespace kolvenar
