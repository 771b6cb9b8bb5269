#include "ulvo95/labels/frmbarcodescontrino.h"

#include "resources/strings/ids/labels.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/core/sharedstate.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ulvo::labels {

namespace {

using namespace ulvo::strings::labels;
// opnPrint(1), (2), (3) and the print target each stands for.
constexpr struct
{
    int caption;
    BarCodePrintTarget target;
} kTargets[] = {{413, ReceiptAndTalon}, {414, ReceiptOnly}, {415, TalonOnly}};

void sendFormats()
{
    transmission::SendBarCodes(shared().gDatabase, -1, rq740ol::ScaleFamily::All);
}

const ArchiveSpec kScontrino = {
    .windowName = "frmBarCodeScontrino",
    .caption = 411,
    .icon = 30017,
    .width = 8490,
    .height = 5295,
    .helpId = 9,
    .codeMessage = 277,
    .confirmMessage = 0,
    .refusalMessage = 0,
    .codeMin = 0,
    .codeMax = 0,
    .protectedCode = 0,
    .reportFile = nullptr,
    .formulas = {},
    .fields = {{"CodBarCode", 281, BoxKind::Integer, 2}, {"DesBarCode", 283, BoxKind::Text, 18}},
    .groupNode = true,
    .treeGroup = 280,
    .positionWord = 280,
    .pageKeys = false,
    .positionSeparator = ":",
    .resetReportOnClose = false,
    .send = sendFormats,
    .singleRecord = true,
    // Nothing to apply until something changes; Annulla stays on: it is the
    // window's one button that closes it.
    .applyOnChange = true,
    .closeButton = false,
};

} // namespace

frmBarCodeScontrino::frmBarCodeScontrino(Database &db, const reports::ReportContext &report, QWidget *parent)
    : BarCodeForm(kScontrino, {.emptyCode = "0", .emptyType = 1, .labelLegend = false}, db,
                  BarCodeStore::Rows::Receipt, report, parent)
{
    build();
    // The code is always 0: the user never sees it.
    txtFields[0]->hide();
    lblLabels[0]->hide();
}

void frmBarCodeScontrino::buildExtra(QGridLayout *tab0)
{
    BarCodeForm::buildExtra(tab0);
    fraValues1 = new QGroupBox(LoadResString(kStrPrintOn));
    fraValues1->setObjectName(QStringLiteral("fraValues(1)"));
    auto *column = new QVBoxLayout(fraValues1);
    auto *group = new QButtonGroup(fraValues1);
    for (int i = 0; i < 3; ++i) {
        QRadioButton *&option = opnPrint[i + 1];
        option = new QRadioButton(LoadResString(kTargets[i].caption));
        option->setObjectName(QStringLiteral("opnPrint(%1)").arg(i + 1));
        group->addButton(option);
        column->addWidget(option);
        connect(option, &QRadioButton::clicked, this, [this] { MarkChanged(); });
    }
    tab0->addWidget(fraValues1, tab0->rowCount(), 0, 1, 2);
}

void frmBarCodeScontrino::showPrintTarget(int stored)
{
    // Any value but receipt only and talon only shows both.
    QRadioButton *shown = opnPrint[1];
    for (int i = 0; i < 3; ++i) {
        if (kTargets[i].target == stored)
            shown = opnPrint[i + 1];
    }
    shown->setChecked(true);
}

int frmBarCodeScontrino::printTarget() const
{
    for (int i = 0; i < 3; ++i) {
        if (opnPrint[i + 1]->isChecked())
            return kTargets[i].target;
    }
    return TalonOnly;
}

void frmBarCodeScontrino::cmdAnnulla_Click()
{
    LoadRecord();
    cmdClose_Click();
}

void frmBarCodeScontrino::cmbSend_Click()
{
    // The send goes ahead after a refused save: the user saw the refusal,
    // and the stored formats are sent as they are.
    SaveRecord();
    sendFormats();
}

} // namespace ulvo::labels
