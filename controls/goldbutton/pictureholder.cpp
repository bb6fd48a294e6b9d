// SPDX-License-Identifier: MIT
#include "controls/goldbutton/pictureholder.h"

#include <QPainter>

namespace kolvenar {

void PictureHolder::take(const QImage& picture, ColorValue face)
{
    m_picture = picture;
    resetPixels(face);
}

void PictureHolder::resetPixels(ColorValue face)
{
    if (m_picture.isNull()) {
        m_pixels = QImage();
        return;
    }
    // RGB32 keeps every pixel comparable with a direct colour. Dropping the
    // alpha channel would show transparent pixels as whatever colour they
    // carry (black, mostly), so a picture with transparency is laid over the face.
    if (!m_picture.hasAlphaChannel()) {
        m_pixels = m_picture.convertToFormat(QImage::Format_RGB32);
        m_pixels.setDevicePixelRatio(1);
        return;
    }
    m_pixels = QImage(m_picture.size(), QImage::Format_RGB32);
    m_pixels.fill(face == kInvalidColor ? QRgb(0xFF000000u) : PixelFromColor(face));
    QImage source = m_picture;
    source.setDevicePixelRatio(1); // pixel for pixel, at the picture's own size
    QPainter painter(&m_pixels);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, source);
}

void PictureHolder::replaceColor(ColorValue mask, ColorValue replacement)
{
    if (m_pixels.isNull() || mask == kInvalidColor || replacement == kInvalidColor) {
        return;
    }
    const QRgb to = PixelFromColor(replacement);
    for (int y = 0; y < m_pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_pixels.scanLine(y));
        for (int x = 0; x < m_pixels.width(); ++x) {
            if (ColorFromPixel(row[x]) == mask) {
                row[x] = to;
            }
        }
    }
}

} // namespace kolvenar
