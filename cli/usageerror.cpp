// SPDX-License-Identifier: MIT
#include "cli/usageerror.h"

#include <ostream>

namespace kolvenar::cli {

// Writes the problem and a pointer to --help, then returns the status for the caller to pass on.
int UsageError(std::ostream& err, std::string_view problem)
{
    err << "kolvenar-cli: " << problem << "（运行 kolvenar-cli --help 查看用法）\n";
    return 2;
}

} // namespace kolvenar::cli
