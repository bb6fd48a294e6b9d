// SPDX-License-Identifier: MIT
#include "cli/netdiskcommands.h"

namespace kolvenar::cli {

std::optional<int> RunNetdiskCommand(const std::vector<std::string>&, std::ostream&, std::ostream&)
{
    return std::nullopt;
}

const char* NetdiskUsage()
{
    return "";
}

} // namespace kolvenar::cli
