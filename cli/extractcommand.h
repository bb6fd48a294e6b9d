// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kolvenar::cli {

/// Runs `kolvenar-cli extract [--links | --json] [FILE...]`: every link and address
/// found in the files (standard input when none, "-" for standard input), each once, in
/// order; by default its real address, one a line. `args` holds the command name first.
/// Returns the exit status (0 when a link was found and decoded and every file was read,
/// 1 otherwise, 2 for a usage error), or nothing when the command is not `extract`.
std::optional<int> RunExtractCommand(const std::vector<std::string>& args, std::istream& in,
                                     std::ostream& out, std::ostream& err);

} // namespace kolvenar::cli
