// SPDX-License-Identifier: MIT
#pragma once

#include "platform/messagebox.h"

#include <QPointer>
#include <QWidget>

namespace kolvenar {

/// Shows messages as QMessageBox, modal to the owner window (set once the window exists).
class QtMessageBoxService final : public MessageBoxService {
public:
    explicit QtMessageBoxService(QWidget* owner = nullptr);
    void setOwner(QWidget* owner);
    MessageAnswer show(const Message& message) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace kolvenar
