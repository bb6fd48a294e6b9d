// SPDX-License-Identifier: MIT
#include "platform/qt/schemehandlerlauncher.h"

#include "platform/desktop/ownhandler.h"
#include "platform/desktop/urischeme.h"
#include "platform/desktop/gioapps.h"
#include "platform/qt/portaluriopener.h"

#include <QFile>

namespace kolvenar {

namespace {

// Finds the scheme of a link and sends the link on through GIO, the desktop portal or `xdg-open`.
// route() settles on one of them at the first link with a scheme, and handlerFor() and open() both
// follow that choice. Only GIO can name the handler beforehand.
bool InSandbox()
{
    return QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

std::string SchemeOf(const QString& link)
{
    const QStringView view(link);
    return UriScheme(std::u16string_view(view.utf16(), static_cast<size_t>(view.size())));
}

} // namespace

SchemeHandlerLauncher::SchemeHandlerLauncher(QString ownExecutable)
    : m_ownExecutable(std::move(ownExecutable))
{
}

SchemeHandlerLauncher::~SchemeHandlerLauncher() = default;

// The order matters: the portal goes first only inside a sandbox, otherwise it is asked after GIO
// fails to open. Route::Gio is set only with a non-null m_gio, which is why the callers
// dereference it unchecked.
SchemeHandlerLauncher::Route SchemeHandlerLauncher::route()
{
    // The choice lasts as long as this object, so a portal appearing later changes nothing.
    if (m_route != Route::Unchosen)
        return m_route;
    // Chosen at the first hand-off, so a start that hands nothing on loads nothing.
    if (InSandbox() && PortalUriOpener().isAvailable())
        m_route = Route::Portal;
    else if ((m_gio = GioApps::Open()))
        m_route = Route::Gio;
    else if (PortalUriOpener().isAvailable())
        m_route = Route::Portal;
    else
        m_route = Route::XdgOpen;
    return m_route;
}

SchemeHandler SchemeHandlerLauncher::handlerFor(const QString& link)
{
    const std::string scheme = SchemeOf(link);
    if (scheme.empty())
        return SchemeHandler::None;
    if (route() != Route::Gio)
        return SchemeHandler::Other; // the portal and xdg-open tell nothing in advance
    const std::optional<SchemeApp> app = m_gio->defaultFor(scheme);
    if (!app)
        return SchemeHandler::None;
    return IsOwnDesktopEntry(app->desktopId, app->executable, m_ownExecutable.toStdString())
               ? SchemeHandler::Kolvenar
               : SchemeHandler::Other;
}

void SchemeHandlerLauncher::open(const QString& link)
{
    const std::string scheme = SchemeOf(link);
    if (scheme.empty())
        return; // nothing to look a handler up by
    switch (route()) {
    case Route::Gio:
        m_gio->launch(scheme, link.toStdString());
        break;
    case Route::Portal:
        PortalUriOpener().open(link);
        break;
    case Route::XdgOpen:
    // route() never returns Unchosen; the case only completes the switch.
    case Route::Unchosen:
        m_xdgOpen.open(link);
        break;
    }
}

} // namespace kolvenar
