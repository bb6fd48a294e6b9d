// SPDX-License-Identifier: MIT
// The six drag-and-drop events: relayed from Qt's drag and drop as they come,
// with what the container's handler sets going back to Qt.
#include "goldbuttonfixture.h"

#include "controls/goldbutton/goldbuttonmimedata.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace kolvenar {
namespace {

using namespace kolvenar::testing;

// Sends hand-made Qt drag events straight to a button and checks both directions: what the
// connected handlers receive, and what their changes to the reference arguments do to the event.
// The drag-over test follows one drag through enter, move and leave, keeping the latest call in
// this record. The others cover a drop, which needs an accepted enter first, a drag started by the
// button itself, and data that is supplied when somebody reads it.
struct DragOverCall {
    const QMimeData* data = nullptr;
    // The -1 defaults match none of the values checked after the enter event, so a handler that
    // was not called shows up as a failure.
    qint32 effect = -1;
    qint16 button = -1;
    qint16 shift = -1;
    float x = -1;
    float y = -1;
    qint16 state = -1;
};

TEST(GoldButtonDrag, DragOverIsRelayedAndTheHandlersEffectDecides)
{
    // The last two rows are refused for different reasons: the handler sets effect 0, or it
    // chooses copy while no drop handler is connected.
    const struct {
        const char* name;
        bool takesDrops;  // a handler of OLEDragDrop is connected
        qint32 setEffect; // what the OLEDragOver handler sets, -1 to leave it
        bool accepted;
        // In an accepted row IgnoreAction is a marker: the check then expects the event's own
        // proposed action.
        Qt::DropAction action;
    } cases[] = {
        {"copy chosen", true, 1, true, Qt::CopyAction},
        {"move chosen", true, 2, true, Qt::MoveAction},
        {"none chosen", true, 0, false, Qt::IgnoreAction},
        {"left as offered: the proposed action", true, -1, true, Qt::IgnoreAction},
        {"nobody takes the drop", false, 1, false, Qt::IgnoreAction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonHost host;
        GoldButton& button = host.button();
        DragOverCall call;
        QObject::connect(&button, &GoldButton::OLEDragOver,
                         [&](const QMimeData* data, qint32& effect, qint16& b, qint16& shift,
                             float& x, float& y, qint16& state) {
                             // Recorded before the effect is changed, so the record holds what was
                             // offered, not what the row sets.
                             call = {data, effect, b, shift, x, y, state};
                             if (c.setEffect >= 0) {
                                 effect = c.setEffect;
                             }
                         });
        if (c.takesDrops) {
            // The body is empty because the connection alone makes the difference between the
            // rows.
            QObject::connect(&button, &GoldButton::OLEDragDrop,
                             [](const QMimeData*, qint32&, qint16&, qint16&, float&, float&) {});
        }
        QMimeData data;
        data.setText(QStringLiteral("thunder://QUFodHRwOi8vYS9aWg=="));
        QDragEnterEvent enter(QPoint(30, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::ControlModifier);
        // sendEvent returns after the event has been handled, so the record can be read straight
        // away.
        QApplication::sendEvent(&button, &enter);
        EXPECT_EQ(call.data, &data);
        // Both copy (1) and move (2) are offered, so the handler sees 3.
        EXPECT_EQ(call.effect, 1 | 2);
        EXPECT_EQ(call.button, 1);
        EXPECT_EQ(call.shift, 2);
        EXPECT_FLOAT_EQ(call.x, 30);
        EXPECT_FLOAT_EQ(call.y, 6);
        EXPECT_EQ(call.state, 0); // entering
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        if (!c.accepted) {
            continue; // Qt sends no more of this drag to the button
        }
        EXPECT_EQ(enter.dropAction(),
                  c.action == Qt::IgnoreAction ? enter.proposedAction() : c.action);

        // A position different from the enter's, so that the leave check below can tell which of
        // the two was kept.
        QDragMoveEvent over(QPoint(31, 7), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            {});
        QApplication::sendEvent(&button, &over);
        EXPECT_EQ(call.state, 2); // over

        QDragLeaveEvent leave;
        QApplication::sendEvent(&button, &leave);
        EXPECT_EQ(call.state, 1); // leaving
        EXPECT_EQ(call.data, nullptr);
        // A leave event carries no position. The whole record is replaced on each call, so 31 is
        // the x of the last move, passed on again by the button.
        EXPECT_FLOAT_EQ(call.x, 31);
    }
}

TEST(GoldButtonDrag, DropIsRelayedWithTheDataAndTheChosenEffect)
{
    ButtonHost host;
    GoldButton& button = host.button();
    QString dropped;
    QObject::connect(&button, &GoldButton::OLEDragDrop,
                     [&](const QMimeData* data, qint32& effect, qint16&, qint16&, float&, float&) {
                         // The text is copied out inside the handler, while the event's data is at
                         // hand.
                         dropped = data->text();
                         effect = 1;
                     });
    QMimeData data;
    data.setText(QStringLiteral("flashget://W0ZMQVNIR0VUXQ==&abc"));
    // Qt delivers a drop only where the drag's enter was accepted.
    QDragEnterEvent enter(QPoint(10, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          {});
    // No OLEDragOver handler is connected here; having a drop handler is enough for the enter to
    // be accepted.
    QApplication::sendEvent(&button, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&button, &drop);
    EXPECT_EQ(dropped, data.text());
    EXPECT_TRUE(drop.isAccepted());
    // The handler's effect 1 comes back as CopyAction, although move was offered too.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
}

TEST(GoldButtonDrag, StartDragWithoutAllowedEffectsStartsNothing)
{
    ButtonHost host;
    GoldButton& button = host.button();
    QMimeData* started = nullptr;
    // The handler leaves the allowed effects at the 0 it was given, and with none allowed OLEDrag
    // returns without a drag having been completed.
    QObject::connect(&button, &GoldButton::OLEStartDrag, [&](QMimeData* data, qint32& allowed) {
        started = data;
        EXPECT_EQ(allowed, 0);
    });
    int completed = 0;
    QObject::connect(&button, &GoldButton::OLECompleteDrag, [&](qint32&) { ++completed; });
    button.OLEDrag();
    // Shows that the handler did run, so the zero count below is not merely the result of OLEDrag
    // doing nothing at all.
    EXPECT_NE(started, nullptr);
    EXPECT_EQ(completed, 0);
}

TEST(GoldButtonDrag, PostponedDataIsAskedForThroughSetData)
{
    ButtonHost host;
    GoldButton& button = host.button();
    qint16 askedFormat = 0;
    // The handler fills the object it is handed, and the read that caused the request then returns
    // that text.
    QObject::connect(&button, &GoldButton::OLESetData, [&](QMimeData* data, qint16& format) {
        askedFormat = format;
        data->setText(QStringLiteral("qqdl://aHR0cDovL2EvYg=="));
    });
    GoldButtonMimeData data(&button);
    data.setData(QStringLiteral("text/plain"), QByteArray()); // declared, not yet supplied
    // This read triggers the request: text() finds the declared format without content, and the
    // button emits OLESetData before the call returns.
    EXPECT_EQ(data.text(), QStringLiteral("qqdl://aHR0cDovL2EvYg=="));
    // askedFormat starts at 0, which is also the number for an unknown type, so 1 shows both that
    // the handler ran and that plain text was recognised.
    EXPECT_EQ(askedFormat, 1);
    EXPECT_EQ(GoldButtonMimeData::DataFormatFor(QStringLiteral("text/uri-list")), 15);
    EXPECT_EQ(GoldButtonMimeData::DataFormatFor(QStringLiteral("application/x-unknown")), 0);
}

} // namespace
} // namespace kolvenar
