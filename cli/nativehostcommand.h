// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commandtable.h"

namespace kolvenar::cli {

/// Runs `kolvenar-cli native-host [CALLER...]`, the browser extension's native host: reads
/// native-messaging frames on standard input (file descriptor 0), hands each message to
/// the window and answers it on standard output (1). `--install-user` and
/// `--uninstall-user` write and remove the user's host manifests instead. Returns the exit
/// status (0 when the stream ended between frames, 1 for a stream that broke, 2 for a usage
/// error). The callers (the extension's origin, or Firefox's manifest path and id) are the
/// operands.
int RunNativeHostCommand(CommandArguments arguments, CommandIo io);

} // namespace kolvenar::cli
