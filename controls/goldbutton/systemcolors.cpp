// SPDX-License-Identifier: MIT
#include "controls/goldbutton/systemcolors.h"

#include <QColor>
#include <QPalette>

#include <array>
#include <optional>

namespace kolvenar {

namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colours by index. Qt has no desktop colour, caption bars or menu
// bars of its own, so those take the nearest palette role; index 25 was never
// assigned and stays unresolved.
constexpr std::array<std::optional<PaletteEntry>, 31> kSystemColors{{
    PaletteEntry{QPalette::Active, QPalette::Midlight},          // 0 scroll bar
    PaletteEntry{QPalette::Active, QPalette::Dark},              // 1 desktop
    PaletteEntry{QPalette::Active, QPalette::Highlight},         // 2 active caption
    PaletteEntry{QPalette::Inactive, QPalette::Highlight},       // 3 inactive caption
    PaletteEntry{QPalette::Active, QPalette::Window},            // 4 menu
    PaletteEntry{QPalette::Active, QPalette::Base},              // 5 window
    PaletteEntry{QPalette::Active, QPalette::Shadow},            // 6 window frame
    PaletteEntry{QPalette::Active, QPalette::WindowText},        // 7 menu text
    PaletteEntry{QPalette::Active, QPalette::Text},              // 8 window text
    PaletteEntry{QPalette::Active, QPalette::HighlightedText},   // 9 caption text
    PaletteEntry{QPalette::Active, QPalette::Window},            // 10 active border
    PaletteEntry{QPalette::Inactive, QPalette::Window},          // 11 inactive border
    PaletteEntry{QPalette::Active, QPalette::Mid},               // 12 application workspace
    PaletteEntry{QPalette::Active, QPalette::Highlight},         // 13 highlight
    PaletteEntry{QPalette::Active, QPalette::HighlightedText},   // 14 highlighted text
    PaletteEntry{QPalette::Active, QPalette::Button},            // 15 button face
    PaletteEntry{QPalette::Active, QPalette::Dark},              // 16 button shadow
    PaletteEntry{QPalette::Disabled, QPalette::WindowText},      // 17 grey text
    PaletteEntry{QPalette::Active, QPalette::ButtonText},        // 18 button text
    PaletteEntry{QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    PaletteEntry{QPalette::Active, QPalette::Light},             // 20 button highlight
    PaletteEntry{QPalette::Active, QPalette::Shadow},            // 21 3D dark shadow
    PaletteEntry{QPalette::Active, QPalette::Midlight},          // 22 3D light
    PaletteEntry{QPalette::Active, QPalette::ToolTipText},       // 23 tooltip text
    PaletteEntry{QPalette::Active, QPalette::ToolTipBase},       // 24 tooltip background
    std::nullopt,                                                // 25 unassigned
    PaletteEntry{QPalette::Active, QPalette::Link},              // 26 hot-tracked item
    PaletteEntry{QPalette::Active, QPalette::Highlight},         // 27 active caption gradient
    PaletteEntry{QPalette::Inactive, QPalette::Highlight},       // 28 inactive caption gradient
    PaletteEntry{QPalette::Active, QPalette::Highlight},         // 29 menu highlight
    PaletteEntry{QPalette::Active, QPalette::Window},            // 30 menu bar
}};

ColorValue FromQColor(const QColor& color)
{
    return DirectColor(color.red(), color.green(), color.blue());
}

} // namespace

ColorValue TranslateColor(ColorValue value, const QPalette& palette)
{
    const auto bits = static_cast<quint32>(value);
    const quint32 kind = bits >> 24;
    if (kind == 0x00) {
        return value;
    }
    if (kind != 0x80 || (bits & 0x00FFFF00u) != 0) {
        return kInvalidColor;
    }
    const quint32 index = bits & 0xFFu;
    if (index >= kSystemColors.size() || !kSystemColors[index]) {
        return kInvalidColor;
    }
    const PaletteEntry& entry = *kSystemColors[index];
    return FromQColor(palette.color(entry.group, entry.role));
}

QRgb PixelFromColor(ColorValue direct)
{
    const auto bits = static_cast<quint32>(direct);
    return qRgb(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

ColorValue ColorFromPixel(QRgb pixel)
{
    return DirectColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

} // namespace kolvenar
