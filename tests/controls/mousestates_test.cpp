// SPDX-License-Identifier: MIT
// The button's mouse states without Qt: each row is a script of events and
// the looks, capture changes and raised events it yields, in order.
#include "controls/goldbutton/mousestates.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kolvenar {
namespace {

// Drives the mouse states with short text scripts and compares one log string with the expected
// one, so the order of callbacks counts as well as their number. RunScript turns script words into
// calls on MouseStates, which answers through RecordingHost, and the host logs the looks, capture
// changes and raised events. The capture lives in the host and the states ask for it there, so it
// carries over from one event to the next. Each case builds a new host and new states, the host
// first because the states call into it.
constexpr int kWidth = 81;
constexpr int kHeight = 17;

/// Records what the states ask for. `stopAt` names an event whose handler
/// destroys the control; `downBecomes` is what a MouseDown handler writes
/// into `Button` (0: leaves it alone).
class RecordingHost final : public MouseStatesHost {
public:
    std::string log;
    // Compared with the whole entry including the button number, so Down1 stops at a left press
    // and a bare Down would stop nothing. Left empty, it matches no event.
    std::string stopAt;
    std::int16_t downBecomes = 0;
    bool captured = false;

    void PaintLook(ButtonLook look) override
    {
        add(look == ButtonLook::Normal    ? "normal"
            : look == ButtonLook::Pressed ? "pressed"
                                          : "hover");
    }
    bool HasCapture() const override { return captured; }
    // Only a change is logged, so +cap in an expected log means the capture was free before. A
    // repeated request leaves no trace.
    void SetCapture() override
    {
        if (!captured) {
            add("+cap");
        }
        captured = true;
    }
    void ReleaseCapture() override
    {
        if (captured) {
            add("-cap");
        }
        captured = false;
    }
    bool RaiseClick() override { return raise("Click"); }
    bool RaiseMouseEnter() override { return raise("Enter"); }
    bool RaiseMouseExit() override { return raise("Exit"); }
    bool RaiseMouseDown(MouseArgs& args) override
    {
        // Logged before downBecomes is applied, so the log shows the button that was pressed: a
        // press of 1 turned into 2 still reads Down1. The write below goes through the reference
        // and so reaches the states.
        const bool alive = raise("Down" + std::to_string(args.button));
        if (downBecomes != 0) {
            args.button = downBecomes;
        }
        return alive;
    }
    bool RaiseMouseMove(MouseArgs& args) override
    {
        return raise("Move" + std::to_string(args.button));
    }
    bool RaiseMouseUp(MouseArgs& args) override
    {
        return raise("Up" + std::to_string(args.button));
    }

private:
    void add(const std::string& entry) { log += (log.empty() ? "" : " ") + entry; }
    bool raise(const std::string& event)
    {
        add(event);
        // False tells the states that the control is gone and that they must not call the host
        // again; the event itself is already in the log.
        return event != stopAt;
    }
};

// Script words: "d B x y" press, "D B x y" the second press of a double click, "m B x y" move, "u B
// x y" release (B is the button mask: pressed or released button for d and u, held buttons for m),
// "f" focus lost, "|" marks the end of a step in the log.
void RunScript(MouseStates& states, RecordingHost& host, const std::string& script)
{
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        if (word == "f") {
            states.FocusLost();
            continue;
        }
        if (word == "|") {
            host.log += " |";
            continue;
        }
        int button = 0;
        float x = 0, y = 0;
        words >> button >> x >> y;
        const MouseArgs args{static_cast<std::int16_t>(button), 0, x, y};
        if (word == "d") {
            states.MouseDown(args);
        } else if (word == "D") {
            states.DoubleClickPress(args);
        } else if (word == "m") {
            states.MouseMove(args, kWidth, kHeight);
        } else if (word == "u") {
            states.MouseUp(args, kWidth, kHeight);
        }
        // The empty check is needed because every string ends with the empty string, which would
        // end a script after its first mouse event. If the states logged anything after the
        // stopping event, the log would no longer end with it, the script would run on and the
        // comparison would fail.
        if (!host.stopAt.empty() && host.log.ends_with(host.stopAt)) {
            return; // the control is gone: no further event can reach it
        }
    }
}

struct StatesCase {
    const char* name;
    const char* script;
    const char* log;
    // The flags expected once the script has ended: in these rows pressed is 1 while a left press
    // is still held, and hover is -1 while the mouse rests over the control after Enter.
    std::int16_t pressed = 0;
    std::int16_t hover = 0;
};

// A release clicks only strictly inside, with x between 0 and 81 and y between 0 and 17, edges
// excluded: 0.5, 16.5 clicks and x = 81 does not. A move at x = 81 or y = 17 still counts as over
// the control. A click clears the hover flag but keeps the capture, so the next move inside logs
// Enter without +cap, and a move straight out still logs -cap and Exit.
const StatesCase kCases[] = {
    {"press, move and release inside", "m 0 40 8 | d 1 40 8 | m 1 41 9 | u 1 41 9",
     "+cap Enter hover Move0 | Down1 pressed | pressed Move1 | normal Click normal Up1"},
    {"the first move of a press takes the capture", "d 1 40 8 m 1 41 9 m 1 42 9",
     "Down1 pressed +cap pressed pressed Move1 pressed Move1", 1, 0},
    {"release at x = 0", "d 1 40 8 u 1 0 8", "Down1 pressed normal normal Up1"},
    {"release at x = W", "d 1 40 8 u 1 81 8", "Down1 pressed normal normal Up1"},
    {"release at y = 0", "d 1 40 8 u 1 40 0", "Down1 pressed normal normal Up1"},
    {"release at y = H", "d 1 40 8 u 1 40 17", "Down1 pressed normal normal Up1"},
    {"release just inside the corner", "d 1 40 8 u 1 0.5 16.5",
     "Down1 pressed normal Click normal Up1"},
    {"leaving and coming back while pressed", "d 1 40 8 | m 1 -10 8 | m 1 40 8 | u 1 90 8",
     "Down1 pressed | +cap pressed hover Move1 | pressed Move1 | normal normal Up1"},
    {"x = W without a button is still over the control", "m 0 81 8 | m 0 81.5 8",
     "+cap Enter hover Move0 | -cap Exit normal Move0", 0, 0},
    {"y = H without a button is still over the control", "m 0 40 17", "+cap Enter hover Move0", 0,
     -1},
    {"moving in raises MouseEnter once", "m 0 40 8 | m 0 41 8 | m 0 42 8",
     "+cap Enter hover Move0 | Move0 | Move0", 0, -1},
    {"moving out raises MouseExit and gives the capture back", "m 0 40 8 | m 0 -1 8",
     "+cap Enter hover Move0 | -cap Exit normal Move0"},
    {"moves outside with the right button held exit once",
     "m 0 40 8 | d 2 40 8 | m 2 90 8 | m 2 95 8 | m 2 -3 30 | u 2 -3 30",
     "+cap Enter hover Move0 | Down2 | -cap Exit normal Move2 | Move2 | Move2 | normal Up2"},
    {"a right press outside the control exits nothing", "d 2 -5 8 | m 2 -6 8 | u 2 -6 8",
     "Down2 | Move2 | normal Up2"},
    {"a move straight out after a click exits once",
     "m 0 40 8 d 1 40 8 u 1 40 8 | m 0 90 8 | m 0 91 8",
     "+cap Enter hover Move0 Down1 pressed normal Click normal Up1 | -cap Exit normal Move0 | "
     "Move0"},
    {"a double click clicks once", "d 1 40 8 u 1 40 8 | D 1 40 8 | m 1 41 8 | u 1 40 8",
     "Down1 pressed normal Click normal Up1 | Down1 | Move1 | normal Up1"},
    {"a press after a double click clicks again",
     "d 1 40 8 u 1 40 8 D 1 40 8 u 1 40 8 | d 1 40 8 u 1 40 8",
     "Down1 pressed normal Click normal Up1 Down1 normal Up1 | Down1 pressed normal Click normal "
     "Up1"},
    {"a right release while the left is held ends the press",
     "d 1 40 8 | d 2 40 8 | u 2 40 8 | u 1 40 8",
     "Down1 pressed | Down2 | normal Up2 | normal Up1"},
    {"losing the focus during a press ends it", "d 1 40 8 | f | u 1 40 8",
     "Down1 pressed | normal | normal Up1"},
    {"after a click the next move enters again", "m 0 40 8 d 1 40 8 u 1 40 8 | m 0 41 8",
     "+cap Enter hover Move0 Down1 pressed normal Click normal Up1 | Enter hover Move0", 0, -1},
    {"a middle press keeps the hover look", "m 0 40 8 | d 4 40 8 | u 4 40 8",
     "+cap Enter hover Move0 | Down4 | normal Up4"},
    {"left held from a press elsewhere only moves", "m 1 40 8 | u 1 40 8", "Move1 | normal Up1"},
    {"left and right held count as another button", "m 3 40 8", "+cap Enter hover Move3", 0, -1},
};

TEST(MouseStates, EventScripts)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        MouseStates states(host);
        RunScript(states, host, c.script);
        EXPECT_EQ(host.log, c.log);
        EXPECT_EQ(states.PressedFlag(), c.pressed);
        EXPECT_EQ(states.HoverFlag(), c.hover);
    }
}

// The button counts as the handler leaves it. With 1 turned into 2 no pressed look follows and the
// release gives no Click; with 2 turned into 1 the press acts like a left one.
TEST(MouseStates, WhatTheMouseDownHandlerSetsDecides)
{
    const struct {
        const char* name;
        std::int16_t pressed;
        std::int16_t becomes;
        const char* log;
    } cases[] = {
        {"a left press turned right begins nothing", 1, 2, "Down1 normal Up1"},
        {"a right press turned left begins a click", 2, 1, "Down2 pressed normal Click normal Up1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        host.downBecomes = c.becomes;
        MouseStates states(host);
        states.MouseDown({c.pressed, 0, 40, 8});
        // The release is the left button well inside in both rows, so only the handler's change
        // decides about the click.
        states.MouseUp({1, 0, 40, 8}, kWidth, kHeight);
        EXPECT_EQ(host.log, c.log);
    }
}

TEST(MouseStates, NothingFollowsAHandlerThatDestroysTheControl)
{
    const struct {
        const char* stopAt;
        const char* log;
    } cases[] = {
        {"Enter", "+cap Enter"},
        {"Down1", "+cap Enter hover Move0 Down1"},
        {"Click", "+cap Enter hover Move0 Down1 pressed normal Click"},
        {"Exit", "+cap Enter hover Move0 Down1 pressed normal Click normal Up1 Enter hover Move0 "
                 "-cap Exit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        RecordingHost host;
        host.stopAt = c.stopAt;
        MouseStates states(host);
        // One script reaches Enter, Down1, Click and, after a second Enter, Exit; each expected
        // log is this run cut off right after the named event. The row for Enter ends at the first
        // one, before the hover look is painted.
        RunScript(states, host, "m 0 40 8 d 1 40 8 u 1 40 8 m 0 41 8 m 0 -5 8");
        EXPECT_EQ(host.log, c.log);
    }
}

} // namespace
} // namespace kolvenar
