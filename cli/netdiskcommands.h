// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commandtable.h"

namespace kolvenar::cli {

/// Runs `kolvenar-cli 115 [--line LINE] [--verbose] LINK-OR-PICK-CODE` or
/// `kolvenar-cli nami SHARE-LINK`; returns the exit status. An argument "-" is read from the
/// first non-blank line of standard input.
int Run115Command(CommandArguments arguments, CommandIo io);
int RunNamiCommand(CommandArguments arguments, CommandIo io);

} // namespace kolvenar::cli
