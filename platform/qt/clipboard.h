// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace kolvenar {

/// The desktop's clipboard (not the X selection), as the window uses it.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    /// The clipboard's text, or the empty text when it holds none.
    virtual QString text() const = 0;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
};

} // namespace kolvenar
