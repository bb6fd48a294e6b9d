// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// Padded Base64 (RFC 4648 alphabet, no line breaks) of the text's bytes in `codePage`.
std::u16string Base64Encode(std::u16string_view text, const CodePage& codePage);

/// Base64Encode appended to `out`.
void AppendBase64(std::u16string_view text, const CodePage& codePage, std::u16string& out);

/// Lenient Base64 decoding of the text's bytes in `codePage`, read back as text in
/// `codePage`. Data ends at the first "="; a symbol outside the alphabet counts as 63;
/// n symbols of data give exactly floor(3n/4) bytes. Never fails.
std::u16string Base64Decode(std::u16string_view text, const CodePage& codePage);

/// Reads decoded bytes back as text.
using BytesReader = std::u16string (*)(std::string_view bytes, const CodePage& codePage);

/// Base64Decode with the decoded bytes read by `readBytes`. Bytes that are all ASCII are
/// text already and never reach it.
std::u16string Base64DecodeWith(std::u16string_view text, const CodePage& codePage,
                                BytesReader readBytes);

/// The Base64 of `bytes` appended to `out`.
void AppendBase64OfBytes(std::string_view bytes, std::u16string& out);
void AppendBase64OfBytes(std::string_view bytes, std::string& out);

/// The byte level of Base64Encode.
std::string Base64EncodeBytes(std::string_view bytes);

/// The byte level of Base64Decode, on text whose characters are all below 0x80 or
/// already bytes (`symbols` is read byte by byte).
std::string Base64DecodeBytes(std::string_view symbols);

/// What AppendBase64Decoded found.
enum class DecodedBytes { SymbolsBeyondAscii, Ascii, BeyondAscii };

/// Base64DecodeBytes of `symbols` appended to `out` when the symbols are ASCII (else `out`
/// stays as it was), saying whether the bytes are ASCII too.
DecodedBytes AppendBase64Decoded(std::string_view symbols, std::string& out);

/// AppendBase64Decoded of data that the caller knows to be ASCII and to hold no "=" (the
/// symbols in front of the first one): all of it is decoded, without a scan for either.
DecodedBytes AppendBase64DecodedData(std::string_view data, std::string& out);

/// Base64DecodeBytes of text that may hold any character: ASCII text is read as it
/// stands, other text through its bytes in `codePage` (a non-ASCII character is then
/// several out-of-alphabet symbols, as its bytes are).
std::string Base64DecodeText(std::u16string_view text, const CodePage& codePage);

} // namespace kolvenar
