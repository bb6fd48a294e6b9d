// SPDX-License-Identifier: MIT
// The link decoders and the conversion cycle on any text; ASCII http addresses must
// come back from every format they are encoded into.
#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "text/utf8.h"
#include "platform/codepage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace kolvenar;
    static const CodePage codePage("CP936");
    // Byte 0 is the mode and the rest is the text, so an empty input must leave here: data[0]
    // would read past the end and size - 1 would wrap round.
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    std::u16string text;
    AppendUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), text);

    for (LinkFormat format :
         {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ, LinkFormat::RayFile}) {
        // The result is dropped on purpose: on arbitrary text the decoder only has to return.
        DecodeLink(format, text, codePage);
        const std::u16string address = u"http://" + text;
        bool ascii = true;
        for (char16_t c : address)
            ascii = ascii && c < 0x80;
        // The round trip is demanded for ASCII only, and for RayFile only without a '|'; other
        // addresses are skipped, since they need not come back unchanged.
        if (!ascii || (format == LinkFormat::RayFile && address.find(u'|') != std::u16string::npos))
            continue;
        if (DecodeLink(format, EncodeLink(format, address, codePage), codePage) != address)
            std::abort();
    }

    // Bit 0 of the mode sets the board's last member and bit 1 chooses between the text and an
    // empty view as the cycle's second argument, so modes 0 to 3 cover the four combinations.
    AddressBoard board{text, text, text, text, text, (mode & 1) != 0};
    RunConversionCycle(board, (mode & 2) ? std::u16string_view(text) : std::u16string_view(),
                       codePage);
    return 0;
}
