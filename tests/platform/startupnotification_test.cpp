// SPDX-License-Identifier: MIT
// The X11 message that ends a launch's startup sequence, and its client-message pieces.
#include "platform/instance/startupnotification.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

TEST(StartupNotification, TheRemoveMessageEscapesWhatTheKeyValueStringsReserve)
{
    struct Row {
        std::string id;
        std::string message;
    };
    const Row rows[] = {
        {"icewm-12-host-kolvenar_TIME99", "remove: ID=icewm-12-host-kolvenar_TIME99"},
        {"kwin;host;1;2_TIME3", "remove: ID=kwin;host;1;2_TIME3"},
        {"a b", "remove: ID=a\\ b"},
        {"say \"x\"", "remove: ID=say\\ \\\"x\\\""},
        {"back\\slash", "remove: ID=back\\\\slash"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(StartupRemoveMessage(row.id), row.message);
    }
}

TEST(StartupNotification, PiecesOfTwentyBytesEndWithANul)
{
    struct Row {
        std::string message;
        std::size_t pieces;
    };
    const Row rows[] = {
        {"", 1},
        {"remove: ID=x", 1},
        {std::string(19, 'a'), 1}, // the nul fills the first piece
        {std::string(20, 'a'), 2}, // the nul alone opens a second
        {"remove: ID=icewm-12-host-kolvenar_TIME99", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const std::vector<std::string> pieces = StartupMessagePieces(row.message);
        ASSERT_EQ(pieces.size(), row.pieces);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_EQ(piece.size(), 20u);
            joined += piece;
        }
        // The message, its nul, then nothing but nuls; no nul inside the message.
        EXPECT_EQ(joined.substr(0, row.message.size()), row.message);
        EXPECT_EQ(joined.substr(row.message.size()),
                  std::string(joined.size() - row.message.size(), '\0'));
    }
}

} // namespace
} // namespace kolvenar
