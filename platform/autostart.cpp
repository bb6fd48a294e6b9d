// SPDX-License-Identifier: MIT
#include "platform/autostart.h"

#include "platform/atomicfile.h"
#include "text/translate.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace kolvenar {

namespace fs = std::filesystem;

namespace {

/// One argument of an Exec key: quoted when it holds a reserved character, then escaped
/// once more as a desktop-entry string ("\\" for "\"), and "%" doubled (no field code).
std::string ExecArgument(std::string_view argument)
{
    constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`=";
    std::string quoted;
    // A path such as /opt/k/kolvenar holds none of these and goes unquoted.
    if (argument.find_first_of(reserved) == std::string_view::npos) {
        quoted = argument;
    } else {
        quoted = "\"";
        for (char c : argument) {
            // These four keep a special meaning inside double quotes, so they take a backslash
            // there; the other reserved characters need the quotes alone.
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    std::string escaped;
    // The second pass works on the quoted form, so it doubles the backslashes just added: /a$b
    // becomes "/a\$b" and then "/a\\$b". A percent sign does not call for quotes, so /a%b becomes
    // /a%%b.
    for (char c : quoted) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '%')
            escaped += "%%";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

fs::path AutostartEntryPath(const char* xdgConfigHome, const char* home)
{
    fs::path base;
    // A relative XDG_CONFIG_HOME is passed over as if unset, and HOME is tried next.
    if (xdgConfigHome && *xdgConfigHome == '/')
        base = xdgConfigHome;
    else if (home && *home)
        base = fs::path(home) / ".config";
    else
        return {};
    return base / "autostart" / kAutostartEntryName;
}

fs::path AutostartEntryPath()
{
    return AutostartEntryPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string AutostartExec(const fs::path& runningBinary, std::string_view pathVariable)
{
    const std::string binary = runningBinary.string();
    // A line break would end the Exec line and let the rest of the path be read as another line of
    // the entry. SetAutostartEntry refuses to switch on with the empty result.
    if (binary.empty() || binary.find_first_of("\n\r") != std::string::npos)
        return {};
    while (!pathVariable.empty()) {
        const size_t colon = pathVariable.find(':');
        const std::string_view folder = pathVariable.substr(0, colon);
        // Drops the folder just taken: "/usr/bin:/bin" leaves "/bin", and the last folder leaves
        // nothing, which ends the loop.
        pathVariable =
            colon == std::string_view::npos ? std::string_view{} : pathVariable.substr(colon + 1);
        // A relative PATH entry means something else in the login session.
        if (folder.empty() || folder.front() != '/')
            continue;
        const fs::path candidate = fs::path(folder) / "kolvenar";
        // Taking an error code keeps equivalent from throwing; on an error it returns false and
        // the full path is used.
        std::error_code ec;
        // A file that cannot be executed is skipped, as a PATH search would skip it.
        if (::access(candidate.c_str(), X_OK) != 0)
            continue;
        // The first one found is the one the session would start.
        if (fs::equivalent(candidate, runningBinary, ec))
            return "kolvenar --minimized";
        // A different program comes first under this name, so a match in a later folder would not
        // help.
        break;
    }
    // The option is added after quoting, so it stays an argument of its own.
    return ExecArgument(binary) + " --minimized";
}

fs::path RunningBinary()
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // AutostartExec turns an empty path into an empty command.
    return ec ? fs::path() : self;
}

std::string AutostartEntryText(std::string_view exec)
{
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Kolvenar\n"
                       "Name[zh_CN]=下载地址自动转换器\n"
                       "Name[zh_TW]=下載地址自動轉換器\n"
                       "Comment=Starts Kolvenar in the tray at login\n"
                       "Comment[zh_CN]=登录桌面时在托盘中启动\n"
                       "Comment[zh_TW]=登入桌面時在系統匣中啟動\n"
                       "Exec=";
    // Inserted as it stands, so exec must already be quoted and escaped, as AutostartExec returns
    // it.
    text += exec;
    text += "\n"
            "Icon=io.github.kolvenar.Kolvenar\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "X-GNOME-Autostart-enabled=true\n";
    return text;
}

Sandbox DetectSandbox(const char* flatpakId, const char* snap, bool flatpakInfoExists)
{
    // Either sign is enough for Flatpak, which is tested before Snap; a variable set to nothing
    // counts as unset.
    if ((flatpakId && *flatpakId) || flatpakInfoExists)
        return Sandbox::Flatpak;
    if (snap && *snap)
        return Sandbox::Snap;
    return Sandbox::None;
}

Sandbox CurrentSandbox()
{
    std::error_code ec;
    return DetectSandbox(std::getenv("FLATPAK_ID"), std::getenv("SNAP"),
                         fs::exists("/.flatpak-info", ec));
}

AutostartResult SetAutostartEntry(const fs::path& entry, bool on, std::string_view exec)
{
    if (entry.empty())
        return {false, KTR("找不到自动启动文件夹（HOME 与 XDG_CONFIG_HOME 都没有设置）。")};
    std::error_code ec;
    // Handled before exec is looked at, so switching off works even when no command could be made.
    if (!on) {
        // remove returns false both for a missing file and for an error; ec tells them apart.
        if (!fs::remove(entry, ec) && ec && ec != std::errc::no_such_file_or_directory)
            return {false, Fill(KTR("无法删除自动启动文件 %1。"), {entry.string()})};
        return {true, {}};
    }
    if (exec.empty())
        return {false, KTR("程序的路径不能写进自动启动文件。")};
    // The result is not tested here: if the folder is still missing, the write below fails and
    // reports it.
    fs::create_directories(entry.parent_path(), ec);
    if (!ReplaceFileAtomically(entry, AutostartEntryText(exec), 0644))
        return {false, Fill(KTR("无法写入自动启动文件 %1。"), {entry.string()})};
    return {true, {}};
}

} // namespace kolvenar
