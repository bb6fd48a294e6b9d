// SPDX-License-Identifier: MIT
#pragma once

#include "controls/goldbutton/goldbuttongeometry.h"
#include "controls/goldbutton/systemcolors.h"

#include <QFont>
#include <QImage>

class QPalette;

namespace kolvenar {

/// The button's back buffer: an RGB32 image of the control with the drawing
/// state the button's painting relies on (font, caption colour). Every
/// coordinate is in pixels of the control; the image itself has the screen's
/// device pixel ratio, so that on a HiDPI screen the caption is drawn at the
/// screen's resolution while lines and pictures cover exactly the device pixels
/// of their control pixels. Everything drawn stays until drawn over; the widget
/// presents the image.
class DrawingSurface final {
public:
    DrawingSurface();

    /// New size in pixels of the control, at `devicePixelRatio` device pixels
    /// per control pixel; the contents are lost and the surface is filled black.
    void resize(int width, int height, qreal devicePixelRatio = 1);
    int width() const { return m_width; }
    int height() const { return m_height; }
    qreal devicePixelRatio() const { return m_image.devicePixelRatio(); }
    /// The image at device resolution, carrying its device pixel ratio.
    const QImage& image() const { return m_image; }

    void setFont(const QFont& font) { m_font = font; }
    const QFont& font() const { return m_font; }

    /// Caption colour for the next caption; an unresolved colour keeps the current one.
    void setTextColor(ColorValue direct);
    ColorValue textColor() const { return m_textColor; }

    /// Width of `text` in the surface's font: the widest line, no wrapping,
    /// "&&" counting as one ampersand and a lone '&' as nothing.
    int measureText(const QString& text) const;

    /// Fills the whole surface with a direct colour.
    void fill(ColorValue direct);
    /// Plain copy of `sourceRect` of `source` to `target`, clipped at both images' edges.
    void copy(const QImage& source, int sourceX, int sourceY, int width, int height, int targetX,
              int targetY);
    /// One line of text in the caption colour, centred vertically in `rect`,
    /// cut with an ellipsis when too wide, '&' underlining the next character.
    void drawText(const QString& text, const EdgeRect& rect, CaptionAlign align);
    /// A three-dimensional edge of `edgeType` (1 raised outer, 2 sunken outer,
    /// 4 raised inner, 8 sunken inner, added) around `rect`, in the palette's
    /// three-dimensional colours.
    void drawEdge(const EdgeRect& rect, int edgeType, const QPalette& palette);
    /// A one-pixel outline along the surface's border.
    void drawOutline(ColorValue direct);

private:
    /// Device pixels [first, last) covered by control pixels [from, to) of an
    /// axis `limit` control pixels and `deviceLimit` device pixels long.
    struct Span {
        int first;
        int last;
    };
    Span deviceSpan(int from, int to, int limit, int deviceLimit) const;
    /// Fills the device pixels of the control pixels `x`, `y`, `w` x `h`, clipped.
    void fillPixels(int x, int y, int w, int h, QRgb pixel);
    void horizontalLine(int x0, int x1, int y, QRgb pixel);
    void verticalLine(int x, int y0, int y1, QRgb pixel);

    QImage m_image;
    int m_width = 0;
    int m_height = 0;
    QFont m_font;
    ColorValue m_textColor = 0;
};

} // namespace kolvenar
