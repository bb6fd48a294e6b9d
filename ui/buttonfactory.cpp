// SPDX-License-Identifier: MIT
#include "ui/buttonfactory.h"

#include "ui/uistyle.h"

#include <QPushButton>

namespace kolvenar {

QWidget* CreateButton(QWidget* parent, const QString& name, const QString& caption,
                      const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(SongTi(9));
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void ConnectClick(QWidget* button, QObject* context, std::function<void()> handler)
{
    auto* push = qobject_cast<QPushButton*>(button);
    Q_ASSERT(push);
    if (!push)
        return;
    QObject::connect(push, &QPushButton::clicked, context,
                     [handler = std::move(handler)] { handler(); });
}

} // namespace kolvenar
