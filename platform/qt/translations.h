// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

namespace kolvenar {

/// Installs Qt's own Chinese (Simplified) translations, so the standard buttons read
/// 是 / 否 / 确定 whatever the user's locale. Returns false when they are not installed.
bool InstallChineseTranslations(QCoreApplication& app);

} // namespace kolvenar
