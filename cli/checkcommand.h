// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kolvenar::cli {

/// Runs `kolvenar-cli check [--json] [LINK-OR-ADDRESS...]`: asks each input's real address
/// whether its file is there (standard input, a line each, when there are none; "-" for
/// standard input) and prints one line per input, in input order, however the checks run:
/// "状态<TAB>大小<TAB>文件名<TAB>真实地址", or with --json one object
/// {"input","real","state","http","size","name","type","resumable","final"} ("error"
/// instead of "real" for an input that is neither a link nor an address). `args` holds the
/// command name first. Returns 0 when every input is downloadable, 1 otherwise, 2 for a
/// usage error; nothing when the command is not `check`.
std::optional<int> RunCheckCommand(const std::vector<std::string>& args, std::istream& in,
                                   std::ostream& out, std::ostream& err);

} // namespace kolvenar::cli
