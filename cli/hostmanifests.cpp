// SPDX-License-Identifier: MIT
#include "cli/hostmanifests.h"

#include "cli/extensionids.h"
#include "platform/atomicfile.h"
#include "text/translate.h"
#include "json/jsonwriter.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace kolvenar::cli {

namespace {

// Registers and removes the native-messaging host for one user's browsers. Installing first makes
// a symlink to the running program under the host's own name, then writes into each browser's
// folder a JSON manifest whose path is that link. Uninstalling works out the same paths from the
// same helpers, so a path changed here leaves files of earlier installs behind. Both carry on
// after a manifest fails and report it through the exit status.
std::string ManifestFile(const std::string& folder)
{
    return folder + "/" + std::string(kNativeHostName) + ".json";
}

std::string LinkFolder(const std::string& home)
{
    return home + "/.local/lib/kolvenar";
}

} // namespace

AllowedCallers KolvenarExtension()
{
    return {kChromiumExtensionOrigin, kFirefoxExtensionId};
}

// The key differs because Chromium knows callers by origin and Firefox by extension id; the list
// holds just the one entry. Values go through AppendJsonString, so a quote or backslash in a home
// path keeps the JSON valid.
std::string HostManifest(BrowserFamily family, std::string_view program,
                         const AllowedCallers& callers)
{
    std::string json = "{\n  \"name\": ";
    AppendJsonString(kNativeHostName, json);
    json += ",\n  \"description\": \"Kolvenar\",\n  \"path\": ";
    AppendJsonString(program, json);
    json += ",\n  \"type\": \"stdio\",\n  ";
    json +=
        family == BrowserFamily::Chromium ? "\"allowed_origins\": [" : "\"allowed_extensions\": [";
    AppendJsonString(family == BrowserFamily::Chromium ? callers.chromiumOrigin : callers.firefoxId,
                     json);
    json += "]\n}\n";
    return json;
}

std::vector<ManifestPlace> UserManifestFolders(const std::string& home)
{
    return {{BrowserFamily::Chromium, home + "/.config/chromium/NativeMessagingHosts"},
            {BrowserFamily::Chromium, home + "/.config/google-chrome/NativeMessagingHosts"},
            {BrowserFamily::Firefox, home + "/.mozilla/native-messaging-hosts"}};
}

int InstallUserManifests(const std::string& home, const std::string& self, std::ostream& out,
                         std::ostream& err)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    const std::string program = LinkFolder(home) + "/" + std::string(kNativeHostProgram);
    fs::create_directories(LinkFolder(home), failed);
    if (!failed) {
        // create_symlink fails on an existing name, so an old link goes first; a missing one is no
        // error. The second call overwrites `failed`, so an old entry that could not be removed
        // shows up as its failure.
        fs::remove(program, failed);
        fs::create_symlink(self, program, failed);
    }
    // Stop before any manifest is written, so that none names a program that is not there.
    if (failed) {
        err << Fill(KTR("kolvenar-cli: 无法建立 %1：%2\n"), {program, failed.message()});
        return 1;
    }
    int status = 0;
    for (const ManifestPlace& place : UserManifestFolders(home)) {
        const std::string file = ManifestFile(place.folder);
        fs::create_directories(place.folder, failed);
        if (failed || !ReplaceFileAtomically(
                          file, HostManifest(place.family, program, KolvenarExtension()), 0644)) {
            err << Fill(KTR("kolvenar-cli: 无法写入 %1\n"), {file});
            status = 1;
            continue;
        }
        out << file << '\n';
    }
    return status;
}

int UninstallUserManifests(const std::string& home, std::ostream& out, std::ostream& err)
{
    namespace fs = std::filesystem;
    int status = 0;
    std::vector<std::string> files;
    for (const ManifestPlace& place : UserManifestFolders(home))
        files.push_back(ManifestFile(place.folder));
    // The link goes last, after the manifests that name it.
    files.push_back(LinkFolder(home) + "/" + std::string(kNativeHostProgram));
    for (const std::string& file : files) {
        std::error_code failed;
        // remove returns false without an error when the file is absent, so uninstalling twice
        // prints nothing and still returns 0.
        if (fs::remove(file, failed))
            out << file << '\n';
        else if (failed) {
            err << Fill(KTR("kolvenar-cli: 无法删除 %1：%2\n"), {file, failed.message()});
            status = 1;
        }
    }
    return status;
}

} // namespace kolvenar::cli
