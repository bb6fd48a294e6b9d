// SPDX-License-Identifier: MIT
#include "ui/startupnetworkhook.h"

#include "ui/backgroundupdatecheck.h"

namespace kolvenar {

StartupHook MakeStartupNetworkHook(StartupNetworkServices services)
{
    return [services](const StartupWindow& window) {
        EchoProbeServices probe{services.echo, services.sockets, services.resolver,
                                window.messageBox, window.codePage};
        const NetworkCheck check = CheckNetwork(window.settings, probe, services.tcp);
        if (!check.goOn)
            return StartupDecision::Quit;
        if (check.askForUpdate)
            BackgroundUpdateCheck::start(window, services.openHttpClient);
        return StartupDecision::Continue;
    };
}

} // namespace kolvenar
