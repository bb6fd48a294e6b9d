// SPDX-License-Identifier: MIT
#pragma once

// Text from outside (inputs, answers of servers, the settings file) as the terminal gets
// it: the command line and the window print it by the same rule.

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvenar {

/// Echoed inputs are cut after this many characters: a bad line of 100 MB is reported in a
/// line a reader can take in.
inline constexpr std::size_t kEchoLimit = 120;

/// Appends UTF-16 `text` to `out` as UTF-8, every control character (C0 but tab, DEL, C1)
/// replaced by U+FFFD: what a server or an input holds can neither steer the terminal nor
/// split an output line.
void AppendPrintable(std::u16string_view text, std::string& out);

/// `text` as printable UTF-8 (see AppendPrintable).
std::string Printable(std::u16string_view text);

/// Whether `text` may hold a control character (line breaks included), sixteen bytes a
/// step: when not, MakePrintable leaves it as it is.
bool MayHoldControl(std::string_view text);

/// Replaces the control characters of the UTF-8 in `out` from `from` on, in place; bytes
/// that are not UTF-8 are left as they are.
void MakePrintable(std::string& out, std::size_t from = 0);

/// An input as a message quotes it: printable, bytes that are not UTF-8 as U+FFFD, cut after
/// kEchoLimit characters with "…" and the input's full size.
std::string EchoInput(std::string_view input);

/// The same for an input of `fullSize` bytes of which only the start, `head`, was kept.
std::string EchoInput(std::string_view head, std::size_t fullSize);

} // namespace kolvenar
