// SPDX-License-Identifier: MIT
#include "ui/artwork.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace kolvenar {

void PaintBackground(QPainter& painter)
{
    const QRectF canvas(0, 0, kBackgroundWidth, kBackgroundHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient sky(canvas.topLeft(), canvas.bottomLeft());
    sky.setColorAt(0, QColor(0xf4, 0xfb, 0xf4));
    sky.setColorAt(0.55, QColor(0xea, 0xf4, 0xfb));
    sky.setColorAt(1, QColor(0xdc, 0xeb, 0xf6));
    painter.fillRect(canvas, sky);

    // The wave along the top edge.
    QPainterPath top(QPointF(0, 30));
    top.cubicTo(120, 0, 240, 60, 380, 22);
    top.cubicTo(520, -16, 560, 8, 604, 26);
    top.lineTo(604, 0);
    top.lineTo(0, 0);
    top.closeSubpath();
    QLinearGradient topShade(0, 0, canvas.width(), 0);
    topShade.setColorAt(0, QColor(0xb9, 0xdc, 0xb9, 140));
    topShade.setColorAt(1, QColor(0xa9, 0xcb, 0xe8, 90));
    painter.fillPath(top, topShade);

    // The wave along the bottom edge, with a thin line above it.
    QPainterPath bottom(QPointF(0, 345));
    bottom.lineTo(0, 300);
    bottom.cubicTo(110, 270, 230, 325, 360, 296);
    bottom.cubicTo(490, 267, 540, 262, 604, 284);
    bottom.lineTo(604, 345);
    bottom.closeSubpath();
    QLinearGradient bottomShade(0, 0, canvas.width(), 0);
    bottomShade.setColorAt(0, QColor(0xcf, 0xe6, 0xf5, 64));
    bottomShade.setColorAt(1, QColor(0xbf, 0xe0, 0xc4, 140));
    painter.fillPath(bottom, bottomShade);

    QPainterPath line(QPointF(0, 320));
    line.cubicTo(140, 296, 260, 338, 404, 312);
    line.cubicTo(548, 286, 560, 292, 604, 304);
    painter.strokePath(line, QPen(QColor(0x9c, 0xc7, 0xa0, 115), 1.5));

    // A small cloud in the top right corner.
    painter.setBrush(QColor(255, 255, 255, 128));
    painter.drawEllipse(QPointF(540, 34), 18, 18);
    painter.drawEllipse(QPointF(566, 42), 11, 11);
    painter.drawEllipse(QPointF(518, 44), 9, 9);
    painter.restore();
}

namespace {

/// The program icon drawn at whatever size and device pixel ratio is asked for: sharp
/// at any scale, and nothing painted before a desktop asks.
class ProgramIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        // The same drawing as resources/kolvenar.svg, which the desktop's icon theme gets;
        // painted here so that start-up reads no image files.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 64.0, rect.height() / 64.0);

        QLinearGradient tile(0, 2, 0, 62);
        tile.setColorAt(0, QColor(0x4c, 0xb0, 0x50));
        tile.setColorAt(1, QColor(0x1f, 0x7a, 0x2e));
        painter->setBrush(tile);
        painter->setPen(QPen(QColor(0x14, 0x5a, 0x20), 2));
        painter->drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

        painter->setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawLine(QPointF(14, 26), QPointF(44, 26));
        painter->drawPolyline(QPolygonF({{36, 17}, {46, 26}, {36, 35}}));
        painter->drawLine(QPointF(50, 40), QPointF(20, 40));
        painter->drawPolyline(QPolygonF({{28, 31}, {18, 40}, {28, 49}}));

        painter->setBrush(QColor(0xff, 0xd5, 0x4a));
        painter->setPen(QPen(QColor(0x14, 0x5a, 0x20), 1.5));
        painter->drawEllipse(QPointF(49, 50), 7, 7);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // QIcon asks in device pixels (the logical size times the screen's scale) and
        // sets the pixel ratio itself, so a screen at scale 2 gets twice the detail.
        const int side = qMax(1, qMin(size.width(), size.height()));
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(0, 0, side, side), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // What window managers and tray hosts pick from when they copy the pixels.
        QList<QSize> sizes;
        for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
            sizes << QSize(side, side);
        return sizes;
    }

    QString key() const override { return QStringLiteral("kolvenar-program-icon"); }
    QIconEngine* clone() const override { return new ProgramIconEngine; }
};

} // namespace

QIcon ProgramIcon()
{
    return QIcon(new ProgramIconEngine);
}

} // namespace kolvenar
