// SPDX-License-Identifier: MIT
#pragma once

#include "startup/startupchecks.h"
#include "ui/startuphook.h"

namespace kolvenar {

class EchoSocket;
class HostResolver;
class SocketLayer;
class TcpProbe;

/// What the start-up network checks use besides the window's own services. The
/// referenced objects outlive the hook.
struct StartupNetworkServices {
    EchoSocket& echo;
    TcpProbe& tcp; // where no echo can be sent or none comes back
    SocketLayer& sockets;
    HostResolver& resolver;
    /// Opens a client for the one update request, on the worker thread, possibly after
    /// the window has gone: it must own whatever it uses.
    HttpClientOpener openHttpClient;
};

/// The start-up network checks as Form1's start-up hook: the connectivity probe runs at
/// once, talking to the user through the window's message box, and answers Quit when
/// the user declines to go on without a network; the update request then runs on a
/// worker thread (BackgroundUpdateCheck), so the window never waits for it.
StartupHook MakeStartupNetworkHook(StartupNetworkServices services);

} // namespace kolvenar
