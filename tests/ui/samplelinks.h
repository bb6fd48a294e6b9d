// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace kolvenar::testing {

// http://example.com/dl/a.rar in the four link formats.
inline const QString kAddress = QStringLiteral("http://example.com/dl/a.rar");
inline const QString kThunder =
    QStringLiteral("thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vZGwvYS5yYXJaWg==");
// The closing & stands after the Base64 padding and is part of the link, so an exact comparison
// needs it.
inline const QString kFlashGet =
    QStringLiteral("flashget://W0ZMQVNIR0VUXWh0dHA6Ly9leGFtcGxlLmNvbS9kbC9hLnJhcltGTEFTSEdFVF0=&");
inline const QString kQQ = QStringLiteral("qqdl://aHR0cDovL2V4YW1wbGUuY29tL2RsL2EucmFy");
// Here too the final / follows the padding and belongs to the text.
inline const QString kRayFile = QStringLiteral("fs2you://ZXhhbXBsZS5jb20vZGwvYS5yYXI=/");

} // namespace kolvenar::testing
