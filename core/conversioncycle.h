// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcodecs.h"
#include "core/payloadtext.h"

#include <array>

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// The five address boxes of the main window and the monitor switch.
struct AddressBoard {
    std::u16string text1;    // real address
    std::u16string text2;    // Thunder link
    std::u16string text3;    // FlashGet link
    std::u16string text4;    // QQ Whirlwind link
    std::u16string text5;    // RayFile link
    bool monitoring = false; // Check1
    /// The encoding text1's characters were read in: the payload's when the cycle decodes
    /// a link into text1, else it stays as the caller gave it (UTF-8 for a typed address).
    TextEncoding text1Encoding = TextEncoding::Utf8;

    void toggleMonitoring() { monitoring = !monitoring; }
    bool operator==(const AddressBoard&) const = default;
};

/// The box that holds `format`'s links (Text2 ... Text5), of a board or of a const board.
template <typename Board> auto& LinkBoxOf(Board& board, LinkFormat format)
{
    switch (format) {
    case LinkFormat::Thunder:
        return board.text2;
    case LinkFormat::FlashGet:
        return board.text3;
    case LinkFormat::QQ:
        return board.text4;
    case LinkFormat::RayFile:
        break;
    }
    return board.text5;
}

/// Text longer than this (in UTF-16 units) on the clipboard or in a box is not a link nor an
/// address: no real one comes near, and a box that took such a text would cost the window
/// gigabytes.
inline constexpr std::size_t kMaxLinkText = std::size_t{1} << 20;

/// The clipboard's text as it stood when a text was handed to the window. The watch takes
/// it for no source until the clipboard changes, so a link copied before the hand-in does
/// not overwrite the handed one; the watch then acts on the next change only.
class ClipboardHold {
public:
    /// A text was placed on the board while the clipboard held `clipboard`.
    void hold(std::u16string_view clipboard);
    /// What the watch is to see of `clipboard`: nothing while it is still the held text;
    /// the first other text ends the hold and is seen as it stands.
    std::u16string_view seen(std::u16string_view clipboard);
    bool holding() const { return m_holding; }

private:
    bool m_holding = false;
    std::u16string m_text;
};

/// What a link gives the other boxes: its real address and links of it.
struct LinksOfLink {
    PayloadText address;
    std::array<std::u16string, 4> links; // in the order of LinkFormat
};

/// The real address a link carries and its links in the formats of `wanted` (bits
/// 1 << format; the others stay empty), built from the bytes the link carried, as they were:
/// the server named its file by those bytes, whether the address was read in the code page
/// or as UTF-8, and re-encoding a UTF-8 name in the code page would ask for another file. A
/// link that cannot be unwrapped gives no address and no links. (An address typed in goes
/// through the code page instead: it has no bytes but the user's characters.)
LinksOfLink BuildLinksOfLink(LinkFormat format, std::u16string_view link, const CodePage& codePage,
                             unsigned wanted = 0xF);

/// One tick of the 1800 ms timer: looks for a source on the clipboard (monitoring on)
/// or in the boxes and rewrites the other boxes. `clipboard` is empty when the
/// clipboard holds no text. A text longer than kMaxLinkText is no source.
void RunConversionCycle(AddressBoard& board, std::u16string_view clipboard,
                        const CodePage& codePage);

/// RunConversionCycle, the watched clipboard seen through `hold`.
void RunConversionCycle(AddressBoard& board, std::u16string_view clipboard, ClipboardHold& hold,
                        const CodePage& codePage);

/// A text handed to the window from outside (its command line, a later start), taken as
/// a copied link would be: a link goes into its box as it stands, a real address into
/// text1 (white space around it dropped), and the other boxes are written from it at once.
/// Any other text changes nothing. Returns whether the board took the text.
bool PlaceHandedText(AddressBoard& board, std::u16string_view text, const CodePage& codePage);

/// PlaceHandedText; a text the board took holds `clipboard` (the clipboard's text now), so
/// the text stands until the clipboard changes.
bool PlaceHandedText(AddressBoard& board, std::u16string_view text, std::u16string_view clipboard,
                     ClipboardHold& hold, const CodePage& codePage);

} // namespace kolvenar
