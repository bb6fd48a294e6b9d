// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace kolvenar {

/// The arguments of a mouse event as the control raises it: `button` the mask
/// of the buttons concerned (1 left, 2 right, 4 middle), `shift` the mask of
/// the modifier keys (1 Shift, 2 Ctrl, 4 Alt), x and y in pixels of the control.
struct MouseArgs {
    std::int16_t button = 0;
    std::int16_t shift = 0;
    float x = 0;
    float y = 0;
};

/// The three looks the mouse moves the button between; each is painted with
/// its own caption colour (normal `ForeColor`, pressed `DownColor`, hover `HoverColor`).
enum class ButtonLook { Normal, Pressed, Hover };

/// What the mouse states need from the control that owns them.
class MouseStatesHost {
public:
    virtual ~MouseStatesHost() = default;

    /// Sets the caption colour of `look`, then paints the look.
    virtual void PaintLook(ButtonLook look) = 0;

    /// Pointer capture of the control's own window.
    virtual bool HasCapture() const = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;

    /// Raise an event to the container. Each returns false when a handler
    /// destroyed the control: the states (part of it) are gone, nothing may follow.
    virtual bool RaiseClick() = 0;
    virtual bool RaiseMouseEnter() = 0;
    virtual bool RaiseMouseExit() = 0;
    /// The arguments go by reference: what a handler sets is what follows.
    virtual bool RaiseMouseDown(MouseArgs& args) = 0;
    virtual bool RaiseMouseMove(MouseArgs& args) = 0;
    virtual bool RaiseMouseUp(MouseArgs& args) = 0;
};

/// The button's mouse and enter/leave behaviour: the pressed and hover flags
/// and, per event, which look is painted, when the capture is taken or given
/// back and which events are raised in which order. `Click` comes only for a
/// left release strictly inside (0 < x < W, 0 < y < H) after a left press
/// that began on the control, with no other release and no focus loss between.
class MouseStates final {
public:
    explicit MouseStates(MouseStatesHost& host) : m_host(host) {}
    MouseStates(const MouseStates&) = delete;
    MouseStates& operator=(const MouseStates&) = delete;

    /// A button press. A left press (as the `MouseDown` handlers leave it) begins a click.
    void MouseDown(MouseArgs args);
    /// The second press of a double click: raises `MouseDown` and begins
    /// nothing, so that a double click clicks once, as a classic button does.
    void DoubleClickPress(MouseArgs args);
    /// A pointer move; `args.button` holds every button held down. While the
    /// control holds the capture, moves outside reach it with x, y beyond the
    /// control's `width` x `height`.
    void MouseMove(MouseArgs args, int width, int height);
    /// A button release.
    void MouseUp(MouseArgs args, int width, int height);
    /// The control lost the focus: any press ends without `Click`.
    void FocusLost();

    /// 1 while a left press that began on the control lasts, else 0.
    std::int16_t PressedFlag() const { return m_pressed; }
    /// -1 from the move that brings the pointer over the control until the
    /// move that takes it out, a release or a focus loss, else 0.
    std::int16_t HoverFlag() const { return m_hover; }

    /// 0 < x < W and 0 < y < H.
    static bool StrictlyInside(float x, float y, int width, int height);
    /// x < 0 or x > W or y < 0 or y > H: the edges themselves still count as over the control.
    static bool Outside(float x, float y, int width, int height);

private:
    MouseStatesHost& m_host;
    std::int16_t m_pressed = 0;
    std::int16_t m_hover = 0;
};

} // namespace kolvenar
