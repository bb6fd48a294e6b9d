// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commandtable.h"
#include "core/linkcodecs.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {
class CodePage;
}

namespace kolvenar::cli {

/// What one of the line commands does with each input.
struct LineCommand {
    enum class Kind { Decode, Encode, Convert } kind = Kind::Decode;
    LinkFormat format = LinkFormat::Thunder; // Encode: the format to write
    bool json = false;                       // Convert: one JSON object a line
    bool uri = false; // Decode: the address as its server names it (SendableAddress)
};

/// Runs `command` over `inputs`, or over the lines of `in` when there are none
/// (trailing CR/LF removed, blank lines skipped). Each input gives its result on `out`,
/// or an empty line there and a message naming it on `err`. Returns 0, or 1 when any
/// input failed.
int RunLineCommand(const LineCommand& command, const std::vector<std::string>& inputs,
                   std::istream& in, std::ostream& out, std::ostream& err,
                   const CodePage& codePage);

/// `decode [LINK...]`, `encode FORMAT [ADDRESS...]` and `convert [--json] [TEXT...]`:
/// RunLineCommand in the code page of the settings.
int RunDecodeCommand(CommandArguments arguments, CommandIo io);
int RunEncodeCommand(CommandArguments arguments, CommandIo io);
int RunConvertCommand(CommandArguments arguments, CommandIo io);

/// The format named on the command line ("thunder", "flashget", "qqdl", "fs2you").
bool ParseFormatName(std::string_view name, LinkFormat& format);

} // namespace kolvenar::cli
