// SPDX-License-Identifier: MIT
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace kolvenar {
namespace {

namespace fs = std::filesystem;

TEST(Autostart, EntryPathFollowsTheXdgRules)
{
    struct Row {
        const char* name;
        const char* xdg;
        const char* home;
        const char* path;
    };
    const Row rows[] = {
        {"XDG_CONFIG_HOME", "/x/cfg", "/home/u",
         "/x/cfg/autostart/io.github.kolvenar.Kolvenar.desktop"},
        {"relative XDG_CONFIG_HOME is ignored", "cfg", "/home/u",
         "/home/u/.config/autostart/io.github.kolvenar.Kolvenar.desktop"},
        {"empty XDG_CONFIG_HOME", "", "/home/u",
         "/home/u/.config/autostart/io.github.kolvenar.Kolvenar.desktop"},
        {"HOME only", nullptr, "/home/u",
         "/home/u/.config/autostart/io.github.kolvenar.Kolvenar.desktop"},
        {"neither", nullptr, nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AutostartEntryPath(row.xdg, row.home), fs::path(row.path));
    }
}

TEST(Autostart, SandboxIsFlatpakOrSnap)
{
    EXPECT_EQ(DetectSandbox(nullptr, nullptr, false), Sandbox::None);
    EXPECT_EQ(DetectSandbox("", "", false), Sandbox::None);
    EXPECT_EQ(DetectSandbox("io.github.kolvenar.Kolvenar", nullptr, false), Sandbox::Flatpak);
    EXPECT_EQ(DetectSandbox(nullptr, nullptr, true), Sandbox::Flatpak);
    EXPECT_EQ(DetectSandbox(nullptr, "/snap/kolvenar/12", false), Sandbox::Snap);
}

class AutostartFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("kolvenar-autostart-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path program(const fs::path& relative)
    {
        const fs::path path = m_dir / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    fs::path m_dir;
};

TEST_F(AutostartFiles, ExecNamesTheInstalledProgramOrTheRunningFile)
{
    const fs::path installed = program("usr/bin/kolvenar");
    const fs::path other = program("opt/bin/kolvenar");
    const fs::path build = program("my build/kolvenar");
    const fs::path odd = program("odd$dir\\50%/kolvenar");
    const std::string bin = (m_dir / "usr/bin").string();
    const std::string opt = (m_dir / "opt/bin").string();
    struct Row {
        const char* name;
        fs::path running;
        std::string path;
        std::string exec;
    };
    const Row rows[] = {
        {"installed, found on PATH", installed, opt.substr(0, 0) + "/nonexistent:" + bin,
         "kolvenar --minimized"},
        {"another kolvenar comes first on PATH", installed, opt + ":" + bin,
         installed.string() + " --minimized"},
        {"not on PATH", installed, "", installed.string() + " --minimized"},
        {"relative PATH entries are skipped", installed, "usr/bin:" + bin, "kolvenar --minimized"},
        {"a build folder with a space: quoted", build, bin,
         "\"" + build.string() + "\" --minimized"},
        {"$, \\ and % escaped for the Exec key", odd, bin,
         "\"" + m_dir.string() + "/odd\\\\$dir\\\\\\\\50%%/kolvenar\" --minimized"},
        {"a line break cannot be written", fs::path("/a\nb/kolvenar"), bin, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AutostartExec(row.running, row.path), row.exec);
    }
}

TEST_F(AutostartFiles, EntryWrittenAndRemoved)
{
    const fs::path entry = m_dir / "config/autostart" / kAutostartEntryName;
    ASSERT_TRUE(SetAutostartEntry(entry, true, "kolvenar --minimized").ok);
    std::ifstream in(entry);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n")) << text;
    EXPECT_NE(text.find("\nExec=kolvenar --minimized\n"), std::string::npos) << text;
    struct stat info {};
    ASSERT_EQ(::stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // Written again over itself, then removed, then removed once more.
    EXPECT_TRUE(SetAutostartEntry(entry, true, "/opt/k/kolvenar --minimized").ok);
    EXPECT_TRUE(SetAutostartEntry(entry, false, {}).ok);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(SetAutostartEntry(entry, false, {}).ok);
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()),
              0);

    EXPECT_FALSE(SetAutostartEntry(entry, true, "").ok);
    EXPECT_FALSE(SetAutostartEntry({}, true, "kolvenar --minimized").ok);
}

} // namespace
} // namespace kolvenar
