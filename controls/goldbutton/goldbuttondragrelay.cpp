// SPDX-License-Identifier: MIT
// GoldButton's drag and drop: the host's drag events relayed as they come, and
// a drag started from the control.
#include "controls/goldbutton/goldbutton.h"

#include "controls/goldbutton/goldbuttonmimedata.h"
#include "controls/goldbutton/qtinputmasks.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPointer>

namespace kolvenar {

// Drag and drop: relayed as it comes, nothing of the control's own.

void GoldButton::RelayDragOver(QDropEvent* event, qint16 state)
{
    // Keeps the bits for copy (1), move (2) and link (4) and drops higher ones, such as the extra
    // bit of Qt::TargetMoveAction. A source that offers copy and move gives 1 + 2 = 3.
    qint32 effect = static_cast<qint32>(event->possibleActions().toInt()) & 7;
    qint16 button = ButtonMask(event->buttons());
    qint16 shift = ShiftMask(event->modifiers());
    const QPointF pos = event->position();
    // Kept for dragLeaveEvent, because a leave event carries no position.
    m_lastDragPos = pos;
    float x = static_cast<float>(pos.x());
    float y = static_cast<float>(pos.y());
    // A handler may delete the button. The guarded pointer then turns null, and the function
    // returns without touching a member again.
    const QPointer<GoldButton> alive(this);
    emit OLEDragOver(event->mimeData(), effect, button, shift, x, y, state);
    if (!alive) {
        return;
    }
    emit oleDragOver(effect, button, shift, x, y, state);
    if (!alive) {
        return;
    }
    // Accepting with nobody to take the drop would let a moving source delete its
    // data. Only OLEDragDrop hands the data over: its plain twin does not count.
    const bool takesDrops = isSignalConnected(QMetaMethod::fromSignal(&GoldButton::OLEDragDrop));
    // Handlers can write any value into `effect`; only actions the source offers count. If the
    // source offers copy (1) and a handler leaves move (2), the result is 0 and the event is
    // ignored.
    const qint32 chosen = effect & static_cast<qint32>(event->possibleActions().toInt());
    if (!takesDrops || chosen == 0) {
        event->ignore();
        return;
    }
    const auto proposed = static_cast<qint32>(event->proposedAction());
    // The proposed action wins if it is still among the chosen ones, otherwise the order is copy,
    // move, link. With copy proposed and 6 chosen, 6 & 1 is 0, so move is set.
    if (chosen & proposed) {
        event->setDropAction(event->proposedAction());
    } else {
        event->setDropAction(chosen & 1 ? Qt::CopyAction
                                        : (chosen & 2 ? Qt::MoveAction : Qt::LinkAction));
    }
    event->accept();
}

void GoldButton::dragEnterEvent(QDragEnterEvent* event)
{
    // State 0 stands for entering; dragMoveEvent passes 2, and dragLeaveEvent sends 1 itself.
    RelayDragOver(event, 0);
}

void GoldButton::dragMoveEvent(QDragMoveEvent* event)
{
    RelayDragOver(event, 2);
}

void GoldButton::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    qint32 effect = 0;
    qint16 button = ButtonMask(QGuiApplication::mouseButtons());
    qint16 shift = ShiftMask(QGuiApplication::keyboardModifiers());
    float x = static_cast<float>(m_lastDragPos.x());
    float y = static_cast<float>(m_lastDragPos.y());
    qint16 state = 1;
    const QPointer<GoldButton> alive(this);
    // There is no data on leaving, so OLEDragOver handlers must expect a null pointer when the
    // state is 1.
    emit OLEDragOver(nullptr, effect, button, shift, x, y, state);
    if (alive) {
        emit oleDragOver(effect, button, shift, x, y, state);
    }
}

void GoldButton::dropEvent(QDropEvent* event)
{
    // Starts from the single action set for this drop, not from the whole set on offer as
    // RelayDragOver does.
    qint32 effect = static_cast<qint32>(event->dropAction());
    qint16 button = ButtonMask(event->buttons());
    qint16 shift = ShiftMask(event->modifiers());
    const QPointF pos = event->position();
    float x = static_cast<float>(pos.x());
    float y = static_cast<float>(pos.y());
    const QPointer<GoldButton> alive(this);
    emit OLEDragDrop(event->mimeData(), effect, button, shift, x, y);
    if (alive) {
        emit oleDragDrop(effect, button, shift, x, y);
    }
    // From here on only the event and locals are used, so the drop is still answered if a handler
    // deleted the button.
    const qint32 chosen = effect & static_cast<qint32>(event->possibleActions().toInt());
    if (chosen == 0) {
        event->ignore();
        return;
    }
    event->setDropAction(chosen & 1 ? Qt::CopyAction
                                    : (chosen & 2 ? Qt::MoveAction : Qt::LinkAction));
    event->accept();
}

void GoldButton::OLEDrag()
{
    // Belongs to this function until setMimeData hands it to the QDrag, so the cancelled path has
    // to delete it.
    auto* data = new GoldButtonMimeData(this);
    qint32 allowed = 0;
    const QPointer<GoldButton> alive(this);
    emit OLEStartDrag(data, allowed);
    if (alive) {
        emit oleStartDrag(allowed);
    }
    // Masking comes before the test for 0, so a value with only other bits, such as 8, also
    // cancels the drag.
    allowed &= 7;
    if (!alive || allowed == 0) {
        delete data;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
        qint32 effect = static_cast<qint32>(action);
        bool defaultCursors = true;
        const QPointer<GoldButton> alive(this);
        emit OLEGiveFeedback(effect, defaultCursors);
        if (alive) {
            emit oleGiveFeedback(effect, defaultCursors);
        }
    });
    // Blocks until the drag ends while events keep being handled, so the button may be gone on
    // return and is checked again.
    const Qt::DropAction result = drag->exec(Qt::DropActions::fromInt(allowed));
    if (!alive) {
        return;
    }
    // Qt::IgnoreAction is 0, so a drag that no target accepted reports effect 0.
    qint32 effect = static_cast<qint32>(result);
    emit OLECompleteDrag(effect);
    if (alive) {
        emit oleCompleteDrag(effect);
    }
}

} // namespace kolvenar
