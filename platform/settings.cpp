// SPDX-License-Identifier: MIT
#include "platform/settings.h"

#include "text/printabletext.h"
#include "text/translate.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <system_error>

namespace kolvenar {

namespace {

struct Key {
    const char* name;
    std::string Settings::*field;
    bool mayBeEmpty; // secrets and aria2's address have no default; a host must not be blank
};

constexpr Key kKeys[] = {
    {"share115Host", &Settings::share115Host, false},
    {"share115AltHost", &Settings::share115AltHost, false},
    {"api115Host", &Settings::api115Host, false},
    {"checksumToken", &Settings::checksumToken, true},
    {"httpCredential", &Settings::httpCredential, true},
    {"namiHost", &Settings::namiHost, false},
    {"probeTarget", &Settings::probeTarget, false},
    {"updateHost", &Settings::updateHost, false},
    {"makerSite", &Settings::makerSite, false},
    {"codePage", &Settings::codePage, false},
    {"aria2Rpc", &Settings::aria2Rpc, true},
    {"aria2Secret", &Settings::aria2Secret, true},
    {"language", &Settings::language, true},
};

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

/// Switches, read from the usual spellings of on and off.
struct Switch {
    const char* name;
    bool Settings::*field;
};

constexpr Switch kSwitches[] = {
    {"startupChecks", &Settings::startupChecks}, {"watchClipboard", &Settings::watchClipboard},
    {"notifications", &Settings::notifications}, {"startMinimized", &Settings::startMinimized},
    {"autostart", &Settings::autostart},         {"checkLinks", &Settings::checkLinks},
};

std::optional<bool> ReadSwitch(std::string_view value)
{
    std::string lower(value);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* on : {"1", "true", "yes", "on"}) {
        if (lower == on)
            return true;
    }
    for (const char* off : {"0", "false", "no", "off"}) {
        if (lower == off)
            return false;
    }
    return std::nullopt;
}

const Switch* FindSwitch(std::string_view name)
{
    for (const Switch& key : kSwitches) {
        if (name == key.name)
            return &key;
    }
    return nullptr;
}

const Key* FindKey(std::string_view name)
{
    for (const Key& key : kKeys) {
        if (name == key.name)
            return &key;
    }
    return nullptr;
}

/// Warnings about one settings file: at most kMaxWarnings, then one closing warning, after
/// which the rest of the file is not read.
class Warnings {
public:
    Warnings(std::ostream& out, const std::string& file) : m_out(out), m_file(file) {}

    /// The stream for the next warning, or nothing once there were too many. Each warning
    /// begins with the program and the file.
    std::ostream* next()
    {
        if (m_count == kMaxSettingsWarnings) {
            m_out << Fill(KTR("kolvenar: %1的警告超过 %2 条，其余部分已跳过\n"),
                          {m_file, std::to_string(kMaxSettingsWarnings)});
            ++m_count;
        }
        if (m_count > kMaxSettingsWarnings)
            return nullptr;
        ++m_count;
        m_out << "kolvenar: " << m_file;
        return &m_out;
    }
    bool stopped() const { return m_count > kMaxSettingsWarnings; }

private:
    std::ostream& m_out;
    const std::string& m_file;
    std::size_t m_count = 0;
};

/// How a warning names the settings file: its path as any outside text is printed (a path is
/// the user's, but it may hold anything), or just "the settings file" when there is none.
std::string FileInWarnings(const std::filesystem::path& file)
{
    return file.empty() ? std::string(KTR("设置文件"))
                        : Fill(KTR("设置文件 %1 "), {EchoInput(file.string())});
}

/// Whether the missing file at `path` was reported before in this process: a program that
/// reads its settings more than once says so once.
bool FirstReportOfMissing(const std::filesystem::path& path)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    return reported.insert(path.string()).second;
}

} // namespace

namespace {

/// $KOLVENAR_CONFIG when set and not empty.
const char* ExplicitSettingsPath()
{
    const char* path = std::getenv("KOLVENAR_CONFIG");
    return path && *path ? path : nullptr;
}

} // namespace

std::optional<Settings::Position> ReadWindowPosition(std::string_view value)
{
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto number = [](std::string_view text) -> std::optional<int> {
        text = Trim(text);
        int n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // Beyond any desktop: a place so far out is no place to restore.
        if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
            n < -1000000 || n > 1000000)
            return std::nullopt;
        return n;
    };
    const std::optional<int> x = number(value.substr(0, comma));
    const std::optional<int> y = number(value.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return Settings::Position{*x, *y};
}

std::filesystem::path SettingsPath()
{
    if (const char* explicitPath = ExplicitSettingsPath())
        return explicitPath;
    std::filesystem::path base;
    // The XDG base-directory rules ignore a relative XDG_CONFIG_HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return base / "kolvenar" / "kolvenar.conf";
}

Settings ParseSettings(std::string_view text, std::ostream& warningStream,
                       const std::filesystem::path& file)
{
    Settings settings;
    const std::string fileName = FileInWarnings(file);
    Warnings warnings(warningStream, fileName);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    size_t lineNumber = 0;
    while (!text.empty() && !warnings.stopped()) {
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']')
            continue; // sections only group keys
        // Warnings name the line and at most the key: a malformed line may well be a
        // token or credential with its "=" missing, so its text is never repeated.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty()) {
            if (std::ostream* out = warnings.next())
                *out << Fill(KTR("第 %1 行不是 键=值 的形式，已跳过\n"),
                             {std::to_string(lineNumber)});
            continue;
        }
        const std::string_view name = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (const Switch* key = FindSwitch(name)) {
            if (const std::optional<bool> on = ReadSwitch(value))
                settings.*(key->field) = *on;
            else if (std::ostream* out = warnings.next())
                *out << Fill(KTR("第 %1 行：%2 应为 true 或 false，保留默认值\n"),
                             {std::to_string(lineNumber), key->name});
            continue;
        }
        if (name == "windowPosition") {
            settings.windowPosition = ReadWindowPosition(value);
            if (!settings.windowPosition && !value.empty())
                if (std::ostream* out = warnings.next())
                    *out << Fill(
                        KTR("kolvenar: 设置文件第 %1 行：windowPosition 应为 x,y，已忽略\n"),
                        {std::to_string(lineNumber)});
            continue;
        }
        const Key* key = FindKey(name);
        if (!key) {
            if (std::ostream* out = warnings.next())
                *out << Fill(KTR("第 %1 行：未知的键 \"%2\"，已忽略\n"),
                             {std::to_string(lineNumber), EchoInput(name)});
            continue;
        }
        if (value.empty() && !key->mayBeEmpty) {
            if (std::ostream* out = warnings.next())
                *out << Fill(KTR("第 %1 行：%2 为空，保留默认值\n"),
                             {std::to_string(lineNumber), key->name});
            continue;
        }
        settings.*(key->field) = std::string(value);
    }
    return settings;
}

Settings LoadSettings(std::ostream& warnings)
{
    const std::filesystem::path path = SettingsPath();
    if (path.empty())
        return Settings{};
    const std::string name = EchoInput(path.string());
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // Missing is normal, unless the user named the file; a link loop or a folder that
        // cannot be searched is not.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            warnings << Fill(KTR("kolvenar: 无法读取设置文件 %1，使用默认设置\n"), {name});
        else if (!ec && ExplicitSettingsPath() && FirstReportOfMissing(path))
            warnings << Fill(
                KTR("kolvenar: KOLVENAR_CONFIG 所指的设置文件 %1 不存在，使用默认设置\n"), {name});
        return Settings{};
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        warnings << Fill(KTR("kolvenar: 设置文件 %1 不是普通文件，使用默认设置\n"), {name});
        return Settings{};
    }
    std::ifstream file(path, std::ios::binary);
    // One byte more than the limit tells a file at the limit from a longer one.
    std::string text(kMaxSettingsBytes + 1, '\0');
    if (file)
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file.is_open() || file.bad()) {
        warnings << Fill(KTR("kolvenar: 无法读取设置文件 %1，使用默认设置\n"), {name});
        return Settings{};
    }
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kMaxSettingsBytes) {
        // Read up to the last whole line within the limit.
        text.resize(kMaxSettingsBytes);
        const size_t lastLineEnd = text.rfind('\n');
        text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
        Settings settings = ParseSettings(text, warnings, path);
        warnings << Fill(KTR("kolvenar: 设置文件 %1 超过 1 MiB，只读取了前 1 MiB\n"), {name});
        return settings;
    }
    return ParseSettings(text, warnings, path);
}

} // namespace kolvenar
