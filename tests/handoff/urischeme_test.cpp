// SPDX-License-Identifier: MIT
#include "platform/desktop/urischeme.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

struct SchemeRow {
    const char16_t* text;
    const char* expected;
};

const SchemeRow kSchemes[] = {
    {u"thunder://QUFodHRwOi8vYS9iWlo=", "thunder"},
    {u"Thunder://QUFodHRwOi8vYS9iWlo=", "thunder"},
    {u"Flashget://W0ZMQVNIR0VUXQ==&", "flashget"},
    {u"qqdl://aHR0cDovL2EvYg==", "qqdl"},
    // A digit in the scheme: Debian's xdg-open takes this for a file name.
    {u"fs2you://YS9i/", "fs2you"},
    {u"http://example.com/下载 a.rar", "http"},
    {u"FTP://example.com/", "ftp"},
    {u"magnet:?xt=urn:btih:0", "magnet"},
    {u"svn+ssh://host/repo", "svn+ssh"},
    {u"x-a.b://", "x-a.b"},
    {u"", ""},
    {u"not a link at all", ""},
    {u" thunder://QUFa", ""}, // white space in front: no scheme, as the desktop sees it
    {u"://QUFa", ""},
    {u"2fs://a", ""},
    {u"thunder", ""},
    {u"/home/user/a:b", ""},
    {u"迅雷://a", ""},
    {u"th\u00fcnder://a", ""},
};

TEST(UriScheme, OfEachText)
{
    for (const SchemeRow& row : kSchemes) {
        SCOPED_TRACE(std::string(row.expected) + " from row " + std::to_string(&row - kSchemes));
        EXPECT_EQ(UriScheme(row.text), row.expected);
    }
}

} // namespace
} // namespace kolvenar
