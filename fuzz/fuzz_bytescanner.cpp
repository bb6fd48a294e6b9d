// SPDX-License-Identifier: MIT
// The scanner of a text's bytes against the scanner of its UTF-16, on any bytes read as
// UTF-8 (when they are) and in GBK and Big5: the same links and addresses in the same
// order, without a crash.
#include "core/bytelinkscanner.h"
#include "core/linkfinder.h"
#include "platform/codepage.h"
#include "text/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace kolvenar;

using Found = std::pair<std::u16string, std::optional<LinkFormat>>;

template <typename Scanner> std::vector<Found> Collect(Scanner& scanner)
{
    std::vector<Found> all;
    while (std::optional<FoundLinkView> found = scanner.next())
        all.emplace_back(std::u16string(found->text), found->format);
    return all;
}

void Compare(std::optional<ByteLinkScanner> inBytes, const std::u16string& text)
{
    if (!inBytes)
        return; // a code page the bytes cannot be scanned in
    LinkScanner reference(text);
    if (Collect(*inBytes) != Collect(reference))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const CodePage gbk("CP936"), big5("CP950");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (IsValidUtf8(bytes)) {
        std::u16string text;
        AppendUtf8(bytes, text);
        Compare(ByteLinkScanner::Utf8(bytes), text);
    }
    for (const CodePage* codePage : {&gbk, &big5})
        Compare(ByteLinkScanner::InCodePage(bytes, *codePage), codePage->toText(bytes));
    return 0;
}
