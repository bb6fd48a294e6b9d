// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar::cli {

/// An option a command knows: a switch, or one that takes a value.
struct OptionRule {
    /// A switch ("--json").
    constexpr OptionRule(std::string_view optionName) : name(optionName) {}
    /// An option with a value ("--line unicom", "--line=unicom"); `whenMissing` is what the
    /// usage error says when the value is missing.
    constexpr OptionRule(std::string_view optionName, std::string_view whenMissing)
        : name(optionName), takesValue(true), missingValue(whenMissing)
    {
    }

    std::string_view name;
    bool takesValue = false;
    std::string_view missingValue;
};

/// The arguments of one command, its options read the one way every command reads them:
/// "--opt value" and "--opt=value" for an option that takes a value, "--" ends the options,
/// "-" alone is an operand (standard input), "--help" and "-h" ask for the help.
struct CommandArguments {
    struct Option {
        std::string_view name; // as in its OptionRule
        std::string value;     // empty for an option without a value
    };
    std::vector<Option> options; // in the order given
    std::vector<std::string> operands;
    bool help = false;

    /// Whether `name` was given.
    bool has(std::string_view name) const;
    /// The value of the last `name` given, or nothing.
    std::optional<std::string> value(std::string_view name) const;
};

/// Reads `args` against `rules`. On a usage error, nothing, and `problem` says what was wrong.
std::optional<CommandArguments> ParseCommandArguments(std::span<const std::string> args,
                                                      std::span<const OptionRule> rules,
                                                      std::string& problem);

} // namespace kolvenar::cli
