// SPDX-License-Identifier: MIT
#pragma once

#include "text/printabletext.h"

#include <string_view>

namespace kolvenar::cli {

// The rule for outside text is shared with the window.
using kolvenar::AppendPrintable;
using kolvenar::EchoInput;
using kolvenar::kEchoLimit;
using kolvenar::MakePrintable;
using kolvenar::MayHoldControl;
using kolvenar::Printable;

/// True when an input line holds nothing but spaces, tabs, CR, VT and FF: such a line is
/// skipped, not read as a link.
inline bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

} // namespace kolvenar::cli
