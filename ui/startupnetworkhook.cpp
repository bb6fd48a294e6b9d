// SPDX-License-Identifier: MIT
#include "ui/startupnetworkhook.h"

#include "ui/form1.h"

#include <QLabel>

namespace kolvenar {

StartupHook MakeStartupNetworkHook(StartupNetworkServices services)
{
    return [services](Form1& form) {
        StartupServices checks{{services.echo, services.sockets, services.resolver,
                                form.messageBox(), form.codePage()},
                               services.openHttpClient};
        const StartupOutcome outcome = RunStartupChecks(form.settings(), checks);
        if (outcome.uptishi)
            form.uptishi()->setText(QString::fromStdU16String(*outcome.uptishi));
        return outcome.goOn ? StartupDecision::Continue : StartupDecision::Quit;
    };
}

} // namespace kolvenar
