// SPDX-License-Identifier: MIT
// Which way the clipboard is watched on which desktop, decided before Qt starts.
#include "platform/wayland/clipboardroute.h"

#include <gtest/gtest.h>

namespace kolvenar::wayland {
namespace {

// Feeds ChooseClipboardRoute a table of session facts, plus whether data control is available, and
// compares the route and both flags it returns.
TEST(ClipboardRoute, EachDesktopGetsItsRoute)
{
    using R = ClipboardRoute;
    struct Row {
        const char* name;
        SessionFacts facts;
        bool dataControl;
        RouteChoice choice;
    };
    // Data control decides the route in both rows that have it, whatever platform the user named.
    // Without it, the XWayland route needs XWayland and no user choice against it; useXcb is set
    // only where the user named no platform. The focus-only rows set the note, except for
    // offscreen.
    const Row rows[] = {
        {"X11", {false, true, ""}, false, {R::Qt, false, false}},
        {"X11, the user's platform", {false, true, "xcb"}, false, {R::Qt, false, false}},
        {"sway or KDE", {true, true, ""}, true, {R::DataControl, false, false}},
        {"sway, the user's Wayland platform",
         {true, false, "wayland"},
         true,
         {R::DataControl, false, false}},
        {"GNOME with XWayland", {true, true, ""}, false, {R::XWayland, true, false}},
        {"GNOME, the user chose xcb", {true, true, "xcb"}, false, {R::XWayland, false, false}},
        {"GNOME, the user chose Wayland",
         {true, true, "wayland"},
         false,
         {R::FocusOnly, false, true}},
        {"no data control, no XWayland", {true, false, ""}, false, {R::FocusOnly, false, true}},
        {"no data control, offscreen",
         {true, true, "offscreen"},
         false,
         {R::FocusOnly, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RouteChoice choice = ChooseClipboardRoute(row.facts, row.dataControl);
        // The fields are compared one by one, so a failure shows which part of the choice differs.
        EXPECT_EQ(choice.route, row.choice.route);
        EXPECT_EQ(choice.useXcb, row.choice.useXcb);
        EXPECT_EQ(choice.noteFocusOnly, row.choice.noteFocusOnly);
    }
}

} // namespace
} // namespace kolvenar::wayland
