// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kolvenar {

/// The autostart entry's file name; the same id as the program's desktop entry.
inline constexpr char kAutostartEntryName[] = "io.github.kolvenar.Kolvenar.desktop";

/// $XDG_CONFIG_HOME/autostart/<entry> (an absolute XDG_CONFIG_HOME only, as the XDG rules
/// say), else $HOME/.config/autostart/<entry>; empty when neither is set.
std::filesystem::path AutostartEntryPath(const char* xdgConfigHome, const char* home);
/// The same, from this process's environment.
std::filesystem::path AutostartEntryPath();

/// The command the entry starts, with --minimized: "kolvenar --minimized" when the
/// "kolvenar" that `pathVariable` (PATH) finds is `runningBinary` itself, an installed
/// program, so the entry follows the package (and reads as the menu's entry does); else
/// `runningBinary` by its absolute path, quoted as the Exec key wants: a build or a copy
/// that the login session's PATH may not find, where the name alone would start another
/// Kolvenar or none. Empty when the path cannot stand in an Exec key (a line break).
std::string AutostartExec(const std::filesystem::path& runningBinary,
                          std::string_view pathVariable);

/// The running program's file (/proc/self/exe), or empty.
std::filesystem::path RunningBinary();

/// The whole autostart entry for `exec`.
std::string AutostartEntryText(std::string_view exec);

/// Where the program runs: a sandbox starts nothing by a file of the host's, and asks the
/// background portal instead.
enum class Sandbox { None, Flatpak, Snap };
Sandbox DetectSandbox(const char* flatpakId, const char* snap, bool flatpakInfoExists);
/// From this process's environment and /.flatpak-info.
Sandbox CurrentSandbox();

struct AutostartResult {
    bool ok = false;
    std::string message; // Chinese, for the settings window, when not ok
};

/// Writes (atomically, mode 0644) or removes the autostart entry at `entry`. Removing an
/// entry that is not there is no failure.
AutostartResult SetAutostartEntry(const std::filesystem::path& entry, bool on,
                                  std::string_view exec);

} // namespace kolvenar
