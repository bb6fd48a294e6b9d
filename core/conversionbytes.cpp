// SPDX-License-Identifier: MIT
#include "core/conversionbytes.h"

#include "core/conversioncycle.h"

namespace kolvenar {

bool AppendRealAddressOfAsciiLink(std::string_view link, const CodePage& codePage, std::string& out)
{
    LinkFormat format;
    if (!RecognizeAsciiLink(link, format))
        return false;
    const size_t start = out.size();
    if (!AppendDecodedAsciiLink(format, link, codePage, out))
        return false;
    if (out.size() == start)
        return false; // no address: the text path says so
    return true;
}

bool ConvertAsciiLink(std::string_view link, const CodePage& codePage, AsciiAddressBoard& board)
{
    if (link.size() > kMaxLinkText || !RecognizeAsciiLink(link, board.source))
        return false;
    board.text1.clear();
    std::u16string beyondAscii;
    // An address beyond ASCII takes the text path: its links are built from the bytes the
    // link carried, which only that path keeps.
    if (DecodeAsciiLink(board.source, link, codePage, board.text1, beyondAscii) !=
            AsciiLinkAddress::Ascii ||
        board.text1.empty())
        return false;
    // As BuildLinksOfLink: the links of the bytes the link carried, which are the address's
    // own bytes when it is ASCII.
    const bool http = board.text1.starts_with("http://");
    for (size_t i = 0; i < board.links.size(); ++i) {
        const auto format = static_cast<LinkFormat>(i);
        std::string& box = board.links[i];
        box.clear();
        if (format == board.source)
            box.assign(link); // the box holds the link as it stands
        else
            AppendLinkOfBytes(format, board.text1, http, box);
    }
    return true;
}

} // namespace kolvenar
