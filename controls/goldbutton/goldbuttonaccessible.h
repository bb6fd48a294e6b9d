// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

namespace kolvenar {

class GoldButton;

/// What assistive technology sees of a GoldButton: a push button named by its
/// caption (without the ampersands that mark the underlined letter), pressed
/// while a left press on it lasts.
class GoldButtonAccessible final : public QAccessibleWidget {
public:
    explicit GoldButtonAccessible(GoldButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};

/// A caption as read aloud: "&&" is one ampersand, a lone '&' nothing.
QString CaptionWithoutMnemonics(const QString& caption);

/// Makes Qt's accessibility use GoldButtonAccessible for every GoldButton.
/// Idempotent; the button's constructor calls it.
void InstallGoldButtonAccessibility();

} // namespace kolvenar
