// SPDX-License-Identifier: MIT
#include "ui/startupnetworkhook.h"

#include "ui/backgroundupdatecheck.h"
#include "ui/form1.h"

namespace kolvenar {

// Defers the network probe to the moment the form exists, then turns its result into quitting or
// going on, with the update request started only in the second case.
StartupHook MakeStartupNetworkHook(StartupNetworkServices services)
{
    return [services](Form1& form) {
        // Built inside the closure because the message box and code page belong to the form.
        EchoProbeServices probe{services.echo, services.sockets, services.resolver,
                                form.messageBox(), form.codePage()};
        const NetworkCheck check = CheckNetwork(form.settings(), probe, services.tcp);
        if (!check.goOn)
            return StartupDecision::Quit;
        if (check.askForUpdate)
            BackgroundUpdateCheck::start(form, services.openHttpClient);
        return StartupDecision::Continue;
    };
}

} // namespace kolvenar
