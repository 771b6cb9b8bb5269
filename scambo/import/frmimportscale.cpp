/*
 * Builds a dialog that lists the scales of one family and keeps the IdScale of the one ticked. The
 * constructor lays out the widgets, reads the scales once from the shared database and turns each
 * into a checkable row that carries its IdScale. The OK button stores the choice before it closes
 * the dialog, so the caller reads chosen() afterwards.
 */
#include "scambo/import/frmimportscale.h"

#include "resources/strings/ids/import.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/centeronscreen.h"
#include "scambo/import/readback.h"
#include "scambo/import/transcodingwindows.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::import;
using namespace ulvo::strings::totalreports;

} // namespace

frmImportScale::frmImportScale(ScaleFamily family, const QString &type, QWidget *parent)
    : QDialog(parent)
    , sTipoScale(type)
    , iTiposcale(family)
{
    setObjectName(QStringLiteral("frmImportScale"));
    setWindowTitle(LoadResString(kStrScaleImportCaption));
    lblConfig = new QLabel(LoadResString(kStrMachines), this);
    lblConfig->setObjectName(QStringLiteral("lblConfig"));
    lstListMc = new QListWidget(this);
    lstListMc->setObjectName(QStringLiteral("lstListMc"));
    cmdOk = new QPushButton(LoadResString(kStrImport), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdAnnulla = new QPushButton(LoadResString(kStrClose), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(lblConfig);
    left->addWidget(lstListMc);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Declared outside guarded() because the loop below needs it; it stays empty unless the read
    // completes.
    QList<ScaleChoice> scales;
    guarded([&] { scales = ImportScaleMachines(shared().gDatabase, iTiposcale); });
    for (const ScaleChoice &scale : std::as_const(scales)) {
        auto *item = new QListWidgetItem(scale.description, lstListMc);
        item->setData(Qt::UserRole, scale.idScale);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws the tick box only once the item has a check state; the flag alone shows none.
        item->setCheckState(Qt::Unchecked);
    }
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    CenterOnScreen(this, 5790, 3225, 0.6);
}

// Takes the first ticked row from the top: with rows 2 and 4 ticked, row 2 wins. With no tick
// m_chosen keeps -1 and the dialog is still accepted, so the caller must test chosen() and not the
// dialog's result.
void frmImportScale::cmdOk_Click()
{
    for (int i = 0; i < lstListMc->count(); ++i) {
        if (lstListMc->item(i)->checkState() == Qt::Checked) {
            m_chosen = lstListMc->item(i)->data(Qt::UserRole).toInt();
            break;
        }
    }
    accept();
}

} // namespace ulvo::scambo::import
