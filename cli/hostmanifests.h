// SPDX-License-Identifier: MIT
#pragma once

#include "cli/nativemessage.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar::cli {

/// The host's name, as the extension asks for it and the manifests name it.
inline constexpr std::string_view kNativeHostName = "io.github.kolvenar.host";
/// The name that makes kolvenar-cli the native host (a manifest cannot pass arguments).
inline constexpr std::string_view kNativeHostProgram = "kolvenar-native-host";

/// The extension's ids, as the build took them from the extension's folder.
AllowedCallers KolvenarExtension();

enum class BrowserFamily { Chromium, Firefox };

/// A native-messaging host manifest naming `program` and the extension's id.
std::string HostManifest(BrowserFamily family, std::string_view program,
                         const AllowedCallers& callers);

/// Where a user's browsers look for host manifests, under `home`.
struct ManifestPlace {
    BrowserFamily family;
    std::string folder;
};
std::vector<ManifestPlace> UserManifestFolders(const std::string& home);

/// Writes the user's manifests (and the program they name, a link to `self` in
/// `home`/.local/lib/kolvenar); removes them. Report on `out`/`err`; the exit status.
int InstallUserManifests(const std::string& home, const std::string& self, std::ostream& out,
                         std::ostream& err);
int UninstallUserManifests(const std::string& home, std::ostream& out, std::ostream& err);

} // namespace kolvenar::cli
