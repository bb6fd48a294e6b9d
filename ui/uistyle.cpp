// SPDX-License-Identifier: MIT
#include "ui/uistyle.h"

#include <QStringList>

namespace kolvenar {

// Converts twip measures, font wishes and packed colour numbers into the Qt values that widgets
// take.
QRect TwipsRect(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

QFont SongTi(double pointSize, bool bold, bool underline)
{
    // Qt tries the families in order, so the fall-backs count only where earlier names are
    // missing.
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QColor WindowColour(std::uint32_t value)
{
    // The top bit marks a system colour, so it is tested before the bytes are read as colour
    // channels.
    if (value & 0x80000000u)
        return value == 0x80000000u ? QColor(200, 200, 200) : QColor();
    // Red is the lowest byte: 0x00D77800 gives red 0, green 120, blue 215.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace kolvenar
