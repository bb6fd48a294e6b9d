// SPDX-License-Identifier: MIT
#pragma once

#include "platform/desktop/schemehandler.h"

#include <QString>

namespace kolvenar {

/// Hands a link to whatever the desktop has registered for its scheme. Nothing comes back.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// What the desktop has registered for the scheme of `link`.
    virtual SchemeHandler handlerFor(const QString& link) = 0;
    /// Hands `link`, unchanged, to the program registered for its scheme.
    virtual void open(const QString& link) = 0;
};

} // namespace kolvenar
