/*
 * A small modal dialog that asks for the code and description of a new command and stores them as
 * a header without lines. OK passes both texts to CommandStore::add and then closes the dialog,
 * after a message if the database refused; cancel closes it without writing. The result is not
 * handed back, so the opener has to read the list again.
 */
#include "ulvo95/usercommands/frmcommandadd.h"

#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/usercommands/commandstore.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ulvo::usercommands {

namespace {
using namespace ulvo::strings::shell;
using ulvo::strings::options::kStrCode;
using ulvo::strings::options::kStrDescription;
using ulvo::strings::options::kStrInsertFailed;
using ulvo::strings::options::kStrNewCommandCaption;
// Applied as the fields' maximum lengths, so longer input is cut while typing or pasting: of a
// pasted 12-character code the first 10 stay.
constexpr int kCodeLength = 10;
constexpr int kDescriptionLength = 50;
} // namespace

frmCommandAdd::frmCommandAdd(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCommandAdd"));
    setModal(true);
    txtCodice = new QLineEdit(this);
    txtCodice->setObjectName(QStringLiteral("txtCodice"));
    txtCodice->setMaxLength(kCodeLength);
    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtDescrizione->setMaxLength(kDescriptionLength);
    for (int i = 0; i < 2; ++i)
        lblLabels[i] = new QLabel(this);
    lblLabels[0]->setBuddy(txtCodice);
    lblLabels[1]->setBuddy(txtDescrizione);
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdAnnulla = new QPushButton(this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // A dialog button with auto-default takes over the Enter key when it gets the focus; switching
    // that off leaves Enter with cmdOk.
    cmdAnnulla->setAutoDefault(false);

    auto *form = new QFormLayout(this);
    form->addRow(lblLabels[0], txtCodice);
    form->addRow(lblLabels[1], txtDescrizione);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    form->addRow(buttons);
    // Ties the dialog's size to the layout's size hint, so it follows the length of the loaded
    // captions.
    form->setSizeConstraint(QLayout::SetFixedSize);

    setWindowTitle(LoadResString(kStrNewCommandCaption));
    lblLabels[0]->setText(LoadResString(kStrCode));
    lblLabels[1]->setText(LoadResString(kStrDescription));
    LoadCaptions();
    connect(cmdOk, &QPushButton::clicked, this, &frmCommandAdd::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCommandAdd::LoadCaptions()
{
    cmdOk->setText(LoadResString(kStrOk));
    cmdAnnulla->setText(LoadResString(kStrCancel));
}

// The dialog closes whether the command could be added or not.
void frmCommandAdd::cmdOk_Click()
{
    try {
        CommandStore::add(shared().gDatabase, txtCodice->text(), txtDescrizione->text());
    } catch (const DbError &) {
        // One message covers each DbError, an already existing code among them; the error's own
        // text is not shown.
        ShellWindows::ShowMessage(this, LoadResString(kStrInsertFailed));
    }
    accept();
}

} // namespace ulvo::usercommands
