// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// The encoding whose bytes a text was read from: a server that published a name in
/// one of them expects that name's bytes back.
enum class TextEncoding : std::uint8_t { Utf8, CodePage };

struct PayloadText {
    std::u16string text;
    /// ASCII reads the same in both and says UTF-8.
    TextEncoding encoding = TextEncoding::Utf8;
};

/// ReadPayloadText, saying which of the two readings it took.
PayloadText ReadPayload(std::string_view bytes, const CodePage& codePage);

/// Reads the decoded bytes of a link payload as text. ASCII and code-page bytes go
/// through `codePage`. Bytes with non-ASCII content that are valid UTF-8 are read as
/// UTF-8, unless the code page reads them more plausibly: GBK text whose bytes happen to
/// form UTF-8 gives stray Latin, Greek or Arabic letters there, common Chinese in GBK.
std::u16string ReadPayloadText(std::string_view bytes, const CodePage& codePage);

/// The text of strictly valid UTF-8 (no overlong forms, no surrogates), or nothing.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);

} // namespace kolvenar
