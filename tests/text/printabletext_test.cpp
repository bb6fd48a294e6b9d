// SPDX-License-Identifier: MIT
#include "cli/printabletext.h"

#include <gtest/gtest.h>

#include <random>

namespace kolvenar::cli {
namespace {

/// The plain rule, one byte at a time: C0 but tab, DEL and C1 (C2 80 to C2 9F) become U+FFFD.
std::string PlainPrintable(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            out += "\xEF\xBF\xBD";
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

TEST(Printable, AgreesWithThePlainRuleAtEveryPosition)
{
    // A clean text is left alone however long; one control byte anywhere, inside or after
    // a run of sixteen, is found.
    std::mt19937 rng(9);
    const std::string specials[] = {"\x01",     "\t",           "\x1F", "\x7F", "\xC2\x85",
                                    "\xC2\xA0", "\xE4\xB8\xAD", "\n",   "\xC2"};
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const size_t size = rng() % 70;
        while (text.size() < size)
            text.push_back(static_cast<char>(0x20 + rng() % 0x5F));
        const int extras = static_cast<int>(rng() % 3);
        for (int k = 0; k < extras; ++k)
            text.insert(rng() % (text.size() + 1), specials[rng() % std::size(specials)]);
        if (!MayHoldControl(text)) {
            ASSERT_EQ(PlainPrintable(text), text) << "a text said clean is clean";
        }
        const size_t from = rng() % 4 == 0 ? 0 : rng() % (text.size() + 1);
        std::string out = text;
        MakePrintable(out, from);
        ASSERT_EQ(out, text.substr(0, from) + PlainPrintable(std::string_view(text).substr(from)))
            << "from " << from;
    }
}

} // namespace
} // namespace kolvenar::cli
