// SPDX-License-Identifier: MIT
#include "platform/initlanguage.h"

#include "platform/catalogues.h"
#include "text/printabletext.h"
#include "text/translate.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace kolvenar {

namespace {

std::string_view Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

/// The settings as the file gives them, without a word about it: LoadSettings, read later,
/// reports what is wrong with the file.
Settings QuietSettings()
{
    const std::filesystem::path path = SettingsPath();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return Settings{};
    std::ifstream file(path, std::ios::binary);
    std::string text(kMaxSettingsBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    std::ostringstream ignored;
    return ParseSettings(text, ignored, path);
}

} // namespace

UiLanguage InitLanguage(std::ostream& warnings)
{
    return InitLanguage(QuietSettings(), warnings);
}

UiLanguage InitLanguage(const Settings& settings, std::ostream& warnings)
{
    const UiLanguage language =
        ChooseLanguage(settings.language, Variable("LANGUAGE"), Variable("LC_ALL"),
                       Variable("LC_MESSAGES"), Variable("LANG"));
    InstallLanguage(language, CatalogueFolders());
    // Said in the language chosen without it, so the user reads why.
    if (!settings.language.empty() && !LanguageOfSetting(settings.language))
        warnings << Fill(KTR("kolvenar: 设置 language 的值 \"%1\" 未知（应为 zh_CN、zh_TW 或 "
                             "en），已忽略\n"),
                         {EchoInput(settings.language)});
    return language;
}

} // namespace kolvenar
