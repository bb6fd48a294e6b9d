// SPDX-License-Identifier: MIT
#include "controls/goldbutton/goldbuttondescriptions.h"

#include <array>

namespace kolvenar {

namespace {

// Pairs each GoldButton property name with its designer text in a constant table, handed out as a
// read-only view. GoldButton::PropertyDescription searches it from the front and compares names
// exactly, so a name here must match its Q_PROPERTY spelling, and a second row with the same name
// would never be reached. The texts are read there as Latin-1, so they have to stay within that
// character set. The row count is part of the array type: an extra row without raising it does not
// compile, while a count that is too high leaves trailing rows with null pointers.
constexpr std::array<PropertyDescription, 21> kDescriptions{{
    {"Caption", "Returns/sets the text displayed in an object's title bar or below an object's "
                "icon."},
    {"Enabled", "Returns/sets a value that determines whether an object can respond to "
                "user-generated events."},
    {"Alignment", "Returns/sets the Gold Button control's caption alignment."},
    {"HoverColor", "Returns/sets the color of the Gold Button caption text when the mouse pointer "
                   "is over the control."},
    {"ForeColor", "Returns/sets the Gold Buttons foreground color which is used to display the "
                  "button caption."},
    {"DownColor", "Returns/sets the Gold Buttons foreground color which is used to display the "
                  "button caption when button is pressed."},
    {"SkinDisabledText", "Returns/sets a color of disabled text color if button is disabled. If "
                         "Style is bsSkin."},
    {"SkinHighlight", "Returns/sets a color of highlight color if button is disabled. If Style is "
                      "bsSkin."},
    {"Font", "Returns a Font object."},
    {"OnDown", "Returns/sets the edge of Gold Button when it's pressed."},
    {"OnUp", "Returns/sets the edge of Gold Button when it's unpressed."},
    {"OnHover", "Returns/sets the edge of Gold Button when it's hovered."},
    {"SkinPicture", "Returns/sets a skin picture. If style is bsSkin."},
    {"Picture", "Returns/sets a graphic to be displayed in a control."},
    {"PictureHover", "Returns/sets a graphic to be displayed in a control if it's hovered."},
    {"PictureDown", "Returns/sets a graphic to be displayed in a control if it's pressed."},
    {"PictureDisabled", "Returns/sets a graphic to be displayed in a control if it's disabled."},
    {"PictureBackColor", "Returns/sets a color in a button's picture to replace MaskColor. If "
                         "UseMask is set to True."},
    {"MaskColor", "Returns/sets a color in a buttons's picture to be a 'mask'. This color is used "
                  "to be replaced by PictureBackColor."},
    {"Style", "Returns/sets the appearance of Gold Button, whether bsNormal (standard button) or "
              "bsSkin (button with custom skin)."},
    {"UseMaskColor", "Returns/sets a value that determines whether the color assigned in the "
                     "MaskColor property is used as a 'mask'."},
}};

} // namespace

// Returns a view, not a copy. The table has static storage duration, so the span and the strings
// it leads to stay valid for the whole run and callers may keep them.
std::span<const PropertyDescription> GoldButtonPropertyDescriptions()
{
    return kDescriptions;
}

} // namespace kolvenar
