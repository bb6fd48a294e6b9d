// SPDX-License-Identifier: MIT
#include "handoff/handofftarget.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

struct TargetRow {
    const char* name;
    HandOffBox box;
    SchemeHandler handler;
    bool aria2;
    HandOffTarget expected;
};

// Every combination: the rule is small, but a wrong row starts a browser with a
// thunder:// link or hands a link back to Kolvenar in a loop.
const TargetRow kTargets[] = {
    {"address to its browser", HandOffBox::RealAddress, SchemeHandler::Other, false,
     HandOffTarget::Handler},
    {"address with no browser", HandOffBox::RealAddress, SchemeHandler::None, false,
     HandOffTarget::Nothing},
    {"address never back to Kolvenar", HandOffBox::RealAddress, SchemeHandler::Kolvenar, false,
     HandOffTarget::Nothing},
    {"address to aria2 before the browser", HandOffBox::RealAddress, SchemeHandler::Other, true,
     HandOffTarget::Aria2},
    {"address to aria2 with no browser", HandOffBox::RealAddress, SchemeHandler::None, true,
     HandOffTarget::Aria2},
    {"address to aria2, not back to Kolvenar", HandOffBox::RealAddress, SchemeHandler::Kolvenar,
     true, HandOffTarget::Aria2},
    {"link to its download manager", HandOffBox::Link, SchemeHandler::Other, false,
     HandOffTarget::Handler},
    {"link to its download manager even with aria2", HandOffBox::Link, SchemeHandler::Other, true,
     HandOffTarget::Handler},
    {"link with no handler: nothing", HandOffBox::Link, SchemeHandler::None, false,
     HandOffTarget::Nothing},
    {"link handled only by Kolvenar: no loop", HandOffBox::Link, SchemeHandler::Kolvenar, false,
     HandOffTarget::Nothing},
    {"link with no handler goes to aria2", HandOffBox::Link, SchemeHandler::None, true,
     HandOffTarget::Aria2},
    {"link handled only by Kolvenar goes to aria2", HandOffBox::Link, SchemeHandler::Kolvenar, true,
     HandOffTarget::Aria2},
};

TEST(ChooseHandOffTarget, EveryBoxHandlerAndAria2Combination)
{
    for (const TargetRow& row : kTargets) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChooseHandOffTarget(row.box, row.handler, row.aria2), row.expected);
    }
}

} // namespace
} // namespace kolvenar
