// SPDX-License-Identifier: MIT
#include "ui/buttonfactory.h"

#include "controls/goldbutton/goldbutton.h"
#include "controls/goldbutton/mainwindowbuttons.h"

namespace kolvenar {

QWidget* CreateButton(QWidget* parent, const QString& name, const QString& caption,
                      const QRect& geometry)
{
    auto* button = new GoldButton(parent);
    button->setObjectName(name);
    button->ReadSettings(MainWindowButtonSettings(caption));
    button->setGeometry(geometry);
    return button;
}

void ConnectClick(QWidget* button, QObject* context, std::function<void()> handler)
{
    auto* gold = qobject_cast<GoldButton*>(button);
    Q_ASSERT(gold);
    if (!gold)
        return;
    QObject::connect(gold, &GoldButton::Click, context,
                     [handler = std::move(handler)] { handler(); });
}

} // namespace kolvenar
