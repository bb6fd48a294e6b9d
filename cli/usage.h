// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace kolvenar::cli {

/// The help text of kolvenar-cli, every command in it: "--help" of any command prints it.
std::string Usage();

} // namespace kolvenar::cli
