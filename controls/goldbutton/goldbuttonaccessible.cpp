// SPDX-License-Identifier: MIT
#include "controls/goldbutton/goldbuttonaccessible.h"

#include "controls/goldbutton/goldbutton.h"

namespace kolvenar {

namespace {

// Presents a GoldButton to assistive technology through Qt's accessibility factories. The factory
// returns null for any object that is not a GoldButton, which leaves that object to other
// factories. The interface it creates reads the caption and the pressed flag from the widget at
// each query, so it has no copy to keep in step.
QAccessibleInterface* CreateGoldButtonAccessible(const QString& /*className*/, QObject* object)
{
    if (auto* button = qobject_cast<GoldButton*>(object)) {
        return new GoldButtonAccessible(button);
    }
    return nullptr;
}

} // namespace

GoldButtonAccessible::GoldButtonAccessible(GoldButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QString GoldButtonAccessible::text(QAccessible::Text t) const
{
    // An accessible name set on the widget takes precedence over the caption.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        return CaptionWithoutMnemonics(static_cast<const GoldButton*>(widget())->Caption());
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State GoldButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = static_cast<const GoldButton*>(widget())->PressedFlag() != 0;
    return state;
}

QString CaptionWithoutMnemonics(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&Save && Exit" becomes "Save & Exit": a pair adds one ampersand and skips its second
        // character, while a single or trailing one is dropped.
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                shown += u'&';
                ++i;
            }
            continue;
        }
        shown += caption[i];
    }
    return shown;
}

void InstallGoldButtonAccessibility()
{
    // Qt keeps its accessibility factories for the whole process: one is enough.
    static const bool installed = [] {
        QAccessible::installFactory(CreateGoldButtonAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace kolvenar
