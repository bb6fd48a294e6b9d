// SPDX-License-Identifier: MIT
#include "platform/catalogues.h"

#include "platform/catalogue.h"
#include "text/translate.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>

#ifndef KOLVENAR_BUILD_DIR
#define KOLVENAR_BUILD_DIR ""
#endif
#ifndef KOLVENAR_BUILD_LOCALEDIR
#define KOLVENAR_BUILD_LOCALEDIR ""
#endif
#ifndef KOLVENAR_INSTALL_LOCALEDIR
#define KOLVENAR_INSTALL_LOCALEDIR "/usr/share/locale"
#endif

namespace kolvenar {

namespace {

// Texts handed out by Tr point into a catalogue, so a replaced one is kept, not freed.
std::mutex g_mutex;
// Grows by one with each catalogue installed and is never trimmed. The unique_ptr keeps a
// Catalogue at the same address when the vector reallocates, so the pointer given to
// InstallTextLookup stays good.
std::vector<std::unique_ptr<const Catalogue>> g_kept;
UiLanguage g_language = UiLanguage::SimplifiedChinese;

std::filesystem::path RunningProgram()
{
    // With an error_code the call reports failure instead of throwing. The empty path returned
    // then makes CatalogueFolders skip both folders derived from the program.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

/// Whether `path` lies inside `folder`.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    // An empty folder has no components to mismatch, so without this test it would contain every
    // path.
    if (folder.empty() || path.empty())
        return false;
    // Compares whole components, not characters: /a/build contains /a/build/bin/x but not
    // /a/build2/x.
    const auto ends = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return ends.first == folder.end();
}

} // namespace

std::vector<std::filesystem::path> CatalogueFolders()
{
    if (const char* given = std::getenv("KOLVENAR_LOCALEDIR"); given != nullptr && *given != '\0')
        return {given};
    std::vector<std::filesystem::path> folders;
    const std::filesystem::path program = RunningProgram();
    // A program run from its build tree reads the catalogues built beside it, not those of
    // an installed (older) release.
    if (Inside(program, KOLVENAR_BUILD_DIR) && *KOLVENAR_BUILD_LOCALEDIR != '\0')
        folders.emplace_back(KOLVENAR_BUILD_LOCALEDIR);
    // Drops the file name and its folder: /opt/k/bin/prog gives /opt/k/share/locale.
    if (program.has_parent_path())
        folders.push_back(program.parent_path().parent_path() / "share" / "locale");
    folders.emplace_back(KOLVENAR_INSTALL_LOCALEDIR);
    return folders;
}

bool InstallLanguage(UiLanguage language, const std::vector<std::filesystem::path>& folders)
{
    std::unique_ptr<const Catalogue> catalogue;
    // The msgids are already Simplified Chinese, so that language needs no file and counts as
    // found.
    if (language != UiLanguage::SimplifiedChinese) {
        for (const std::filesystem::path& folder : folders) {
            const std::filesystem::path file =
                folder / LanguageTag(language) / "LC_MESSAGES" / "kolvenar.mo";
            if (std::optional<Catalogue> read = Catalogue::Load(file)) {
                catalogue = std::make_unique<const Catalogue>(std::move(*read));
                break;
            }
        }
    }
    const bool found = language == UiLanguage::SimplifiedChinese || catalogue != nullptr;
    // Taken only after the files are read, so CurrentLanguage never waits for the disk.
    std::lock_guard lock(g_mutex);
    // A failed load also resets an earlier language to Simplified Chinese, in step with the null
    // lookup installed next.
    g_language = catalogue != nullptr ? language : UiLanguage::SimplifiedChinese;
    InstallTextLookup(catalogue.get());
    if (catalogue != nullptr)
        g_kept.push_back(std::move(catalogue));
    return found;
}

UiLanguage CurrentLanguage()
{
    std::lock_guard lock(g_mutex);
    return g_language;
}

} // namespace kolvenar
