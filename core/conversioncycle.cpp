// SPDX-License-Identifier: MIT
#include "core/conversioncycle.h"

#include "core/linkcodecs.h"

#include <array>
#include <utility>

namespace kolvenar {

namespace {

// Keeps the five boxes in step: a link or a real address is taken as the source, and the boxes
// other than the source are rewritten from it. A timer tick enters through RunConversionCycle, a
// text from outside through PlaceHandedText. Both send a link through ConvertFrom, which fills
// text1 first, and a plain address straight to EncodeOthers. The order of this list matters: with
// monitoring off, the first box that holds a link is the source.
constexpr LinkFormat kFormats[] = {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ,
                                   LinkFormat::RayFile};

/// Writes the link boxes other than `source` from `address`. An empty address (a link
/// that could not be unwrapped) empties them: links of nothing would only mislead.
void EncodeOthers(AddressBoard& board, const std::u16string& address, const LinkFormat* source,
                  const CodePage& codePage)
{
    std::array<std::u16string, 4> links;
    if (!address.empty())
        links = EncodeLinks(address, codePage, source);
    for (LinkFormat format : kFormats) {
        if (source && format == *source)
            continue;
        LinkBoxOf(board, format) = std::move(links[static_cast<size_t>(format)]);
    }
}

void ConvertFrom(AddressBoard& board, LinkFormat format, const CodePage& codePage)
{
    const std::u16string& source = LinkBoxOf(board, format);
    if (source.empty())
        return;
    LinksOfLink built =
        BuildLinksOfLink(format, source, codePage, 0xFu & ~(1u << static_cast<unsigned>(format)));
    board.text1 = std::move(built.address.text);
    board.text1Encoding = built.address.encoding;
    for (LinkFormat other : kFormats)
        if (other != format)
            LinkBoxOf(board, other) = std::move(built.links[static_cast<size_t>(other)]);
}

} // namespace

LinksOfLink BuildLinksOfLink(LinkFormat format, std::u16string_view link, const CodePage& codePage,
                             unsigned wanted)
{
    CarriedAddress carried = DecodeLinkCarried(format, link, codePage);
    LinksOfLink built;
    if (!carried.address.text.empty() && carried.bytes.empty()) {
        // A code page unlike ASCII: its links hold the address's characters in it.
        built.links = EncodeLinks(carried.address.text, codePage);
        for (LinkFormat other : kFormats)
            if (!(wanted & (1u << static_cast<unsigned>(other))))
                built.links[static_cast<size_t>(other)].clear();
    } else if (!carried.address.text.empty()) {
        const bool http = carried.address.text.starts_with(u"http://");
        for (LinkFormat other : kFormats)
            if (wanted & (1u << static_cast<unsigned>(other)))
                built.links[static_cast<size_t>(other)] =
                    EncodeLinkOfBytes(other, carried.bytes, http);
    }
    built.address = std::move(carried.address);
    return built;
}

void RunConversionCycle(AddressBoard& board, std::u16string_view clipboard,
                        const CodePage& codePage)
{
    if (board.monitoring) {
        LinkFormat format;
        if (clipboard.size() <= kMaxLinkText && RecognizeLink(clipboard, format)) {
            // The box receives the clipboard text as it stands, white space included.
            LinkBoxOf(board, format) = std::u16string(clipboard);
            ConvertFrom(board, format, codePage);
            return;
        }
    } else {
        for (LinkFormat format : kFormats) {
            const std::u16string& box = LinkBoxOf(board, format);
            if (box.size() <= kMaxLinkText && IsLink(format, box)) {
                ConvertFrom(board, format, codePage);
                return;
            }
        }
    }
    if (board.text1.size() <= kMaxLinkText && IsRealAddress(board.text1))
        EncodeOthers(board, board.text1, nullptr, codePage);
}

void ClipboardHold::hold(std::u16string_view clipboard)
{
    // A text too long for a link is no source anyway, and every text a source could be
    // differs from it: there is nothing to hold.
    m_holding = clipboard.size() <= kMaxLinkText;
    if (m_holding)
        m_text.assign(clipboard);
    else
        std::u16string().swap(m_text);
}

std::u16string_view ClipboardHold::seen(std::u16string_view clipboard)
{
    if (!m_holding)
        return clipboard;
    if (clipboard == m_text)
        return {};
    m_holding = false;
    std::u16string().swap(m_text);
    return clipboard;
}

void RunConversionCycle(AddressBoard& board, std::u16string_view clipboard, ClipboardHold& hold,
                        const CodePage& codePage)
{
    // Unwatched, the clipboard is not read: turning the watch off is no change of it.
    if (board.monitoring)
        clipboard = hold.seen(clipboard);
    RunConversionCycle(board, clipboard, codePage);
}

bool PlaceHandedText(AddressBoard& board, std::u16string_view text, std::u16string_view clipboard,
                     ClipboardHold& hold, const CodePage& codePage)
{
    if (!PlaceHandedText(board, text, codePage))
        return false;
    hold.hold(clipboard);
    return true;
}

bool PlaceHandedText(AddressBoard& board, std::u16string_view text, const CodePage& codePage)
{
    LinkFormat format;
    if (RecognizeLink(text, format)) {
        LinkBoxOf(board, format) = std::u16string(text);
        ConvertFrom(board, format, codePage);
        return true;
    }
    const std::u16string_view address = TrimWhiteSpace(text);
    if (!IsRealAddress(address))
        return false;
    board.text1 = std::u16string(address);
    board.text1Encoding = TextEncoding::Utf8;
    EncodeOthers(board, board.text1, nullptr, codePage);
    return true;
}

} // namespace kolvenar
