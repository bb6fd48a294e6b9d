// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kolvenar::cli {

/// Runs `kolvenar-cli 115 ...` or `kolvenar-cli nami ...`. `args` holds the command
/// name first, then its arguments. Returns the exit status, or nothing when the
/// command is not one of these. An argument "-" is read from the first non-blank line of `in`.
std::optional<int> RunNetdiskCommand(const std::vector<std::string>& args, std::istream& in,
                                     std::ostream& out, std::ostream& err);

} // namespace kolvenar::cli
