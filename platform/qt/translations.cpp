// SPDX-License-Identifier: MIT
#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kolvenar {

namespace {

/// Loads `file` from `folder` and installs it; a translator the application owns.
bool Install(QCoreApplication& app, const QString& file, const QString& folder)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(file, folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

} // namespace

bool InstallChineseTranslations(QCoreApplication& app)
{
    // Loading by locale tries the full name first, then shorter ones, so either qtbase_zh_CN or
    // qtbase_zh will do.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QtTranslationsFolder())) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool InstallTranslations(QCoreApplication& app, UiLanguage language, const QString& programFolder)
{
    // This path loads Qt's own texts only and leaves programFolder unused.
    if (language == UiLanguage::SimplifiedChinese)
        return InstallChineseTranslations(app);
    const std::string_view tag = LanguageTag(language);
    // A tag "de" would give "kolvenar_de". The size is passed because a string_view need not end
    // in a null.
    const QString program = QStringLiteral("kolvenar_") +
                            QString::fromLatin1(tag.data(), static_cast<qsizetype>(tag.size()));
    bool complete = Install(app, program, programFolder);
    // Install() stands left of && so that it runs even when the program's file failed to load; the
    // other way round, Qt's texts would be skipped too.
    if (language == UiLanguage::TraditionalChinese)
        complete = Install(app, QStringLiteral("qtbase_zh_TW"), QtTranslationsFolder()) && complete;
    // False means some file failed, yet another may already be installed.
    return complete;
}

} // namespace kolvenar
