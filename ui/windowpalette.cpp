// SPDX-License-Identifier: MIT
#include "ui/windowpalette.h"

namespace kolvenar {

// Builds a fixed light palette from literal colours, setting the shared roles first and then
// overriding the disabled state.
QPalette WindowPalette()
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor face(240, 240, 240); // the classic 3-D face
    // The arguments go by position: window text, button, light, dark, mid, text, bright text,
    // base, window. Swapping two still compiles but recolours the controls.
    QPalette palette(black, face, white, QColor(160, 160, 160), QColor(200, 200, 200), black, white,
                     white, face);
    palette.setColor(QPalette::Shadow, QColor(105, 105, 105));
    palette.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    palette.setColor(QPalette::ButtonText, black);
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::Link, QColor(0, 0, 255));
    palette.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
    palette.setColor(QPalette::PlaceholderText, QColor(109, 109, 109));
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    palette.setColor(QPalette::ToolTipText, black);
    const QColor greyText(109, 109, 109);
    // setColor without a group writes to all groups, disabled included, so these overrides must
    // come after the ButtonText line above or the grey would be lost.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, greyText);
    // A disabled box takes the face colour, so it no longer looks like a white, editable one.
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

} // namespace kolvenar
