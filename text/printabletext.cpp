// SPDX-License-Identifier: MIT
#include "text/printabletext.h"

#include "text/utf8.h"

#include "text/simd/controlscan.h"
#include "text/translate.h"

namespace kolvenar {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

bool MayHoldControl(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // C0 but tab, and DEL, are single bytes; C1 (U+0080 to U+009F) is C2 80 to C2 9F.
    std::size_t i = ControlFreeBlocks(p, n);
    if (i + 16 <= n)
        return true; // a block holds one
    bool suspect = false;
    for (; i < n; ++i)
        suspect |= controlscan::IsSuspect(p[i]);
    return suspect;
}

void MakePrintable(std::string& out, std::size_t from)
{
    // Almost every text is clean: one pass without branches finds out, the copy below runs
    // only for a text that holds something to replace.
    if (!MayHoldControl(std::string_view(out).substr(from)))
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
    return EchoInput(input, input.size());
}

std::string EchoInput(std::string_view input, std::size_t fullSize)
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
    const bool whole =
        cut == text.size() && input.size() <= kEchoLimit * 4 && fullSize == input.size();
    std::string echo = Printable(std::u16string_view(text).substr(0, cut));
    if (!whole)
        echo += Fill(KTR("…（共 %1 字节）"), {std::to_string(fullSize)});
    return echo;
}

} // namespace kolvenar
