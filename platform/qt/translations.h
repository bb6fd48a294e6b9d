// SPDX-License-Identifier: MIT
#pragma once

#include "platform/language.h"

#include <QString>

class QCoreApplication;

namespace kolvenar {

/// Installs Qt's own Chinese (Simplified) translations, so the standard buttons read
/// 是 / 否 / 确定 whatever the user's locale. Returns false when they are not installed.
bool InstallChineseTranslations(QCoreApplication& app);

/// Where the program's own catalogues (kolvenar_<tag>.qm) stand: embedded in the program.
inline constexpr char kProgramCataloguesFolder[] = ":/i18n";

/// Installs what `language` needs: for Simplified Chinese, the program's own texts, only
/// Qt's zh_CN translations (as InstallChineseTranslations); for Traditional Chinese, Qt's
/// zh_TW translations and the program's kolvenar_zh_TW.qm; for English, kolvenar_en.qm
/// alone (Qt's own texts are English). Returns false when a catalogue is missing: its texts
/// then stay those of the sources.
bool InstallTranslations(
    QCoreApplication& app, UiLanguage language,
    const QString& programFolder = QString::fromLatin1(kProgramCataloguesFolder));

} // namespace kolvenar
