// SPDX-License-Identifier: MIT
#include "ui/buttonfactory.h"

#include "controls/goldbutton/goldbutton.h"
#include "controls/goldbutton/mainwindowbuttons.h"
#include "ui/uistyle.h"

namespace kolvenar {

QWidget* CreateButton(QWidget* parent, const QString& name, const QString& caption,
                      const QRect& geometry)
{
    auto* button = new GoldButton(parent);
    button->setObjectName(name);
    MemoryPropertyBag settings = MainWindowButtonSettings(caption);
    // The window's own family list: "宋体" alone resolves, where SimSun is missing, to
    // another face for Latin text than the labels beside the buttons get.
    settings.set(QStringLiteral("Font"), SongTi(9));
    button->ReadSettings(settings);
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
