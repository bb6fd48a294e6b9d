// SPDX-License-Identifier: MIT
#include "controls/goldbutton/mainwindowbuttons.h"

#include "controls/goldbutton/systemcolors.h"

#include <QFont>

namespace kolvenar {

MemoryPropertyBag MainWindowButtonSettings(const QString& caption)
{
    MemoryPropertyBag bag;
    // SimSun at 9 pt. Its GB2312 character set (134) has no counterpart in
    // QFont: the font system picks a face with the Chinese glyphs by itself.
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    bag.set(QStringLiteral("Caption"), caption);
    bag.set(QStringLiteral("Alignment"), 2);
    bag.set(QStringLiteral("ForeColor"), SystemColor(kColorBtnText));
    bag.set(QStringLiteral("SkinDisabledText"), SystemColor(kColorBtnShadow));
    bag.set(QStringLiteral("SkinHighlight"), SystemColor(kColorBtnHighlight));
    bag.set(QStringLiteral("Font"), font);
    bag.set(QStringLiteral("OnHover"), 5);
    return bag;
}

} // namespace kolvenar
