// SPDX-License-Identifier: MIT
#pragma once

#include "platform/language.h"
#include "platform/settings.h"

#include <iosfwd>

namespace kolvenar {

/// The start of every program (kolvenar-cli, the window): chooses the language from the
/// setting `language` and the locale variables (ChooseLanguage), warns on `warnings` about
/// a setting it does not know, and installs that language's catalogue from
/// CatalogueFolders(), so that every KTR text from then on is in it. Call it once, before
/// any text is made and before other threads start. Returns the language chosen (Simplified
/// Chinese is what Tr shows when that language's catalogue is missing).
UiLanguage InitLanguage(const Settings& settings, std::ostream& warnings);

/// InitLanguage with the setting read quietly from the settings file, for a program that
/// reads its settings (and writes their warnings) only after the language is known:
/// call it first thing in main(). The file's own warnings are left to LoadSettings.
UiLanguage InitLanguage(std::ostream& warnings);

} // namespace kolvenar
