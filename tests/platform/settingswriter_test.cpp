// SPDX-License-Identifier: MIT
#include "platform/settings.h"
#include "platform/settingswriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kolvenar {
namespace {

namespace fs = std::filesystem;

// One edit of a text held in memory: the file before, the changes in the order they are applied,
// and the exact bytes expected after.
struct EditCase {
    const char* name;
    std::string before;
    std::vector<SettingChange> changes;
    std::string after;
};

// The expected texts are compared whole, so a lost comment, a changed line ending or a moved line
// fails, not only a wrong value.
TEST(SettingsEdit, RewritesOnlyTheChangedLinesAndAddsNewKeysToTheirSection)
{
    // In the first row "; not a comment" goes away with the old value, since after a value a
    // semicolon starts no comment. A new key lands right behind the last key of [General], before
    // the empty lines and comments that follow it, and takes over the file's CRLF endings where it
    // has them.
    const EditCase cases[] = {
        {"value replaced, spacing, comments and unknown keys kept",
         "; mine\n[General]\n  aria2Rpc = http://a:1/jsonrpc   ; not a comment\nmyOwnKey=x y\n\n# "
         "end\n",
         {{"aria2Rpc", "http://127.0.0.1:6800/jsonrpc"}},
         "; mine\n[General]\n  aria2Rpc = http://127.0.0.1:6800/jsonrpc\nmyOwnKey=x y\n\n# end\n"},
        {"CRLF line endings and a byte-order mark kept",
         "\xEF\xBB\xBF[General]\r\ncodePage=CP936\r\nfoo=bar\r\n",
         {{"codePage", "GB18030"}, {"aria2Secret", "s3"}},
         "\xEF\xBB\xBF[General]\r\ncodePage=GB18030\r\nfoo=bar\r\naria2Secret=s3\r\n"},
        {"new key after the last key of [General], not in the next section",
         "[General]\na=1\n; about b\n\n[Other]\nb=2\n",
         {{"startupChecks", "false"}},
         "[General]\na=1\nstartupChecks=false\n; about b\n\n[Other]\nb=2\n"},
        {"key found in another section is changed where it is",
         "[General]\na=1\n[Other]\ncodePage=UTF-8\n",
         {{"codePage", "CP936"}},
         "[General]\na=1\n[Other]\ncodePage=CP936\n"},
        {"the last of a repeated key is the one the reader keeps",
         "[General]\ncodePage=BIG5\ncodePage=UTF-8\n",
         {{"codePage", "CP936"}},
         "[General]\ncodePage=BIG5\ncodePage=CP936\n"},
        {"empty file gets a section",
         "",
         {{"watchClipboard", "false"}},
         "[General]\nwatchClipboard=false\n"},
        {"no section at all: appended at the end, last line without a newline",
         "; c\naria2Rpc=x",
         {{"notifications", "false"}},
         "; c\naria2Rpc=x\nnotifications=false\n"},
        {"only other sections: a [General] of its own",
         "[Other]\nq=1\n",
         {{"autostart", "true"}},
         "[Other]\nq=1\n[General]\nautostart=true\n"},
        {"a key named twice in one apply: its last value",
         "[General]\n",
         {{"aria2Secret", "one"}, {"aria2Secret", "two"}},
         "[General]\naria2Secret=two\n"},
        {"emptied value",
         "[General]\naria2Secret = old\n",
         {{"aria2Secret", ""}},
         "[General]\naria2Secret = \n"},
    };
    for (const EditCase& row : cases) {
        SCOPED_TRACE(row.name);
        const SettingsEdit edit = EditSettingsText(row.before, row.changes);
        ASSERT_EQ(edit.status, SettingsWriteStatus::Written);
        EXPECT_EQ(edit.text, row.after);
    }
}

// Two kinds of refusal: the existing text cannot be understood, so editing it could lose
// something, or the change itself would not read back as it was given.
TEST(SettingsEdit, RefusesWhatItCannotReadOrWrite)
{
    struct Row {
        const char* name;
        std::string text;
        SettingChange change;
        SettingsWriteStatus status;
        // Counted from 1; 0 where no single line is to blame.
        std::size_t badLine;
    };
    // The NUL row gives its length of 5, because a string built from the bare literal would end at
    // the NUL. The line break would smuggle in a second key, "b=2"; the leading blank would be
    // trimmed on reading; and a key that starts with ";" would turn the line into a comment.
    const Row rows[] = {
        {"a line without =",
         "[General]\na=1\naria2Secretabc\n",
         {"a", "2"},
         SettingsWriteStatus::Unparseable,
         3},
        {"a section never closed", "[General\n", {"a", "2"}, SettingsWriteStatus::Unparseable, 1},
        {"a NUL byte", std::string("a=1\0\n", 5), {"a", "2"}, SettingsWriteStatus::Unparseable, 0},
        {"over the size the reader reads",
         std::string(kMaxSettingsBytes + 1, ';'),
         {"a", "2"},
         SettingsWriteStatus::Unparseable,
         0},
        {"a value with a line break", "", {"a", "1\nb=2"}, SettingsWriteStatus::InvalidChange, 0},
        {"a value the reader would trim", "", {"a", " x"}, SettingsWriteStatus::InvalidChange, 0},
        {"a key with =", "", {"a=b", "1"}, SettingsWriteStatus::InvalidChange, 0},
        {"a key that is a comment", "", {";a", "1"}, SettingsWriteStatus::InvalidChange, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SettingsEdit edit = EditSettingsText(row.text, {row.change});
        EXPECT_EQ(edit.status, row.status);
        EXPECT_EQ(edit.badLine, row.badLine);
    }
}

// Writer and reader must agree on the format, so what one produces is fed to the other.
TEST(SettingsEdit, TheReaderReadsBackWhatWasWritten)
{
    // The commented-out aria2Rpc is no key to be changed: the new value needs a line of its own to
    // be read back. The unknown key draws a warning, which is not checked here.
    const std::string before = "[General]\n;aria2Rpc=\nstartupChecks=yes\nunknown=1\n";
    const SettingsEdit edit =
        EditSettingsText(before, {{"aria2Rpc", "http://127.0.0.1:6800/jsonrpc"},
                                  {"aria2Secret", "a;b#c=d"},
                                  {"startupChecks", "false"},
                                  {"codePage", "GB18030"}});
    ASSERT_EQ(edit.status, SettingsWriteStatus::Written);
    std::ostringstream warnings;
    const Settings read = ParseSettings(edit.text, warnings);
    EXPECT_EQ(read.aria2Rpc, "http://127.0.0.1:6800/jsonrpc");
    // Neither ";" nor "#" nor a second "=" ends a value.
    EXPECT_EQ(read.aria2Secret, "a;b#c=d");
    EXPECT_FALSE(read.startupChecks);
    EXPECT_EQ(read.codePage, "GB18030");
    EXPECT_TRUE(SettingsTextHoldsSecret(edit.text));
    // A secret that is empty or commented out does not count as one.
    EXPECT_FALSE(SettingsTextHoldsSecret("aria2Secret=\n;aria2Secret=x\n"));
}

// A folder for each test with the path of a settings file in it, and helpers that look at the
// file's bytes, its permissions and its neighbours.
class SettingsWriterFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("kolvenar-writer-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = m_dir / "kolvenar.conf";
    }
    void TearDown() override
    {
        // Gives the owner full rights again first, since the folder could not be emptied without
        // them.
        fs::permissions(m_dir, fs::perms::owner_all);
        fs::remove_all(m_dir);
    }
    // Sets the permissions explicitly after writing, because those of a newly created file depend
    // on the umask.
    void put(const std::string& text, mode_t mode = 0644)
    {
        std::ofstream(m_file, std::ios::binary) << text;
        ::chmod(m_file.c_str(), mode);
    }
    // Returns the bytes as they are, without translating line ends; a file that cannot be opened
    // gives the empty text.
    std::string read() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    mode_t mode() const
    {
        struct stat info {};
        ::stat(m_file.c_str(), &info);
        // Keeps the permission bits and drops the file type, so the result compares directly with
        // numbers such as 0600.
        return info.st_mode & 07777;
    }
    /// Files of the folder other than the settings file (left-over temporary files).
    std::size_t strayFiles() const
    {
        std::size_t n = 0;
        // Looks at this folder only, not below it.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            n += entry.path() != m_file;
        return n;
    }

    fs::path m_dir;
    // Most helpers work on this path; a test may point it elsewhere to look at another file.
    fs::path m_file;
};

// Deliberately uneven: one CRLF among LF endings, a tab before a key, a blank at the end of a
// line, an unknown key and section, Chinese text, and two bytes that are not valid UTF-8. A writer
// that tidied up or re-encoded the file would show.
const char kUserFile[] = "; my notes: keep this\r\n[General]\naria2Rpc=http://a:1/jsonrpc\n"
                         "\tmyTool.key = \xE4\xB8\xAD\xE6\x96\x87 \n\n[Extra]\nx=\xFF\xFE\n";

TEST_F(SettingsWriterFiles, KeepsEveryByteItDoesNotChange)
{
    put(kUserFile);
    const SettingsWriteResult result = WriteSettings(
        m_file, {{"aria2Rpc", "http://127.0.0.1:6800/jsonrpc"}, {"codePage", "UTF-8"}});
    ASSERT_TRUE(result.written()) << result.message;
    EXPECT_EQ(read(),
              "; my notes: keep this\r\n[General]\naria2Rpc=http://127.0.0.1:6800/jsonrpc\n"
              "\tmyTool.key = \xE4\xB8\xAD\xE6\x96\x87 \ncodePage=UTF-8\n\n[Extra]\nx=\xFF\xFE\n");
    // Without a secret in the file the permissions stay as the user had them.
    EXPECT_EQ(mode(), 0644u);
    EXPECT_EQ(strayFiles(), 0u);
}

TEST_F(SettingsWriterFiles, ASecretMakesTheFileTheOwnersAlone)
{
    // Starts readable to all, so the stricter mode below can only come from the write.
    put("[General]\n", 0644);
    ASSERT_TRUE(WriteSettings(m_file, {{"aria2Secret", "hunter2"}}).written());
    EXPECT_EQ(mode(), 0600u);

    // A new file, in a folder that does not exist yet.
    m_file = m_dir / "new" / "kolvenar.conf";
    // The writer creates the missing folder, and the new file begins with a [General] section.
    ASSERT_TRUE(WriteSettings(m_file, {{"aria2Secret", "hunter2"}}).written());
    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(read(), "[General]\naria2Secret=hunter2\n");
}

TEST_F(SettingsWriterFiles, ASymbolicLinkKeepsPointingAtTheFile)
{
    put("[General]\na=1\n");
    const fs::path link = m_dir / "link.conf";
    fs::create_symlink(m_file, link);
    ASSERT_TRUE(WriteSettings(link, {{"a", "2"}}).written());
    // Replacing the link itself by a new file would cut it off from the real one, which read()
    // checks next.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(), "[General]\na=2\n");
}

TEST_F(SettingsWriterFiles, AnUnparseableFileIsNeverOverwritten)
{
    const std::string text = "[General]\naria2Rpc=http://a:1/jsonrpc\nmy secret without equals\n";
    // A mode other than the usual 0644, so that a file written anew would be noticed.
    put(text, 0640);
    const SettingsWriteResult result = WriteSettings(m_file, {{"aria2Rpc", "http://b:2/jsonrpc"}});
    EXPECT_EQ(result.status, SettingsWriteStatus::Unparseable);
    // The message names the line, so the user can find and mend it.
    EXPECT_NE(result.message.find("第 3 行"), std::string::npos) << result.message;
    EXPECT_EQ(read(), text);
    EXPECT_EQ(mode(), 0640u);
    EXPECT_EQ(strayFiles(), 0u);

    // Nor something that is not a file.
    fs::remove(m_file);
    fs::create_directory(m_file);
    // A folder in the file's place is refused and left standing.
    EXPECT_EQ(WriteSettings(m_file, {{"a", "1"}}).status, SettingsWriteStatus::Unreadable);
    EXPECT_TRUE(fs::is_directory(m_file));
}

TEST_F(SettingsWriterFiles, AnUnreadableFileIsNeverOverwritten)
{
    // As root every file is readable: the writer runs as nobody, in a child.
    put(kUserFile, 0000);
    ::chmod(m_dir.c_str(), 0777);
    // The child gives up its rights for good, which the test process itself could not do without
    // harming the tests after it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: once the user id is given up, the process may no longer change its
        // groups. Exit code 3 sets a failure here apart from a wrong result, which is 1.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        // The folder is open to all, so the child could put a new file in place of the old one;
        // only the writer's own refusal prevents that.
        const SettingsWriteResult result = WriteSettings(m_file, {{"aria2Rpc", "http://b/"}});
        ::_exit(result.status == SettingsWriteStatus::Unreadable &&
                        result.message.find("无法读取") != std::string::npos
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked before the exit code, which means something only if the child ended by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Still no rights for anyone, as put() left it.
    EXPECT_EQ(mode(), 0000u);
    EXPECT_EQ(read(), kUserFile);
    EXPECT_EQ(strayFiles(), 0u);
}

TEST_F(SettingsWriterFiles, ACrashBeforeTheReplaceLeavesTheOldFile)
{
    put(kUserFile);
    // The kill ends the whole process, so it has to happen in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed with the new file written and synced, not yet renamed.
        WriteSettings(m_file, {{"aria2Rpc", "http://b/"}},
                      [](const fs::path&) { ::raise(SIGKILL); });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Shows that the hook was reached: had WriteSettings returned, the child would have left with
    // exit code 1 and no signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(), kUserFile);
    // The next apply goes ahead over the old file.
    ASSERT_TRUE(WriteSettings(m_file, {{"aria2Rpc", "http://c/"}}).written());
    EXPECT_NE(read().find("aria2Rpc=http://c/\n"), std::string::npos);
}

// Two processes change the same two keys 200 times each while the parent keeps reading. The file
// must at each moment be the text of one writer, without a mix of both.
TEST_F(SettingsWriterFiles, OfTwoWritersAtOnceTheLastWinsWhole)
{
    const std::string base =
        "; shared\n[General]\naria2Rpc=http://0/\naria2Secret=zero\nother=keep\n";
    put(base);
    // Both writers set both keys, so applying one writer's changes to the base or to the other's
    // text gives the same result. One expected text for each writer is therefore enough.
    const auto stateOf = [&](const std::string& who) {
        return EditSettingsText(base, {{"aria2Rpc", "http://" + who + "/"}, {"aria2Secret", who}})
            .text;
    };
    // The three texts a reader may meet: the untouched one and one from each writer.
    const std::set<std::string> whole = {base, stateOf("a"), stateOf("b")};

    std::vector<pid_t> writers;
    for (const char* who : {"a", "b"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < 200; ++i) {
                const std::string name = who;
                if (!WriteSettings(m_file,
                                   {{"aria2Rpc", "http://" + name + "/"}, {"aria2Secret", name}})
                         .written())
                    ::_exit(1);
            }
            ::_exit(0);
        }
        // The parent alone gets here, as a child leaves the loop through _exit.
        writers.push_back(child);
    }
    // Whatever a reader sees meanwhile is one writer's file, whole.
    std::size_t mixed = 0;
    std::size_t running = writers.size();
    while (running > 0) {
        // Adds one when the text is none of the three; an empty or half-written file would count
        // too.
        mixed += whole.count(read()) == 0;
        for (pid_t& child : writers) {
            int status = 0;
            // WNOHANG returns at once while the child still runs, so the reading goes on
            // meanwhile.
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                // Marks the child as collected, so it is neither waited for nor counted down a
                // second time.
                child = -1;
                --running;
            }
        }
    }
    EXPECT_EQ(mixed, 0u);
    const std::string last = read();
    // With both writers done the untouched text is no longer allowed, and which writer came last
    // is left open.
    EXPECT_TRUE(last == stateOf("a") || last == stateOf("b")) << last;
    // put() made the file 0644; the secret that both writers store narrows it to the owner.
    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(strayFiles(), 0u);
}

} // namespace
} // namespace kolvenar
