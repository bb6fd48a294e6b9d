// SPDX-License-Identifier: MIT
// Which way the clipboard is watched on which desktop, decided before Qt starts.
#include "platform/wayland/clipboardroute.h"

#include <gtest/gtest.h>

namespace kolvenar::wayland {
namespace {

TEST(ClipboardRoute, EachDesktopGetsItsRoute)
{
    using R = ClipboardRoute;
    struct Row {
        const char* name;
        SessionFacts facts;
        bool dataControl;
        RouteChoice choice;
    };
    const Row rows[] = {
        {"X11", {false, true, ""}, false, {R::Qt, false, nullptr}},
        {"X11, the user's platform", {false, true, "xcb"}, false, {R::Qt, false, nullptr}},
        {"sway or KDE", {true, true, ""}, true, {R::DataControl, false, nullptr}},
        {"sway, the user's Wayland platform",
         {true, false, "wayland"},
         true,
         {R::DataControl, false, nullptr}},
        {"GNOME with XWayland", {true, true, ""}, false, {R::XWayland, true, nullptr}},
        {"GNOME, the user chose xcb", {true, true, "xcb"}, false, {R::XWayland, false, nullptr}},
        // XWayland is there: the user's own setting is named as the cause.
        {"GNOME, the user chose Wayland",
         {true, true, "wayland"},
         false,
         {R::FocusOnly, false, kUserWaylandNote}},
        {"no data control, no XWayland, the user chose Wayland",
         {true, false, "wayland"},
         false,
         {R::FocusOnly, false, kFocusOnlyNote}},
        {"no data control, no XWayland",
         {true, false, ""},
         false,
         {R::FocusOnly, false, kFocusOnlyNote}},
        {"no data control, offscreen",
         {true, true, "offscreen"},
         false,
         {R::FocusOnly, false, nullptr}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RouteChoice choice = ChooseClipboardRoute(row.facts, row.dataControl);
        EXPECT_EQ(choice.route, row.choice.route);
        EXPECT_EQ(choice.useXcb, row.choice.useXcb);
        EXPECT_STREQ(choice.note, row.choice.note);
    }
}

// Once Qt runs, the platform it took decides: the XWayland route ends on Qt's Wayland
// platform when the X server cannot be reached.
TEST(ClipboardRoute, ThePlatformInUseHasItsNote)
{
    using R = ClipboardRoute;
    struct Row {
        const char* name;
        RouteChoice choice;
        const char* platform;
        const char* note;
    };
    const Row rows[] = {
        {"XWayland", {R::XWayland, true, nullptr}, "xcb", nullptr},
        {"XWayland not reached", {R::XWayland, true, nullptr}, "wayland", kFocusOnlyNote},
        {"XWayland not reached, wayland-egl",
         {R::XWayland, true, nullptr},
         "wayland-egl",
         kFocusOnlyNote},
        {"the user's xcb;wayland, X not reached",
         {R::XWayland, false, nullptr},
         "wayland",
         kFocusOnlyNote},
        {"noted before Qt started", {R::FocusOnly, false, kFocusOnlyNote}, "wayland", nullptr},
        {"the user's setting noted", {R::FocusOnly, false, kUserWaylandNote}, "wayland", nullptr},
        {"offscreen", {R::FocusOnly, false, nullptr}, "offscreen", nullptr},
        {"data control", {R::DataControl, false, nullptr}, "wayland", nullptr},
        {"X11", {R::Qt, false, nullptr}, "xcb", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(NoteForPlatformInUse(row.choice, row.platform), row.note);
    }
}

} // namespace
} // namespace kolvenar::wayland
