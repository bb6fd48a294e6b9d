// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commandtable.h"

#include <span>
#include <string>

namespace kolvenar::cli {

/// The help of kolvenar-cli made from `commands`: a usage line each in their order, then
/// their paragraphs by HelpGroup (in their order within one), then what all of them share.
/// "--help" of any command prints it.
std::string HelpText(std::span<const Command> commands);

} // namespace kolvenar::cli
