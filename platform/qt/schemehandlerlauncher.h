// SPDX-License-Identifier: MIT
#pragma once

#include "platform/qt/desktopurlopener.h"
#include "platform/qt/urlopener.h"

#include <QString>
#include <memory>

namespace kolvenar {

class GioApps;

/// Hands links to the program registered for their scheme in the user's `mimeapps.list`
/// and the desktop entries, on any desktop or a bare window manager: through GIO, loaded
/// at the first hand-off; in a Flatpak or Snap sandbox through the desktop portal; and
/// with `xdg-open` only when neither is there. The text is passed unchanged, never
/// through a shell.
class SchemeHandlerLauncher final : public UrlOpener {
public:
    /// `ownExecutable`: the running program's path, to recognise Kolvenar as a handler.
    explicit SchemeHandlerLauncher(QString ownExecutable);
    ~SchemeHandlerLauncher() override;

    SchemeHandler handlerFor(const QString& link) override;
    void open(const QString& link) override;

private:
    enum class Route { Unchosen, Gio, Portal, XdgOpen };
    Route route();

    QString m_ownExecutable;
    Route m_route = Route::Unchosen;
    std::unique_ptr<GioApps> m_gio;
    DesktopUrlOpener m_xdgOpen;
};

} // namespace kolvenar
