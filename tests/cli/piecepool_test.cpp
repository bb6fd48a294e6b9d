// SPDX-License-Identifier: MIT
#include "cli/piecepool.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kolvenar::cli {
namespace {

struct Printed {
    std::vector<std::string> keys, lines;
    std::vector<PieceFindings::Kind> kinds;
    bool decodedAny = false;
};

/// Every finding of `text` in its order, through a pool of `workers`, its pieces handed in
/// as extract hands them in: the ready ones taken before each, the oldest waited for when
/// the pool is full.
Printed Findings(const std::string& text, ExtractOutput output, unsigned workers,
                 const CodePage& codePage)
{
    PiecePool pool(output, codePage, workers);
    std::istringstream in(text);
    TextPieces pieces(in);
    Printed printed;
    const auto take = [&](const PieceFindings& findings) {
        printed.decodedAny = printed.decodedAny || findings.decodedAny;
        for (const PieceFindings::Entry& entry : findings.entries) {
            printed.keys.emplace_back(findings.keyOf(entry));
            printed.lines.emplace_back(findings.lineOf(entry));
            printed.kinds.push_back(entry.kind);
        }
    };
    while (const std::optional<std::string_view> piece = pieces.next()) {
        while (const PieceFindings* findings = pool.takeOldest(pool.full()))
            take(*findings);
        pool.submit(pieces.takeBuffer(pool.spareBuffer()), *piece, PieceEncoding::Utf8);
    }
    while (const PieceFindings* findings = pool.takeOldest(true))
        take(*findings);
    return printed;
}

// Pieces scanned on workers, in whatever order they finish, come out in the order they were
// read, as the same findings as one thread gives: for every output, over many pieces.
TEST(PiecePool, WorkersGiveTheFindingsOfOneThreadInOrder)
{
    const CodePage codePage("CP936");
    std::mt19937 random(5);
    const char* parts[] = {"thunder://QUFodHRwOi8vYS5leGFtcGxlLzEuemlwWlo= ",
                           "http://b.example/第",
                           "集 ",
                           "thunder://QUFa ",
                           "\n",
                           "qqdl://aHR0cDovL2MuZXhhbXBsZS8= ",
                           "（高清）",
                           "ftp://d.example/"};
    std::string text;
    for (int i = 0; i < 60000; ++i) {
        text += parts[random() % std::size(parts)];
        if (random() % 4 == 0)
            text += std::to_string(i) + " ";
    }
    for (ExtractOutput output : {ExtractOutput::Addresses, ExtractOutput::Uris,
                                 ExtractOutput::Links, ExtractOutput::Json}) {
        SCOPED_TRACE(static_cast<int>(output));
        const Printed alone = Findings(text, output, 0, codePage);
        ASSERT_GT(alone.keys.size(), 10000u);
        EXPECT_TRUE(alone.decodedAny);
        for (unsigned workers : {1u, 3u}) {
            SCOPED_TRACE(workers);
            const Printed pooled = Findings(text, output, workers, codePage);
            EXPECT_EQ(pooled.keys, alone.keys);
            EXPECT_EQ(pooled.lines, alone.lines);
            EXPECT_EQ(pooled.kinds, alone.kinds);
            EXPECT_EQ(pooled.decodedAny, alone.decodedAny);
        }
    }
}

} // namespace
} // namespace kolvenar::cli
