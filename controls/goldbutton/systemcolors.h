// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>
#include <QtGlobal>

class QPalette;
class QColor;

namespace kolvenar {

/// A colour value as the control stores it: 0x00BBGGRR is a direct colour,
/// 0x800000nn is system colour nn.
using ColorValue = qint32;

/// What an unresolvable colour becomes.
inline constexpr ColorValue kInvalidColor = -1;

/// System colour indexes that the control uses by name.
enum SystemColorIndex : int {
    kColorBtnFace = 15,
    kColorBtnShadow = 16,
    kColorBtnText = 18,
    kColorBtnHighlight = 20,
    kColor3dDkShadow = 21,
    kColor3dLight = 22,
};

/// The colour value naming system colour `index`.
constexpr ColorValue SystemColor(int index)
{
    return static_cast<ColorValue>(0x80000000u | static_cast<quint32>(index & 0xFF));
}

/// A direct colour from its red, green and blue components.
constexpr ColorValue DirectColor(int red, int green, int blue)
{
    return static_cast<ColorValue>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

/// Resolves a colour value to a direct colour: a system colour through the
/// system-colour table onto `palette`, a direct colour to itself, anything
/// else (an unknown system index, another top byte) to kInvalidColor.
ColorValue TranslateColor(ColorValue value, const QPalette& palette);

/// A direct colour (0x00BBGGRR) as the ARGB pixel value of an RGB32 image.
QRgb PixelFromColor(ColorValue direct);
/// An RGB32 pixel as a direct colour; the alpha byte is ignored.
ColorValue ColorFromPixel(QRgb pixel);

} // namespace kolvenar
