// SPDX-License-Identifier: MIT
#include "core/payloadtext.h"

#include "text/utf8.h"
#include "text/asciitext.h"
#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace kolvenar {

namespace {

bool IsGbkFamily(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (const size_t slash = upper.find('/'); slash != std::string::npos)
        upper.resize(slash); // "CP936//TRANSLIT" and the like
    static constexpr std::array<std::string_view, 9> kNames = {
        "CP936", "GBK", "GB2312", "GB18030", "EUC-CN", "EUCCN", "MS936", "WINDOWS-936", "CP54936"};
    return std::find(kNames.begin(), kNames.end(), upper) != kNames.end();
}

/// The common part of GBK: the punctuation and full-width rows and the two levels of
/// GB2312 characters, which everyday Chinese text keeps to.
bool IsCommonGbkPair(unsigned char lead, unsigned char trail)
{
    return trail >= 0xA1 && trail <= 0xFE &&
           ((lead >= 0xA1 && lead <= 0xA3) || (lead >= 0xB0 && lead <= 0xF7));
}

/// User-defined areas of GBK: no real text is there.
bool IsPrivateGbkPair(unsigned char lead, unsigned char trail)
{
    return (trail >= 0xA1 && ((lead >= 0xAA && lead <= 0xAF) || lead >= 0xF8)) ||
           (trail < 0xA1 && lead >= 0xA1 && lead <= 0xA7);
}

bool IsEastAsian(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

/// Plausibility of the code-page reading, scored per byte: +1 for common text, -1 for
/// bytes no real text has.
int ScoreCodePageReading(std::string_view bytes, std::u16string_view text, bool gbk)
{
    int score = 0;
    if (gbk) {
        for (size_t i = 0; i < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            if (lead < 0x80 || i + 1 == bytes.size()) {
                ++i;
                continue;
            }
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (trail >= 0x30 && trail <= 0x39) { // a four-byte GB18030 sequence: rare
                score -= 4;
                i += 4;
                continue;
            }
            if (IsCommonGbkPair(lead, trail))
                score += 2;
            else if (IsPrivateGbkPair(lead, trail))
                score -= 2;
            i += 2;
        }
        return score;
    }
    for (char16_t c : text) {
        if (c >= 0x80 && c < 0xA0)
            score -= 4;
        else if (c >= 0xE000 && c < 0xF900)
            score -= 2;
        else if (IsEastAsian(c))
            score += 2;
    }
    return score;
}

/// Plausibility of the UTF-8 reading, on the same per-byte scale.
int ScoreUtf8Reading(std::u16string_view text, const CodePage& codePage, bool gbk)
{
    // For GBK, "common" means the same as for the code-page reading: the character
    // lies in the common part of GBK. Encode once and walk both in step.
    const std::string encoded = gbk ? codePage.toBytes(text) : std::string();
    size_t j = 0;
    int score = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size();
        size_t width = 1; // bytes of this character in `encoded`
        if (gbk && c >= 0x80 && j < encoded.size() && encoded[j] != '?' && j + 1 < encoded.size())
            width = (encoded[j + 1] >= 0x30 && encoded[j + 1] <= 0x39) ? 4 : 2;
        if (c < 0x80) {
        } else if (c < 0xA0) {
            score -= 6; // C1 controls: never in a name
        } else if (c < 0x800) {
            score -= 2; // the two-byte letters that GBK pairs turn into
        } else if (c >= 0xE000 && c < 0xF900) {
            score -= 3;
        } else if (pair) {
            score -= 1; // emoji and rare ideographs: possible, not likely
        } else {
            const bool common =
                gbk ? width == 2 && IsCommonGbkPair(static_cast<unsigned char>(encoded[j]),
                                                    static_cast<unsigned char>(encoded[j + 1]))
                    : IsEastAsian(c);
            if (common)
                score += 3;
            else if (c < 0x2000 || (c >= 0xA000 && c < 0xAC00))
                score -= 3; // Indic, Thai, Ethiopic, Yi...: no Chinese name holds them
            else if (c >= 0x3400 && c < 0x4E00)
                score -= 1; // the rare extension of the ideographs
        }
        j += width;
        if (pair)
            ++i;
    }
    return score;
}

} // namespace

std::optional<std::u16string> DecodeUtf8(std::string_view bytes)
{
    std::u16string text;
    if (!AppendValidUtf8(bytes, text))
        return std::nullopt;
    return text;
}

PayloadText ReadPayload(std::string_view bytes, const CodePage& codePage)
{
    const bool ascii = IsAscii(bytes);
    if (ascii && codePage.asciiCompatible())
        return {WidenAscii(bytes), TextEncoding::Utf8};
    std::optional<std::u16string> utf8 = DecodeUtf8(bytes);
    std::u16string local = codePage.toText(bytes);
    if (!utf8 || ascii)
        return {std::move(local), ascii ? TextEncoding::Utf8 : TextEncoding::CodePage};
    if (local.find(u'\uFFFD') != std::u16string::npos)
        return {std::move(*utf8), TextEncoding::Utf8}; // not valid in the code page at all
    const bool gbk = IsGbkFamily(codePage.name());
    const int localScore = ScoreCodePageReading(bytes, local, gbk);
    const int utf8Score = ScoreUtf8Reading(*utf8, codePage, gbk);
    if (localScore > utf8Score)
        return {std::move(local), TextEncoding::CodePage};
    return {std::move(*utf8), TextEncoding::Utf8};
}

std::u16string ReadPayloadText(std::string_view bytes, const CodePage& codePage)
{
    return ReadPayload(bytes, codePage).text;
}

} // namespace kolvenar
