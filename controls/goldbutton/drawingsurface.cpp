// SPDX-License-Identifier: MIT
#include "controls/goldbutton/drawingsurface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kolvenar {

namespace {

// Paints a control into an RGB32 back buffer. Callers give control pixels; resize sets the size
// and the device pixel ratio, and deviceSpan maps a range on one axis to device pixels. Lines,
// edges and scaled picture copies all go through that mapping, so they line up with each other,
// while captions go through QPainter, which applies the image's ratio itself. Font and caption
// colour carry over from call to call and survive a resize, which replaces only the image.
struct RingColors {
    ColorValue topLeft;
    ColorValue bottomRight;
};

} // namespace

DrawingSurface::DrawingSurface() : m_font(QStringLiteral("Tahoma"))
{
    // The surface's own font until the button's Font is assigned to it.
    m_font.setPointSizeF(8.25);
    // At 0 x 0 the image is null until the first real resize; the drawing methods have to cope
    // with that.
    resize(0, 0);
}

void DrawingSurface::resize(int width, int height, qreal devicePixelRatio)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // Zero, a negative ratio and NaN all fail this comparison and become 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Rounded up so that the far edge is not cut off: 101 control pixels at a ratio of 1.25 need
    // 126.25, so the image gets 127.
    m_image = QImage(static_cast<int>(std::ceil(m_width * ratio)),
                     static_cast<int>(std::ceil(m_height * ratio)), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents until it is filled.
    m_image.fill(Qt::black);
}

DrawingSurface::Span DrawingSurface::deviceSpan(int from, int to, int limit, int deviceLimit) const
{
    // The same rounding for every edge, so neighbouring pixels meet without gap
    // or overlap; the last pixel also takes the device pixel that a fractional
    // ratio leaves over at the far edge.
    const qreal ratio = m_image.devicePixelRatio();
    const auto device = [=](int position) {
        // With 101 control pixels at 1.25, pixel 1 runs from floor(1.75) = 1 to floor(3.0) = 3.
        // Pixel 100 starts at 125 and must end at 127; rounding its end would give 126 and leave
        // the last device column unpainted.
        if (position >= limit) {
            return deviceLimit;
        }
        return std::clamp(static_cast<int>(std::floor(position * ratio + 0.5)), 0, deviceLimit);
    };
    return {device(from), device(to)};
}

void DrawingSurface::fillPixels(int x, int y, int w, int h, QRgb pixel)
{
    const Span columns = deviceSpan(x, x + w, m_width, m_image.width());
    const Span rows = deviceSpan(y, y + h, m_height, m_image.height());
    for (int row = rows.first; row < rows.last; ++row) {
        // The non-const scanLine detaches shared data, so a copy of the image taken earlier keeps
        // its old pixels.
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(row));
        std::fill(line + columns.first, line + columns.last, pixel);
    }
}

void DrawingSurface::setTextColor(ColorValue direct)
{
    if (direct != kInvalidColor) {
        m_textColor = direct;
    }
}

int DrawingSurface::measureText(const QString& text) const
{
    if (text.isEmpty()) {
        return 0;
    }
    // Passing the image makes the metrics follow its resolution; drawText builds its metrics the
    // same way, so measured and drawn widths agree.
    const QFontMetrics metrics(m_font, &m_image);
    return metrics.boundingRect(QRect(), Qt::TextShowMnemonic, text).width();
}

void DrawingSurface::fill(ColorValue direct)
{
    if (direct != kInvalidColor) {
        m_image.fill(PixelFromColor(direct));
    }
}

void DrawingSurface::copy(const QImage& source, int sourceX, int sourceY, int width, int height,
                          int targetX, int targetY)
{
    if (source.isNull() || m_image.isNull()) {
        return;
    }
    // Clip the source rectangle to the source, then the target to the surface.
    int x0 = std::max({sourceX, 0, sourceX - targetX});
    // The bounds are source coordinates. The last term is the source row that lands on target row
    // 0: sourceY 10 with targetY -3 starts at row 13.
    int y0 = std::max({sourceY, 0, sourceY - targetY});
    // The end is exclusive. With sourceX 10, targetX 15 and a surface 20 wide, the last term is
    // 15: columns 10 to 14 land on 15 to 19.
    const int x1 = std::min({sourceX + width, source.width(), sourceX + m_width - targetX});
    const int y1 = std::min({sourceY + height, source.height(), sourceY + m_height - targetY});
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // The loops below read rows as QRgb, which needs this format; converting after the clipping
    // spares the work when nothing is visible.
    const QImage pixels = source.format() == QImage::Format_RGB32
                              ? source
                              : source.convertToFormat(QImage::Format_RGB32);
    // At a ratio of 1 control and device pixels coincide, so whole row pieces can be copied.
    if (m_image.devicePixelRatio() == 1) {
        for (int y = y0; y < y1; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(m_image.scanLine(y - sourceY + targetY));
            std::copy(from + x0, from + x1, to + (x0 - sourceX + targetX));
        }
        return;
    }
    // Each picture pixel covers the device pixels of its control pixel.
    std::vector<Span> columns;
    // The column spans are the same for every row, so they are worked out once. Entry i belongs to
    // source column x0 + i, which is why `from` is advanced by x0 below.
    columns.reserve(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        const int target = x - sourceX + targetX;
        columns.push_back(deviceSpan(target, target + 1, m_width, m_image.width()));
    }
    for (int y = y0; y < y1; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(y)) + x0;
        const int target = y - sourceY + targetY;
        const Span rows = deviceSpan(target, target + 1, m_height, m_image.height());
        for (int row = rows.first; row < rows.last; ++row) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(row));
            for (size_t i = 0; i < columns.size(); ++i) {
                std::fill(line + columns[i].first, line + columns[i].last, from[i]);
            }
        }
    }
}

void DrawingSurface::drawText(const QString& text, const EdgeRect& rect, CaptionAlign align)
{
    // The right and bottom of an EdgeRect lie just outside it, so the differences are the full
    // width and height.
    const QRect box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0 || m_image.isNull()) {
        return;
    }
    int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    switch (align) {
    case CaptionAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case CaptionAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case CaptionAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    QPainter painter(&m_image);
    painter.setFont(m_font);
    painter.setPen(QColor(PixelFromColor(m_textColor)));
    const QFontMetrics metrics(m_font, &m_image);
    // The mnemonic flag is given both here and to drawText: the '&' takes no room when the text is
    // shortened, yet still underlines its character when drawn.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width(),
                                             Qt::TextShowMnemonic | Qt::TextSingleLine);
    // Shortening only limits the width; the clip keeps glyphs taller than the box from painting
    // over its surroundings.
    painter.setClipRect(box);
    painter.drawText(box, flags, shown);
}

void DrawingSurface::drawEdge(const EdgeRect& rect, int edgeType, const QPalette& palette)
{
    const auto color = [&palette](int index) {
        return TranslateColor(SystemColor(index), palette);
    };
    const RingColors raisedOuter{color(kColor3dLight), color(kColor3dDkShadow)};
    const RingColors sunkenOuter{color(kColorBtnShadow), color(kColorBtnHighlight)};
    const RingColors raisedInner{color(kColorBtnHighlight), color(kColorBtnShadow)};
    const RingColors sunkenInner{color(kColor3dDkShadow), color(kColor3dLight)};

    const auto ring = [&](int inset, const RingColors& colors) {
        const int x0 = rect.left + inset;
        const int y0 = rect.top + inset;
        // For a rect from 0 to 10 the ring at inset 0 runs from 0 to 9 and the one at inset 1 from
        // 1 to 8.
        const int x1 = rect.right - 1 - inset;
        const int y1 = rect.bottom - 1 - inset;
        // The rect has no room for this ring. When it is just one pixel wide or high, the dark
        // lines cover the light ones.
        if (x0 > x1 || y0 > y1) {
            return;
        }
        // Light lines first, the dark lines own the far corners.
        horizontalLine(x0, x1 - 1, y0, PixelFromColor(colors.topLeft));
        verticalLine(x0, y0, y1 - 1, PixelFromColor(colors.topLeft));
        horizontalLine(x0, x1, y1, PixelFromColor(colors.bottomRight));
        verticalLine(x1, y0, y1, PixelFromColor(colors.bottomRight));
    };
    // Each flag adds its line; where raised and sunken meet on one ring, sunken is drawn last.
    if (edgeType & 1) {
        ring(0, raisedOuter);
    }
    if (edgeType & 2) {
        ring(0, sunkenOuter);
    }
    // The inner ring keeps its inset of 1 even without an outer flag, leaving the outermost pixels
    // as they were.
    if (edgeType & 4) {
        ring(1, raisedInner);
    }
    if (edgeType & 8) {
        ring(1, sunkenInner);
    }
}

void DrawingSurface::drawOutline(ColorValue direct)
{
    if (direct == kInvalidColor || m_image.isNull()) {
        return;
    }
    const QRgb pixel = PixelFromColor(direct);
    const int x1 = m_width - 1;
    const int y1 = m_height - 1;
    horizontalLine(0, x1, 0, pixel);
    horizontalLine(0, x1, y1, pixel);
    verticalLine(0, 0, y1, pixel);
    verticalLine(x1, 0, y1, pixel);
}

void DrawingSurface::horizontalLine(int x0, int x1, int y, QRgb pixel)
{
    if (y < 0 || y >= m_height) {
        return;
    }
    // Both ends are included, hence the + 1 below. A line wholly outside, or one with its ends
    // reversed, leaves x0 above x1 and is dropped, since std::fill needs a start that is not past
    // its end.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width - 1);
    if (x0 <= x1) {
        fillPixels(x0, y, x1 - x0 + 1, 1, pixel);
    }
}

void DrawingSurface::verticalLine(int x, int y0, int y1, QRgb pixel)
{
    if (x < 0 || x >= m_width) {
        return;
    }
    // Clamped as in horizontalLine: a line from -5 to 3 becomes 0 to 3 and fills four pixels.
    y0 = std::max(y0, 0);
    y1 = std::min(y1, m_height - 1);
    if (y0 <= y1) {
        fillPixels(x, y0, 1, y1 - y0 + 1, pixel);
    }
}

} // namespace kolvenar
