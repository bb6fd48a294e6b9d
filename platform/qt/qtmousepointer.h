// SPDX-License-Identifier: MIT
#pragma once

#include "platform/mousepointer.h"

#include <QObject>

namespace kolvenar {

/// The application's override cursor. Calls from another thread are queued to the
/// GUI thread in the order they were made.
class QtMousePointer final : public QObject, public MousePointer {
    Q_OBJECT
public:
    explicit QtMousePointer(QObject* parent = nullptr);
    ~QtMousePointer() override;

    void showHourglass() override;
    void showDefault() override;

private:
    void apply(bool hourglass);

    int m_pushed = 0; // override cursors this object has set and not yet removed
};

} // namespace kolvenar
