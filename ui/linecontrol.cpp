// SPDX-License-Identifier: MIT
#include "ui/linecontrol.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace kolvenar {

LineControl::LineControl(QWidget* parent, const QString& name, QPoint from, QPoint to, int width,
                         QColor colour)
    : QWidget(parent), m_colour(colour)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int left = std::min(from.x(), to.x());
    const int top = std::min(from.y(), to.y());
    // The strip is centred on the line, as a thick pen would draw it.
    const int before = (width - 1) / 2;
    if (from.y() == to.y())
        setGeometry(left, top - before, std::abs(to.x() - from.x()) + 1, width);
    else
        setGeometry(left - before, top, width, std::abs(to.y() - from.y()) + 1);
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
}

} // namespace kolvenar
