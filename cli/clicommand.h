// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kolvenar::cli {

/// Runs kolvenar-cli with `args` (the program name left out). Returns the exit status:
/// 0 when every input was converted, 1 when some input failed, 2 for a usage error.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

} // namespace kolvenar::cli
