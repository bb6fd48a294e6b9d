// SPDX-License-Identifier: MIT
#include "cli/commandoptions.h"

#include "cli/usageerror.h"
#include "text/translate.h"

namespace kolvenar::cli {

// Sorts a command's arguments into options and operands in one pass from left to right, guided by
// the command's own rules, and answers lookups on the outcome. Options keep their order and
// repeats, which is why a lookup by value can let the last one win. The first mistake ends the
// parse with a message.
bool CommandArguments::has(std::string_view name) const
{
    for (const Option& option : options) {
        if (option.name == name)
            return true;
    }
    return false;
}

// Runs to the end so that a later option overrides an earlier one: "--line telecom --line unicom"
// gives unicom.
std::optional<std::string> CommandArguments::value(std::string_view name) const
{
    std::optional<std::string> last;
    for (const Option& option : options) {
        if (option.name == name)
            last = option.value;
    }
    return last;
}

std::optional<CommandArguments> ParseCommandArguments(std::span<const std::string> args,
                                                      std::span<const OptionRule> rules,
                                                      std::string& problem)
{
    CommandArguments parsed;
    // Cleared by the first "--"; from then on everything is an operand, even "--json" or another
    // "--".
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options || arg == kStandardInput || !arg.starts_with('-')) {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        const size_t equals = arg.find('=');
        // Without '=' the position is npos and the whole argument is the name. "--line=unicom" has
        // it at 6, so the name is "--line" and the value starts at 7.
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const OptionRule* rule = nullptr;
        for (const OptionRule& known : rules) {
            if (known.name == name)
                rule = &known;
        }
        if (!rule || !name.starts_with("--")) {
            problem = Fill(KTR("未知的选项 \"%1\""), {name});
            return std::nullopt;
        }
        if (!rule->takesValue) {
            if (equals != std::string::npos) {
                problem = Fill(KTR("选项 %1 不带值"), {name});
                return std::nullopt;
            }
            parsed.options.push_back({rule->name, {}});
        } else if (equals != std::string::npos) {
            parsed.options.push_back({rule->name, arg.substr(equals + 1)});
        } else if (i + 1 < args.size()) {
            // Takes the next argument as the value whatever it looks like, and steps over it so it
            // is not read again as an option or operand.
            parsed.options.push_back({rule->name, args[++i]});
        } else {
            problem = std::string(Tr(rule->missingValue));
            return std::nullopt;
        }
    }
    return parsed;
}

} // namespace kolvenar::cli
