// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

/// Hosts, tokens and credentials, read once at start-up and never written back.
/// Hosts may carry a port ("127.0.0.1:8080"). The checksum token, the credential and
/// the aria2 secret have no compiled-in value and are never logged or shown.
struct Settings {
    std::string share115Host = "u.115.com";
    std::string share115AltHost = "115.com";
    std::string api115Host = "u.115.com";
    std::string checksumToken;
    std::string httpCredential;
    std::string namiHost = "d.namipan.com";
    std::string probeTarget = "http://www.baidu.com";
    std::string updateHost = "www.kolvenar.com";
    std::string makerSite = "http://www.kolvenar.com";
    std::string codePage = "CP936";
    /// The JSON-RPC address of aria2 (or Motrix, AriaNg...), such as
    /// "http://127.0.0.1:6800/jsonrpc"; empty: no aria2, hand-offs go to the desktop.
    std::string aria2Rpc;
    /// aria2's --rpc-secret, sent as "token:" + secret.
    std::string aria2Secret;
    /// The language of the texts: "zh_CN", "zh_TW", "en"; empty: the locale's
    /// (platform/initlanguage.h).
    std::string language;
    /// The connectivity probe and the update request at start-up; off for users who
    /// are offline by choice.
    bool startupChecks = true;
    /// The "监视剪贴板" tick at start; the window saves it when the user changes it.
    bool watchClipboard = true;
    /// Notifications of what the watch found while the window is out of sight.
    bool notifications = true;
    /// Start in the tray (minimised where there is no tray), as --minimized does.
    bool startMinimized = false;
    /// Start with the desktop session (the autostart entry the window writes).
    bool autostart = false;
    /// After each conversion, ask the converted address's server for its state and size
    /// (shown in the title area); off, no address is contacted.
    bool checkLinks = false;
    /// The window's last place on the desktop ("x,y"); none: where the window manager puts it.
    struct Position {
        int x = 0;
        int y = 0;
        bool operator==(const Position&) const = default;
    };
    std::optional<Position> windowPosition;
};

/// "x,y" (blanks allowed around each number, either may be negative), or nothing.
std::optional<Settings::Position> ReadWindowPosition(std::string_view value);

/// $KOLVENAR_CONFIG if set, else $XDG_CONFIG_HOME/kolvenar/kolvenar.conf
/// (~/.config/kolvenar/kolvenar.conf).
std::filesystem::path SettingsPath();

/// A settings file is read up to this size; the rest is left with a warning.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;
/// After this many warnings about a settings file, one more says the rest is left.
inline constexpr std::size_t kMaxSettingsWarnings = 100;

/// Parses INI text over the defaults; a malformed line is skipped with a warning that names
/// `file` (when given) and quotes what it quotes as outside text is printed (printable, cut).
/// After kMaxSettingsWarnings warnings the rest of the text is skipped, with one closing
/// warning.
Settings ParseSettings(std::string_view text, std::ostream& warnings,
                       const std::filesystem::path& file = {});

/// Reads the settings file (up to kMaxSettingsBytes); a missing file gives the defaults, an
/// unreadable one (a symbolic-link loop included) the defaults with a warning. A file that
/// $KOLVENAR_CONFIG names and that is missing gives one warning, the first time only.
Settings LoadSettings(std::ostream& warnings);

} // namespace kolvenar
