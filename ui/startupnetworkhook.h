// SPDX-License-Identifier: MIT
#pragma once

#include "startup/startupchecks.h"
#include "ui/startuphook.h"

namespace kolvenar {

class EchoSocket;
class HostResolver;
class SocketLayer;

/// What the start-up network checks use besides the window's own services. The
/// referenced objects outlive the hook.
struct StartupNetworkServices {
    EchoSocket& echo;
    SocketLayer& sockets;
    HostResolver& resolver;
    /// Opens a client for the one update request; the window's session opens later.
    HttpClientOpener openHttpClient;
};

/// The start-up network checks as Form1's start-up hook: they talk to the user through
/// the window's message box, read its settings, write the result into `uptishi`, and
/// answer Quit when the user declines to go on without a network.
StartupHook MakeStartupNetworkHook(StartupNetworkServices services);

} // namespace kolvenar
