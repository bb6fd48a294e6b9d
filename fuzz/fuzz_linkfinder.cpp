// SPDX-License-Identifier: MIT
// The link finder on any text: every link it gives stands in the text (an address with
// its "&amp;" read as "&"), none twice, each of its format; and every one decodes or is
// marked as not decodable, without a crash.
#include "core/linkbatch.h"
#include "text/utf8.h"
#include "platform/codepage.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace kolvenar;
    static const CodePage codePage("CP936");
    std::u16string text;
    AppendUtf8(std::string_view(reinterpret_cast<const char*>(data), size), text);

    const std::vector<BatchEntry> entries = ResolveLinks(text, codePage);
    std::set<std::u16string> seen;
    for (const BatchEntry& entry : entries) {
        const std::u16string& link = entry.link.text;
        if (link.empty() || !seen.insert(link).second)
            std::abort();
        if (entry.link.format) {
            // A link is a piece of the text, and its scheme, in any case, that of its format.
            static constexpr std::u16string_view kSchemes[] = {u"thunder://", u"flashget://",
                                                               u"qqdl://", u"fs2you://"};
            const std::u16string_view scheme = kSchemes[static_cast<size_t>(*entry.link.format)];
            if (text.find(link) == std::u16string::npos || link.size() <= scheme.size())
                std::abort();
            for (size_t i = 0; i < scheme.size(); ++i) {
                const char16_t c = link[i] >= u'A' && link[i] <= u'Z' ? link[i] + 32 : link[i];
                if (c != scheme[i])
                    std::abort();
            }
        } else if (entry.address != link) {
            std::abort(); // an address is its own real address
        }
        for (char16_t c : entry.address)
            if (c < 0x20)
                std::abort(); // a line break would split a list of addresses
    }
    if (CountLinks(text) != entries.size())
        std::abort();
    for (std::optional<LinkFormat> box :
         {std::optional<LinkFormat>(), std::optional(LinkFormat::Thunder),
          std::optional(LinkFormat::FlashGet)})
        HandOffText(box, text);
    return 0;
}
