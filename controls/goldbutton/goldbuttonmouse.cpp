// SPDX-License-Identifier: MIT
// GoldButton's Qt mouse, focus and key events, handed to its mouse states, and
// what the states ask of the control: looks, capture, raised events.
#include "controls/goldbutton/goldbutton.h"

#include "controls/goldbutton/qtinputmasks.h"

#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace kolvenar {

// What the mouse states ask of the control.

void GoldButton::PaintLook(ButtonLook look)
{
    switch (look) {
    case ButtonLook::Normal:
        SetCaptionColor(m_foreColor);
        DrawButton(false, false);
        break;
    case ButtonLook::Pressed:
        SetCaptionColor(m_downColor);
        DrawButton(true, false);
        break;
    case ButtonLook::Hover:
        SetCaptionColor(m_hoverColor);
        DrawButton(false, true);
        break;
    }
}

void GoldButton::SetCapture()
{
    // Qt's implicit grab delivers the moves of a press wherever the pointer goes;
    // without a press the leave event stands in for the first move outside.
    m_captured = true;
}

void GoldButton::ReleaseCapture()
{
    m_captured = false;
}

bool GoldButton::RaiseClick()
{
    const QPointer<GoldButton> alive(this);
    emit Click();
    return !alive.isNull();
}

bool GoldButton::RaiseMouseEnter()
{
    const QPointer<GoldButton> alive(this);
    emit MouseEnter();
    return !alive.isNull();
}

bool GoldButton::RaiseMouseExit()
{
    const QPointer<GoldButton> alive(this);
    emit MouseExit();
    return !alive.isNull();
}

namespace {

/// Raises a mouse event by reference, then its plain twin with the values its handlers
/// left, unless a handler deleted the button. Returns whether the button is still alive.
template <typename ByReference, typename Plain>
bool RaiseWithTwin(GoldButton& button, ByReference byReference, Plain plain, MouseArgs& args)
{
    const QPointer<GoldButton> alive(&button);
    (button.*byReference)(args.button, args.shift, args.x, args.y);
    if (alive)
        (button.*plain)(args.button, args.shift, args.x, args.y);
    return !alive.isNull();
}

} // namespace

bool GoldButton::RaiseMouseDown(MouseArgs& args)
{
    return RaiseWithTwin(*this, &GoldButton::MouseDown, &GoldButton::mouseDown, args);
}

bool GoldButton::RaiseMouseMove(MouseArgs& args)
{
    return RaiseWithTwin(*this, &GoldButton::MouseMove, &GoldButton::mouseMove, args);
}

bool GoldButton::RaiseMouseUp(MouseArgs& args)
{
    return RaiseWithTwin(*this, &GoldButton::MouseUp, &GoldButton::mouseUp, args);
}

// Qt's events, in pixels of the control.

namespace {

MouseArgs ArgsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPointF& pos)
{
    return {ButtonMask(buttons), ShiftMask(modifiers), static_cast<float>(pos.x()),
            static_cast<float>(pos.y())};
}

} // namespace

void GoldButton::mousePressEvent(QMouseEvent* event)
{
    m_states.MouseDown(ArgsOf(event->button(), event->modifiers(), event->position()));
}

void GoldButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_states.DoubleClickPress(ArgsOf(event->button(), event->modifiers(), event->position()));
}

void GoldButton::mouseMoveEvent(QMouseEvent* event)
{
    m_states.MouseMove(ArgsOf(event->buttons(), event->modifiers(), event->position()),
                       m_surface.width(), m_surface.height());
}

void GoldButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_states.MouseUp(ArgsOf(event->button(), event->modifiers(), event->position()),
                     m_surface.width(), m_surface.height());
}

void GoldButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!HasCapture()) {
        return;
    }
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (ButtonMask(buttons) == 1) {
        return; // a press in progress: Qt's grab reports its moves itself
    }
    // The move that took the pointer out. No later move reaches the control, so
    // a position that is not outside by the table (x = W or y = H, which Qt
    // already counts as outside, or a stale one still inside) is reported one
    // pixel beyond the edge it crossed, else just outside the top left corner.
    QPointF pos = mapFromGlobal(QCursor::pos());
    if (!MouseStates::Outside(static_cast<float>(pos.x()), static_cast<float>(pos.y()),
                              m_surface.width(), m_surface.height())) {
        if (pos.x() >= width()) {
            pos.setX(width() + 1);
        } else if (pos.y() >= height()) {
            pos.setY(height() + 1);
        } else {
            pos = QPointF(-1, -1);
        }
    }
    m_states.MouseMove(ArgsOf(buttons, QGuiApplication::keyboardModifiers(), pos),
                       m_surface.width(), m_surface.height());
}

void GoldButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_states.FocusLost();
}

void GoldButton::keyPressEvent(QKeyEvent* event)
{
    // No key clicks the button; keys go on to the container.
    event->ignore();
}

void GoldButton::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}

} // namespace kolvenar
