/*
 * Builds the fixed-size dialog in which one department is picked, and fills its combo box from the
 * departments the database gives as in use. The buttons go straight to accept and reject, so the
 * dialog's result tells confirming from cancelling, and the choice stays in the current item's
 * data. The filling is a free function, so another combo box can get the same list with its own
 * code for the "all" entry.
 */
#include "ulvo95/totals/frmchoserep.h"

#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/totalreports.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ulvo::totals {

namespace {
using ulvo::strings::options::kStrCancel;
using ulvo::strings::shell::kStrOk;
using ulvo::strings::totalreports::kStrAll;
using ulvo::strings::totalreports::kStrDepartment;
using ulvo::strings::totalreports::kStrDepartmentChoiceCaption;
} // namespace

frmChoseRep::frmChoseRep(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChoseRep"));
    setWindowTitle(LoadResString(kStrDepartmentChoiceCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    lblLabel = new QLabel(LoadResString(kStrDepartment), this);
    cmbReparti = new QComboBox(this);
    cmbReparti->setObjectName(QStringLiteral("cmbReparti"));
    cmbReparti->setEditable(false);
    cmdOk = new QPushButton(LoadResString(kStrOk), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Enter right after opening confirms the preselected first entry, that is, all departments.
    cmdOk->setDefault(true);
    cmdAnnulla = new QPushButton(LoadResString(kStrCancel), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblLabel, 0, 0);
    grid->addWidget(cmbReparti, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    FillDepartmentList(cmbReparti, -1);
    FitTitle(this);

    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Entries are appended without clearing the box, so a second call on the same one would double
// them.
void FillDepartmentList(QComboBox *list, int allData)
{
    // With allData -1 and departments 3 and 7 in use, the data at indexes 0, 1, 2 are -1, 3, 7:
    // identify a department by its data, not by its index.
    list->addItem(LoadResString(kStrAll), allData);
    for (const DepartmentName &d : UsedDepartmentNames(shared().gDatabase))
        list->addItem(d.name, d.code);
    // Index 0 exists even when no department is in use, since the "all" entry is added first.
    list->setCurrentIndex(0);
}

} // namespace ulvo::totals
