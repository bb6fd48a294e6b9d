// SPDX-License-Identifier: MIT
#pragma once

#include "core/payloadtext.h"

#include <array>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// The four download-manager link formats.
enum class LinkFormat { Thunder, FlashGet, QQ, RayFile };

/// "thunder://" + Base64("AA" + address + "ZZ").
std::u16string EncodeThunder(std::u16string_view address, const CodePage& codePage);
/// "flashget://" + Base64("[FLASHGET]" + address + "[FLASHGET]") + "&".
std::u16string EncodeFlashGet(std::u16string_view address, const CodePage& codePage);
/// "qqdl://" + Base64(address).
std::u16string EncodeQQ(std::u16string_view address, const CodePage& codePage);
/// "fs2you://" + Base64(address without its "http://") + "/". A RayFile link can only
/// carry an http address (its decoder restores "http://"), so any other address gives
/// the empty text.
std::u16string EncodeRayFile(std::u16string_view address, const CodePage& codePage);

/// The real address inside a link, or the empty text when the link cannot be unwrapped
/// (Thunder under four decoded characters, FlashGet without "&" or under twenty).
/// White space around the link is ignored; the payload ends at its first "&" (and, but
/// for FlashGet, at white space); a RayFile address ends at its first "|". A decoded
/// address that is itself one of the four links is unwrapped again, up to three links
/// deep in all.
std::u16string DecodeThunder(std::u16string_view link, const CodePage& codePage);
std::u16string DecodeFlashGet(std::u16string_view link, const CodePage& codePage);
std::u16string DecodeQQ(std::u16string_view link, const CodePage& codePage);
std::u16string DecodeRayFile(std::u16string_view link, const CodePage& codePage);

std::u16string EncodeLink(LinkFormat format, std::u16string_view address, const CodePage& codePage);

/// EncodeLink of one address in every format but `skip` (which stays empty), in the order of
/// LinkFormat. Where the code page encodes character by character, the address is turned
/// into bytes once for all of them.
std::array<std::u16string, 4> EncodeLinks(std::u16string_view address, const CodePage& codePage,
                                          const LinkFormat* skip = nullptr);
std::u16string DecodeLink(LinkFormat format, std::u16string_view link, const CodePage& codePage);

/// The link of an address given as its bytes in the code page, appended to `out` (it is
/// ASCII): EncodeLink of the address where the code page encodes character by character,
/// or where the address is ASCII. `http` says whether the address begins with "http://";
/// false, `out` as it was, for a RayFile link of an address that does not.
bool AppendLinkOfBytes(LinkFormat format, std::string_view addressBytes, bool http,
                       std::string& out);

/// DecodeLink, with the encoding in which the address's characters were read (that of
/// the innermost payload).
PayloadText DecodeLinkRead(LinkFormat format, std::u16string_view link, const CodePage& codePage);

/// A link's real address with the bytes its innermost payload carried it as.
struct CarriedAddress {
    PayloadText address; // as DecodeLinkRead gives it
    /// The address's bytes as they were, whether read in the code page or as UTF-8: the frame
    /// and a RayFile link's "|size|name" cut off, its "http://" put back. Empty with the
    /// address, and where the code page does not agree with ASCII (its links frame the
    /// address's characters, not bytes).
    std::string bytes;
};

/// DecodeLinkRead, with the bytes the address came in.
CarriedAddress DecodeLinkCarried(LinkFormat format, std::u16string_view link,
                                 const CodePage& codePage);

/// The link of an address given as its bytes, whatever encoding they are in; `http` says
/// whether the address begins with "http://" (else a RayFile link is the empty text).
std::u16string EncodeLinkOfBytes(LinkFormat format, std::string_view addressBytes, bool http);

/// True for the characters a copied text may carry around a link: spaces (also the
/// no-break and ideographic ones), tabs and line breaks.
inline bool IsLinkWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' ||
           c == u'\u00A0' || c == u'\u3000';
}

/// `text` without white space at either end.
std::u16string_view TrimWhiteSpace(std::u16string_view text);

/// Whether the text, white space around it ignored, begins with a prefix of `format`
/// ("thunder://" or "Thunder://", "flashget://" or "Flashget://", "qqdl://", "fs2you://"
/// or "Fs2you://"; exact case).
bool IsLink(LinkFormat format, std::u16string_view text);

/// The format whose prefix the text begins with (white space around it ignored).
bool RecognizeLink(std::u16string_view text, LinkFormat& format);

/// RecognizeLink of text given as ASCII bytes.
bool RecognizeAsciiLink(std::string_view text, LinkFormat& format);

/// DecodeLink of a link given as ASCII bytes, its address appended to `out` as UTF-8 when it
/// is ASCII too. False, `out` as it was, when the link or its address goes beyond ASCII or
/// the code page does not agree with ASCII: DecodeLink on the text then gives the answer.
/// Lines of links are decoded this way without any UTF-16 in between.
bool AppendDecodedAsciiLink(LinkFormat format, std::string_view link, const CodePage& codePage,
                            std::string& out);

/// Where DecodeAsciiLink put the address.
enum class AsciiLinkAddress {
    TextPath, // nowhere: DecodeLink on the text gives the answer
    Ascii,    // appended to `ascii` (nothing when there is none)
    Text,     // beyond ASCII, in `text`
};

/// AppendDecodedAsciiLink, with an address beyond ASCII given as the text it was read as
/// (for a caller that wants more than its UTF-8). `ascii` is as it was unless Ascii.
AsciiLinkAddress DecodeAsciiLink(LinkFormat format, std::string_view link, const CodePage& codePage,
                                 std::string& ascii, std::u16string& text);

/// Whether the text begins with "http://", "ftp://", "https://", "ed2k://" or "magnet:?"
/// (exact case): an address the links may carry.
bool IsRealAddress(std::u16string_view text);

} // namespace kolvenar
