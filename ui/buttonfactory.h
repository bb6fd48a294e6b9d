// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace kolvenar {

/// The one place where the window's buttons are made: a button named `name` with the
/// caption, at the geometry (pixels), child of `parent`.
QWidget* CreateButton(QWidget* parent, const QString& name, const QString& caption,
                      const QRect& geometry);

/// Calls `handler` on every click of a button made by CreateButton, for as long as
/// `context` lives.
void ConnectClick(QWidget* button, QObject* context, std::function<void()> handler);

} // namespace kolvenar
