// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace kolvenar {

/// Hands a link to whatever the desktop has registered for its scheme. Nothing comes back.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QString& link) = 0;
};

} // namespace kolvenar
