// SPDX-License-Identifier: MIT
#pragma once

#include "platform/messagebox.h"

#include <QString>

namespace kolvenar {

struct Settings;

/// The texts the window shows that depend on the settings or on the version, kept
/// apart from the widgets so that each rule can be checked on its own.
namespace windowtexts {

/// The caption after start-up: the caption so far, a space and the version.
QString Caption(const QString& current);
/// The tip of the notification-area icon: "Kolvenar 1.3".
QString TrayTip();

/// "http://" + the 115 share host + "/file/".
QString Share115Prefix(const Settings& settings);
/// "http://" + the Nami host + "/d/".
QString NamiPrefix(const Settings& settings);

/// The sample share link `Text6` starts with.
QString Text6Initial(const Settings& settings);

struct Tooltips {
    QString text1;
    QString text6;
    QString text7;
    QString copyBoxes; // Text2 to Text5
};
Tooltips MakeTooltips(const Settings& settings);

/// The maker's site followed by "/kolvenar".
QString FeedbackPage(const Settings& settings);

Message AboutMessage(const Settings& settings);
Message SessionFailedMessage();

} // namespace windowtexts
} // namespace kolvenar
