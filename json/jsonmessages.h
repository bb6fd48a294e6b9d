// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

/// The texts of the JSON reader's error messages, in one place.
namespace kolvenar::jsonmessages {

inline constexpr std::u16string_view kInvalidJson = u"Invalid JSON";
inline constexpr std::u16string_view kInvalidKey = u"Invalid Key at position ";
inline constexpr std::u16string_view kInvalidBoolean = u"Invalid Boolean at position ";
inline constexpr std::u16string_view kInvalidNull = u"Invalid null value at position ";
/// Between a position and what is quoted after it.
inline constexpr std::u16string_view kAtSeparator = u" : ";
/// Between the description of a raised failure and the key or text it quotes.
inline constexpr std::u16string_view kFailureSeparator = u": ";
inline constexpr std::u16string_view kLineEnd = u"\r\n";

// The failures that end the container being read.
inline constexpr std::u16string_view kInvalidNumber = u"Invalid number";
inline constexpr std::u16string_view kNumberOutOfRange = u"Number out of range";
inline constexpr std::u16string_view kDuplicateKey = u"Duplicate key";

/// An array whose next item reads nothing (the text ends inside it, or a Boolean or null that is
/// not one): "Array not closed at position N : " + the next 20 characters.
inline constexpr std::u16string_view kArrayNotClosed = u"Array not closed at position ";
/// A container nested deeper than the reader goes: "Nesting too deep at position N : " + the next
/// 20 characters. The read stops there.
inline constexpr std::u16string_view kNestingTooDeep = u"Nesting too deep at position ";
/// The whole error text for a text of 2^32 code units or more, which is not read.
inline constexpr std::u16string_view kTextTooLong = u"Text too long to read";
/// The last line of an error text that reached its size limit.
inline constexpr std::u16string_view kTooManyErrors = u"Too many errors; the rest are left out";

} // namespace kolvenar::jsonmessages
