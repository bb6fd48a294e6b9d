// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace kolvenar {

/// The application's title and version, as the caption, the tray tip and the
/// version label show them.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 3;

inline QString AppTitle()
{
    return QStringLiteral("Kolvenar");
}

/// major + "." + minor: "1.3".
inline QString VersionText()
{
    return QString::number(kVersionMajor) + u'.' + QString::number(kVersionMinor);
}

/// The user agent of the process-wide HTTP session.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.3)";

} // namespace kolvenar
