// SPDX-License-Identifier: MIT
#pragma once

#include "controls/goldbutton/systemcolors.h"

#include <QImage>

namespace kolvenar {

/// A hidden picture holder of the button: the picture as assigned, and the
/// pixel copy that painting copies from: opaque, a picture with transparency
/// composited over the button's face, for state pictures possibly with the
/// mask colour replaced.
class PictureHolder final {
public:
    PictureHolder() = default;

    /// Takes `picture` as assigned; the pixel copy becomes the picture itself
    /// over `face` (a direct colour).
    void take(const QImage& picture, ColorValue face);
    /// The picture as assigned, never the masked copy.
    const QImage& picture() const { return m_picture; }
    /// The pixels painting copies from (RGB32, the picture's own size).
    const QImage& pixels() const { return m_pixels; }

    /// Whether the holder's picture holds an image.
    bool loaded() const { return !m_picture.isNull(); }
    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }

    /// Rebuilds the pixel copy from the picture over `face`, undoing any replacement.
    void resetPixels(ColorValue face);
    /// Sets every pixel of the copy that is exactly `mask` to `replacement`
    /// (both direct colours; an unresolved colour replaces nothing).
    void replaceColor(ColorValue mask, ColorValue replacement);

private:
    QImage m_picture;
    QImage m_pixels;
};

} // namespace kolvenar
