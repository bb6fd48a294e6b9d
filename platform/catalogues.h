// SPDX-License-Identifier: MIT
#pragma once

#include "platform/language.h"

#include <filesystem>
#include <vector>

namespace kolvenar {

/// Where the catalogues may lie, in the order they are tried: $KOLVENAR_LOCALEDIR alone when
/// it is set; otherwise the build's locale folder (when the program runs from its build
/// tree), share/locale beside the program's bin/, and the installed locale folder. Each holds
/// <tag>/LC_MESSAGES/kolvenar.mo.
std::vector<std::filesystem::path> CatalogueFolders();

/// Makes Tr (text/translate.h) translate into `language`, reading the catalogue from the
/// first of `folders` that holds a sound one. Without one Tr keeps the msgids (the
/// Simplified texts) and this returns false. Meant for the start of the program, before any
/// other thread runs; a later call replaces the catalogue (texts handed out stay valid).
bool InstallLanguage(UiLanguage language, const std::vector<std::filesystem::path>& folders);

/// The language Tr translates into now: the last installed one whose catalogue was found.
UiLanguage CurrentLanguage();

} // namespace kolvenar
