// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commandtable.h"

namespace kolvenar::cli {

/// Runs `kolvenar-cli extract [--links | --json] [FILE...]`: every link and address
/// found in the files (standard input when none, "-" for standard input), each once, in
/// order; by default its real address, one a line. Returns the exit status (0 when a link
/// was found and decoded and every file was read, 1 otherwise, 2 for a usage error).
int RunExtractCommand(CommandArguments arguments, CommandIo io);

} // namespace kolvenar::cli
