// SPDX-License-Identifier: MIT
#pragma once

#include "platform/qt/clipboard.h"

namespace kolvenar {

/// The application's QClipboard in its clipboard mode.
class QtClipboard final : public Clipboard {
public:
    QString text() const override;
    void clear() override;
    void setText(const QString& text) override;
};

} // namespace kolvenar
