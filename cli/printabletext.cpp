// SPDX-License-Identifier: MIT
#include "cli/printabletext.h"

#include "core/utf8.h"

namespace kolvenar::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// C0 but tab, and DEL, are single bytes; C1 (U+0080 to U+009F) is C2 80 to C2 9F.
inline bool MayHoldControl(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t') || byte == 0x7F || byte == 0xC2;
}

} // namespace

void MakePrintable(std::string& out, std::size_t from)
{
    // Almost every text is clean: one pass without branches finds out, the copy below runs
    // only for a text that holds something to replace.
    bool suspect = false;
    for (std::size_t i = from; i < out.size(); ++i)
        suspect |= MayHoldControl(static_cast<unsigned char>(out[i]));
    if (!suspect)
        return;
    std::string clean;
    clean.reserve(out.size() - from + 16);
    for (std::size_t i = from; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            clean += kReplacement;
        } else if (byte == 0xC2 && i + 1 < out.size() &&
                   (static_cast<unsigned char>(out[i + 1]) & 0xE0) == 0x80) {
            clean += kReplacement;
            ++i;
        } else {
            clean.push_back(static_cast<char>(byte));
        }
    }
    out.resize(from);
    out += clean;
}

void AppendPrintable(std::u16string_view text, std::string& out)
{
    const std::size_t from = out.size();
    AppendUtf16(text, out);
    MakePrintable(out, from);
}

std::string Printable(std::u16string_view text)
{
    std::string out;
    AppendPrintable(text, out);
    return out;
}

std::string EchoInput(std::string_view input)
{
    // Only the start is decoded: a few bytes per character are enough for the limit.
    std::u16string text;
    AppendUtf8(input.substr(0, kEchoLimit * 4), text);
    std::size_t characters = 0;
    std::size_t cut = 0;
    while (cut < text.size() && characters < kEchoLimit) {
        const bool pair = cut + 1 < text.size() && text[cut] >= 0xD800 && text[cut] < 0xDC00 &&
                          text[cut + 1] >= 0xDC00 && text[cut + 1] < 0xE000;
        cut += pair ? 2 : 1;
        ++characters;
    }
    const bool whole = cut == text.size() && input.size() <= kEchoLimit * 4;
    std::string echo = Printable(std::u16string_view(text).substr(0, cut));
    if (!whole)
        echo += "…（共 " + std::to_string(input.size()) + " 字节）";
    return echo;
}

} // namespace kolvenar::cli
