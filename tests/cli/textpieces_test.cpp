// SPDX-License-Identifier: MIT
#include "cli/textpieces.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace kolvenar::cli {
namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

std::vector<std::string> PiecesOf(std::istream& in, bool* whole = nullptr)
{
    TextPieces pieces(in);
    std::vector<std::string> out;
    while (const std::optional<std::string_view> piece = pieces.next())
        out.emplace_back(*piece);
    if (whole)
        *whole = pieces.readWhole();
    return out;
}

// The pieces give back the text as it was, each ending at white space, unless it is the
// last or a run without white space that reached the most a piece gathers; none is empty.
TEST(TextPieces, CutTheTextAtWhiteSpaceOnly)
{
    constexpr size_t kBlock = TextPieces::kBlockSize, kCarry = TextPieces::kMaxCarry;
    std::mt19937 random(11);
    const auto words = [&](size_t size, size_t longest) {
        std::string text;
        while (text.size() < size) {
            text.append(1 + random() % longest, static_cast<char>('a' + random() % 26));
            text.push_back(" \n\t\r"[random() % 4]);
        }
        return text;
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"one word", "thunder://QUFh"},
        {"words over blocks", words(5 * kBlock + 17, 200)},
        {"a block that ends in white space", std::string(kBlock - 1, 'x') + " " + "tail"},
        {"a line longer than a block", words(100, 20) + std::string(3 * kBlock + 5, 'y') + " z"},
        {"no white space, past the most a piece gathers",
         std::string(2 * kCarry + kBlock / 2, 'q')},
        {"a long run between short words",
         words(kBlock, 30) + std::string(kCarry + 3, 'r') + words(kBlock, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        bool whole = false;
        const std::vector<std::string> pieces = PiecesOf(in, &whole);
        EXPECT_TRUE(whole);
        std::string joined;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const std::string& piece = pieces[i];
            ASSERT_FALSE(piece.empty()) << i;
            if (i + 1 < pieces.size()) {
                EXPECT_TRUE(IsSpace(piece.back()) || piece.size() >= kCarry) << i;
            }
            joined += piece;
        }
        EXPECT_EQ(joined, c.text);
    }
}

// A run without white space is gathered whole up to the most a piece holds, then cut
// there: a link never ends in the middle of a piece before that.
TEST(TextPieces, GatherARunUpToTheMost)
{
    constexpr size_t kBlock = TextPieces::kBlockSize, kCarry = TextPieces::kMaxCarry;
    const std::string run(kCarry + kBlock, 'Q');
    std::istringstream in("head " + run + " tail");
    const std::vector<std::string> pieces = PiecesOf(in);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], "head ");
    EXPECT_GE(pieces[1].size(), kCarry - kBlock);
    EXPECT_EQ(pieces[1].find(' '), std::string::npos);
}

/// A stream that fails after `good` bytes.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : m_text(std::move(text))
    {
        setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string m_text;
};

TEST(TextPieces, AStreamThatFailsIsNotReadWhole)
{
    FailingBuffer buffer(std::string(TextPieces::kBlockSize / 2, 'a') + " b");
    std::istream in(&buffer);
    bool whole = true;
    const std::vector<std::string> pieces = PiecesOf(in, &whole);
    EXPECT_FALSE(whole);
}

} // namespace
} // namespace kolvenar::cli
