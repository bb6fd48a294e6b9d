// SPDX-License-Identifier: MIT
#include "platform/desktop/ownhandler.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

// Checks which desktop entries IsOwnDesktopEntry takes for the program's own. A row gives an
// entry's id, the program it starts and the path of the running program, and the test below
// compares the answer with the row's flag. The rows share no state, so one can be added anywhere.
struct OwnRow {
    const char* name;
    const char* desktopId;
    const char* executable;
    // Empty means the running program is unknown. That must not turn into a match: in the last row
    // executable and ownExecutable are equal, both empty, and the answer is still false.
    const char* ownExecutable;
    bool expected;
};

const OwnRow kEntries[] = {
    {"the package's entry", "io.github.kolvenar.Kolvenar.desktop", "kolvenar", "/usr/bin/kolvenar",
     true},
    {"a hand-made entry", "kolvenar.desktop", "", "/usr/bin/kolvenar", true},
    {"an entry of its own name starting kolvenar", "my-links.desktop", "kolvenar",
     "/usr/bin/kolvenar", true},
    {"an entry starting kolvenar by path", "my-links.desktop", "/opt/k/bin/kolvenar",
     "/usr/bin/kolvenar", true},
    {"an entry starting the running program renamed", "k.desktop", "/home/u/bin/kv",
     "/home/u/bin/kv", true},
    {"a download manager", "uget-gtk.desktop", "uget-gtk", "/usr/bin/kolvenar", false},
    {"a name that only begins with kolvenar", "kolvenar-cli.desktop", "kolvenar-cli",
     "/usr/bin/kolvenar", false},
    {"a download manager in a folder named kolvenar", "motrix.desktop", "/opt/kolvenar/motrix",
     "/usr/bin/kolvenar", false},
    {"nothing known of the running program", "motrix.desktop", "motrix", "", false},
    {"no program at all", "", "", "", false},
};

TEST(IsOwnDesktopEntry, OfEachEntry)
{
    for (const OwnRow& row : kEntries) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsOwnDesktopEntry(row.desktopId, row.executable, row.ownExecutable),
                  row.expected);
    }
}

} // namespace
} // namespace kolvenar
