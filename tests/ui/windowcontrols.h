// SPDX-License-Identifier: MIT
#pragma once

#include "ui/titlenote.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace kolvenar::testing {

/// A control of the window by its designer name, as the program names it; a failure
/// when there is none.
template <typename T = QWidget> T* Control(const QWidget& window, const QString& name)
{
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

/// `Text1`...`Text7`.
inline QLineEdit* TextBox(const QWidget& window, int n)
{
    return Control<QLineEdit>(window, QStringLiteral("Text") + QString::number(n));
}

/// `Text115(0)`...`Text115(4)`.
inline QLineEdit* Text115(const QWidget& window, int index)
{
    return Control<QLineEdit>(window, QStringLiteral("Text115(%1)").arg(index));
}

/// `namitext1`...`namitext6`.
inline QLineEdit* Namitext(const QWidget& window, int n)
{
    return Control<QLineEdit>(window, QStringLiteral("namitext") + QString::number(n));
}

/// The note in the title area.
inline TitleNote* TitleNoteOf(const QWidget& window)
{
    return Control<TitleNote>(window, QStringLiteral("titleNote"));
}

} // namespace kolvenar::testing
