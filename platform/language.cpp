// SPDX-License-Identifier: MIT
#include "platform/language.h"

#include <array>

namespace kolvenar {

namespace {

/// A locale name cut to language and territory: "zh_TW.UTF-8@x" -> "zh_TW"; "zh-Hant" is
/// read as "zh_Hant".
UiLanguage LanguageOfLocale(std::string_view locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" counts as "C" and a bare ".UTF-8" as empty.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return UiLanguage::SimplifiedChinese;
    const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
    if (language != "zh")
        return UiLanguage::English;
    // Plain "zh" must leave here: with nothing after the language, the substr below would start
    // past the end and throw.
    if (language.size() == locale.size())
        return UiLanguage::SimplifiedChinese;
    const std::string_view rest = locale.substr(language.size() + 1);
    // Only the part right after the language decides: "zh_Hant_HK" is matched by "Hant", while
    // "zh_Hans_HK" yields "Hans" and stays Simplified.
    const std::string_view region = rest.substr(0, rest.find_first_of("_-"));
    for (std::string_view traditional : {"TW", "HK", "MO", "Hant"}) {
        if (region == traditional)
            return UiLanguage::TraditionalChinese;
    }
    // zh_Hant_TW and zh-Hant-HK name the script first.
    return UiLanguage::SimplifiedChinese;
}

/// LANGUAGE's first entry that is not empty ("::en:fr" -> "en").
std::string_view FirstListed(std::string_view list)
{
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        // Without a colon, find gives npos and the entry is the whole remaining list.
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty())
            return entry;
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    return {};
}

} // namespace

std::optional<UiLanguage> LanguageOfSetting(std::string_view setting)
{
    // Comparing against LanguageTag keeps the accepted names identical to the ones it returns; the
    // match is exact, so an empty setting or "zh_TW.UTF-8" finds nothing.
    for (UiLanguage language :
         {UiLanguage::SimplifiedChinese, UiLanguage::TraditionalChinese, UiLanguage::English}) {
        if (setting == LanguageTag(language))
            return language;
    }
    return std::nullopt;
}

UiLanguage ChooseLanguage(std::string_view setting, std::string_view languageVariable,
                          std::string_view lcAll, std::string_view lcMessages,
                          std::string_view lang)
{
    if (const std::optional<UiLanguage> chosen = LanguageOfSetting(setting))
        return *chosen;
    const std::array<std::string_view, 4> variables = {FirstListed(languageVariable), lcAll,
                                                       lcMessages, lang};
    // The array order is the precedence, and the first non-empty value settles it even when its
    // language has no catalogue: LANGUAGE "fr:zh_TW" gives English, and LANG is not consulted.
    for (std::string_view locale : variables) {
        if (!locale.empty())
            return LanguageOfLocale(locale);
    }
    return UiLanguage::SimplifiedChinese;
}

std::string_view LanguageTag(UiLanguage language)
{
    switch (language) {
    case UiLanguage::TraditionalChinese:
        return "zh_TW";
    case UiLanguage::English:
        return "en";
    case UiLanguage::SimplifiedChinese:
        // Leaves the switch for the return below, which also covers a value outside the
        // enumerators. The views returned point at literals, so they stay valid.
        break;
    }
    return "zh_CN";
}

} // namespace kolvenar
