// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commandtable.h"

namespace kolvenar::cli {

/// Runs `kolvenar-cli send [--rpc URL] [LINK-OR-ADDRESS...]`: hands each input's real
/// address to aria2 (standard input, a line each, when there are none; "-" for standard
/// input) and prints aria2's GID for it, or an empty line and a message on `err`.
/// Returns the exit status (0 when aria2 accepted every input, 1 otherwise, 2 for a usage
/// error, no RPC address included).
int RunSendCommand(CommandArguments arguments, CommandIo io);

} // namespace kolvenar::cli
