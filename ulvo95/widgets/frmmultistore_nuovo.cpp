/*
 * Lays out a one-line name prompt on the StoreDialog base and hands back the typed text through
 * the chosenText() override.
 */
#include "ulvo95/widgets/frmmultistore_nuovo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ulvo {

frmMultiStore_Nuovo::frmMultiStore_Nuovo(QWidget *parent)
    : StoreDialog(QStringLiteral("Nuovo esercente"), 5280, 1410, parent)
{
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    place(txtName, 270, 510, 3165, 285);
    makeButtons(3720, 180, 3720, 690);
    auto *label = new QLabel(QStringLiteral("Nome esercente: "), this);
    label->setObjectName(QStringLiteral("Label1"));
    place(label, 300, 210, 1635, 285);
    // Each call links one pair, so the second must start from cmdOk to continue the chain.
    setTabOrder(txtName, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
}

QString frmMultiStore_Nuovo::chosenText() const
{
    // An untouched box gives an empty string; blanks around a name stay in it.
    return txtName->text();
}

} // namespace ulvo
