// SPDX-License-Identifier: MIT
#include "platform/qt/qtmessageboxservice.h"

#include <QMessageBox>

namespace kolvenar {

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtMessageBoxService::QtMessageBoxService(QWidget* owner) : m_owner(owner) {}

void QtMessageBoxService::setOwner(QWidget* owner)
{
    m_owner = owner;
}

MessageAnswer QtMessageBoxService::show(const Message& message)
{
    const bool yesNo = message.buttons == MessageButtons::YesNo;
    QMessageBox box(ToQtIcon(message.icon), QString::fromStdU16String(message.title),
                    QString::fromStdU16String(message.text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, m_owner.data());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);
    // The first button is the default, as with the classic message box; Escape on a
    // Yes/No box answers No.
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    if (yesNo)
        box.setEscapeButton(QMessageBox::No);
    // Every box is modal to the whole program; "system modal" asks for no more than
    // that here, since no desktop lets one program block the others.
    box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return yesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}

} // namespace kolvenar
