// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string_view>

namespace kolvenar::cli {

/// Reports a usage error in one line that says what was wrong and where the help is,
/// as command-line tools do; returns the usage-error status 2.
int UsageError(std::ostream& err, std::string_view problem);

/// The argument that stands for standard input wherever a file or a list of texts is read.
inline constexpr std::string_view kStandardInput = "-";

} // namespace kolvenar::cli
