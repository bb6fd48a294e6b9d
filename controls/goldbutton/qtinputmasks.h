// SPDX-License-Identifier: MIT
#pragma once

#include <Qt>
#include <QtGlobal>

namespace kolvenar {

/// Qt's buttons as the events' `Button` mask: 1 left, 2 right, 4 middle.
inline qint16 ButtonMask(Qt::MouseButtons buttons)
{
    qint16 mask = 0;
    if (buttons & Qt::LeftButton) {
        mask |= 1;
    }
    if (buttons & Qt::RightButton) {
        mask |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        mask |= 4;
    }
    return mask;
}

/// Qt's modifiers as the events' `Shift` mask: 1 Shift, 2 Ctrl, 4 Alt.
inline qint16 ShiftMask(Qt::KeyboardModifiers modifiers)
{
    qint16 mask = 0;
    if (modifiers & Qt::ShiftModifier) {
        mask |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        mask |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        mask |= 4;
    }
    return mask;
}

} // namespace kolvenar
