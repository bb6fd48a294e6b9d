// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commandoptions.h"

#include <iosfwd>
#include <span>
#include <string_view>

namespace kolvenar::cli {

/// The streams a command reads and writes, as the process has them: a command may read
/// and write them as text lines or as raw bytes.
struct CommandIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

/// Where a command's paragraph stands in the help: the commands on links and addresses
/// first, then those that ask a netdisk service, then the browser's. The usage lines keep
/// the table's order.
enum class HelpGroup { Links, Netdisk, Browser };

/// One command of kolvenar-cli.
struct Command {
    std::string_view name;
    /// The usage line after "kolvenar-cli ", its options and operands.
    std::string_view usage;
    /// The paragraph of the help, its lines apart by '\n', written beside the name.
    std::string_view description;
    HelpGroup group = HelpGroup::Links;
    /// The options it knows; --help and -h are every command's.
    std::span<const OptionRule> options = {};
    /// Runs the command on its parsed arguments; returns the exit status (2 for a usage
    /// error, reported with UsageError).
    int (*run)(CommandArguments arguments, CommandIo io) = nullptr;
};

/// Every command, in the order of the help's usage lines.
std::span<const Command> Commands();

/// The command called `name`, or null.
const Command* FindCommand(std::string_view name);

} // namespace kolvenar::cli
