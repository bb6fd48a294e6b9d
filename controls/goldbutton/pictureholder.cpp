// SPDX-License-Identifier: MIT
#include "controls/goldbutton/pictureholder.h"

namespace kolvenar {

void PictureHolder::take(const QImage& picture)
{
    m_picture = picture;
    resetPixels();
}

void PictureHolder::resetPixels()
{
    if (m_picture.isNull()) {
        m_pixels = QImage();
        return;
    }
    // A picture with transparency is flattened the way a plain pixel copy
    // would show it; RGB32 keeps every pixel comparable with a direct colour.
    m_pixels = m_picture.convertToFormat(QImage::Format_RGB32);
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
