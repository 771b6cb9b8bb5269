/*
 * Asks which products to print: a department, and either all products or those changed between two
 * dates. The dialog starts on all products with both dates set to today and disabled, and
 * opnSelect_Click enables them for the second option. Ok stores the choice in iTypeSelect, dDataDa
 * and dDataA before accepting, so these are meaningful after an accepted dialog; the department is
 * not copied and stays in cmbReparti.
 */
#include "ulvo95/products/frmselectprint.h"

#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/totals/frmchoserep.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace ulvo::products {

namespace {
using ulvo::strings::options::kStrCancel;
using ulvo::strings::shell::kStrAttention;
using ulvo::strings::shell::kStrOk;
using ulvo::strings::totalreports::kStrAllProducts;
using ulvo::strings::totalreports::kStrBadRange;
using ulvo::strings::totalreports::kStrChanged;
using ulvo::strings::totalreports::kStrDepartment;
using ulvo::strings::totalreports::kStrPrintChoiceCaption;
using ulvo::strings::totalreports::kStrTo;
} // namespace

frmSelectPrint::frmSelectPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectPrint"));
    setWindowTitle(LoadResString(kStrPrintChoiceCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    lblLabel = new QLabel(LoadResString(kStrDepartment), this);
    cmbReparti = new QComboBox(this);
    cmbReparti->setObjectName(QStringLiteral("cmbReparti"));
    Frame1 = new QGroupBox(this);
    // The index means different things: for the buttons it is the option, for the pickers the
    // start and end of the range. Both pickers belong to option 1.
    for (int i = 0; i < 2; ++i) {
        opnSelect[i] = new QRadioButton(LoadResString(i == 0 ? kStrAllProducts : kStrChanged), Frame1);
        opnSelect[i]->setObjectName(QStringLiteral("opnSelect_%1").arg(i));
        dtpSelectData[i] = new QDateEdit(Frame1);
        dtpSelectData[i]->setObjectName(QStringLiteral("dtpSelectData_%1").arg(i));
        dtpSelectData[i]->setCalendarPopup(true);
        dtpSelectData[i]->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        connect(opnSelect[i], &QRadioButton::clicked, this, [this] { opnSelect_Click(); });
    }
    Label1 = new QLabel(LoadResString(kStrTo), Frame1);
    cmdOk = new QPushButton(LoadResString(kStrOk), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdAnnulla = new QPushButton(LoadResString(kStrCancel), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));

    auto *frame = new QGridLayout(Frame1);
    frame->addWidget(opnSelect[0], 0, 0, 1, 4);
    frame->addWidget(opnSelect[1], 1, 0);
    frame->addWidget(dtpSelectData[0], 1, 1);
    frame->addWidget(Label1, 1, 2);
    frame->addWidget(dtpSelectData[1], 1, 3);
    auto *grid = new QGridLayout(this);
    grid->addWidget(lblLabel, 0, 0);
    grid->addWidget(cmbReparti, 0, 1);
    grid->addWidget(Frame1, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // The layout holds the dialog at its size hint, so it fits its texts and the user cannot
    // resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Load.
    totals::FillDepartmentList(cmbReparti, 0);
    // setChecked does not emit clicked, so opnSelect_Click does not run here and the loop below
    // has to disable the pickers itself.
    opnSelect[0]->setChecked(true);
    const QDate today = QDate::currentDate();
    for (QDateEdit *picker : dtpSelectData) {
        picker->setDate(today);
        picker->setEnabled(false);
    }
    dtpSelectData[1]->installEventFilter(this);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSelectPrint::opnSelect_Click()
{
    // Both buttons lead here, so the state is read from the button and not from which one was
    // clicked.
    const bool range = opnSelect[1]->isChecked();
    for (QDateEdit *picker : dtpSelectData)
        picker->setEnabled(range);
}

bool frmSelectPrint::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the second date checks the range and keeps the focus there.
    if (watched == dtpSelectData[1] && event->type() == QEvent::FocusOut
        && dtpSelectData[0]->date() > dtpSelectData[1]->date() && isVisible()) {
        // The message waits for the event loop, because the focus is still moving during FocusOut
        // and a setFocus here could be overridden by that move. Having this as context drops the
        // call if the dialog is destroyed first. From 10 May to 3 May warns; two equal dates do
        // not.
        QTimer::singleShot(0, this, [this] {
            QMessageBox::warning(this, LoadResString(kStrAttention), LoadResString(kStrBadRange), QMessageBox::Ok);
            dtpSelectData[1]->setFocus();
        });
    }
    // The event is passed on even when the range is wrong, so the date box still completes its own
    // focus handling.
    return QDialog::eventFilter(watched, event);
}

void frmSelectPrint::cmdOk_Click()
{
    // 1 stands for all products and 2 for the date range. With 1 the two dates are not written, so
    // a caller must look at iTypeSelect before using them.
    if (opnSelect[0]->isChecked()) {
        iTypeSelect = 1;
    } else {
        iTypeSelect = 2;
        dDataDa = dtpSelectData[0]->date();
        dDataA = dtpSelectData[1]->date();
    }
    accept();
}

} // namespace ulvo::products
