// SPDX-License-Identifier: MIT
#include "cli/usageerror.h"
#include "text/translate.h"

#include <ostream>

namespace kolvenar::cli {

// Substitutes the problem for %1 in a newline-terminated message; 2 matches the status Usage()
// documents.
int UsageError(std::ostream& err, std::string_view problem)
{
    err << Fill(KTR("kolvenar-cli: %1（运行 kolvenar-cli --help 查看用法）\n"), {problem});
    return 2;
}

} // namespace kolvenar::cli
