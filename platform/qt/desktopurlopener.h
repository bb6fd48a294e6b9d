// SPDX-License-Identifier: MIT
#pragma once

#include "platform/qt/urlopener.h"

namespace kolvenar {

/// The freedesktop URL opener: starts `xdg-open` (found on PATH) with the link as its
/// one argument, exactly as given. No shell is involved.
class DesktopUrlOpener final : public UrlOpener {
public:
    /// `xdg-open` reports nothing back: any text naming a scheme may have a handler.
    SchemeHandler handlerFor(const QString& link) override;
    void open(const QString& link) override;
};

} // namespace kolvenar
