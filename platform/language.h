// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace kolvenar {

/// The language of every text the program shows. Simplified Chinese is the program's own:
/// its texts are written that way in the sources and need no catalogue.
enum class UiLanguage { SimplifiedChinese, TraditionalChinese, English };

/// The language a setting names ("zh_CN", "zh_TW", "en"), or nothing for any other value.
std::optional<UiLanguage> LanguageOfSetting(std::string_view setting);

/// The language to show: a known, non-empty `setting` wins; otherwise the first non-empty of
/// LANGUAGE (its first non-empty colon-separated entry), LC_ALL, LC_MESSAGES and LANG, the
/// way gettext reads them. zh_CN, zh_SG, plain zh, C, POSIX or no locale at all give
/// Simplified Chinese; zh_TW, zh_HK, zh_MO and zh_Hant Traditional; every other language
/// English. An unknown `setting` counts as empty (the caller warns about it).
UiLanguage ChooseLanguage(std::string_view setting, std::string_view languageVariable,
                          std::string_view lcAll, std::string_view lcMessages,
                          std::string_view lang);

/// The name of the language's catalogue and of its setting: "zh_CN", "zh_TW" or "en".
std::string_view LanguageTag(UiLanguage language);

} // namespace kolvenar
