// SPDX-License-Identifier: MIT
#include "platform/qt/qtmousepointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace kolvenar {

// Shows and removes the wait cursor through Qt's stack of override cursors, counting its own
// entries in m_pushed. Both public calls go through apply, which changes the count only in the
// object's own thread.
QtMousePointer::QtMousePointer(QObject* parent) : QObject(parent) {}

QtMousePointer::~QtMousePointer()
{
    // The pointer must not stay an hourglass because its owner went away mid-request.
    while (m_pushed > 0) {
        QGuiApplication::restoreOverrideCursor();
        --m_pushed;
    }
}

void QtMousePointer::showHourglass()
{
    apply(true);
}

void QtMousePointer::showDefault()
{
    apply(false);
}

void QtMousePointer::apply(bool hourglass)
{
    if (QThread::currentThread() != thread()) {
        // With this as the context, a queued call is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, hourglass] { apply(hourglass); }, Qt::QueuedConnection);
        return;
    }
    if (hourglass) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Calls nest: two showHourglass and one showDefault leave m_pushed at 1 and the hourglass
        // up. At 0, showDefault does nothing, so a cursor set elsewhere stays.
        ++m_pushed;
    } else if (m_pushed > 0) {
        QGuiApplication::restoreOverrideCursor();
        --m_pushed;
    }
}

} // namespace kolvenar
