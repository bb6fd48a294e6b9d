// SPDX-License-Identifier: MIT
#include "controls/goldbutton/mousestates.h"

namespace kolvenar {

namespace {

// Decides from presses, moves, releases and focus loss which look the button shows and which
// events it raises. m_pressed marks a left press in progress and m_hover a pointer that has
// entered; with the host's capture they select what a move or release does. A raise call that
// returns false means a handler deleted the button, and from then on neither the host nor a member
// is touched.
constexpr std::int16_t kLeftAlone = 1;

} // namespace

// The border belongs to neither test: x = 0 or x = width is not inside and not outside. A release
// there does not click, and a hover move there is no exit.
bool MouseStates::StrictlyInside(float x, float y, int width, int height)
{
    return x > 0 && x < static_cast<float>(width) && y > 0 && y < static_cast<float>(height);
}

bool MouseStates::Outside(float x, float y, int width, int height)
{
    return x < 0 || x > static_cast<float>(width) || y < 0 || y > static_cast<float>(height);
}

void MouseStates::MouseDown(MouseArgs args)
{
    if (!m_host.RaiseMouseDown(args)) {
        return;
    }
    if (args.button == kLeftAlone) {
        m_host.PaintLook(ButtonLook::Pressed);
        m_pressed = 1;
    }
}

void MouseStates::DoubleClickPress(MouseArgs args)
{
    // Sets no pressed flag and paints no look, so the release that follows finds m_pressed at 0
    // and raises no second click.
    m_host.RaiseMouseDown(args);
}

void MouseStates::MouseMove(MouseArgs args, int width, int height)
{
    if (args.button == kLeftAlone) {
        // A left-button move counts only if the press began on this button; dragging in from
        // elsewhere changes no look.
        if (m_pressed == 1) {
            if (!m_host.HasCapture()) {
                m_host.SetCapture();
                m_host.PaintLook(ButtonLook::Pressed);
            }
            m_host.PaintLook(StrictlyInside(args.x, args.y, width, height) ? ButtonLook::Pressed
                                                                           : ButtonLook::Hover);
        }
    } else if (Outside(args.x, args.y, width, height)) {
        // Only the move that takes the pointer out is an exit. Later moves
        // outside (Qt keeps reporting them while a button is held) find neither
        // the hover flag nor the capture and raise nothing but MouseMove.
        const bool wasOver = m_hover != 0 || m_host.HasCapture();
        // Flag and capture are cleared before the exit event, so its handler already finds the
        // hover ended.
        m_hover = 0;
        m_host.ReleaseCapture();
        if (wasOver) {
            if (!m_host.RaiseMouseExit()) {
                return;
            }
            m_host.PaintLook(ButtonLook::Normal);
        }
    } else if (m_hover == 0) {
        m_hover = -1;
        m_host.SetCapture();
        if (!m_host.RaiseMouseEnter()) {
            return;
        }
        m_host.PaintLook(ButtonLook::Hover);
    }
    m_host.RaiseMouseMove(args);
}

void MouseStates::MouseUp(MouseArgs args, int width, int height)
{
    if (args.button == kLeftAlone && m_pressed == 1) {
        if (StrictlyInside(args.x, args.y, width, height)) {
            m_hover = 0;
            m_host.PaintLook(ButtonLook::Normal);
            if (!m_host.RaiseClick()) {
                return;
            }
            m_pressed = 0;
        } else {
            m_host.PaintLook(ButtonLook::Normal);
            m_pressed = 0;
            m_hover = 0;
        }
    }
    // The common end of every release.
    m_host.PaintLook(ButtonLook::Normal);
    m_pressed = 0;
    m_hover = 0;
    m_host.RaiseMouseUp(args);
}

void MouseStates::FocusLost()
{
    // Ends a press without a click: a release arriving later finds m_pressed at 0.
    m_host.PaintLook(ButtonLook::Normal);
    m_hover = 0;
    m_pressed = 0;
}

} // namespace kolvenar
