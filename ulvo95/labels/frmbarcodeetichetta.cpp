/*
 * Runs the window for label barcode formats 1 to 9: a constant spec describes it to the shared
 * barcode form, and the constructor selects the label rows of the store. Deletion is handled here,
 * with a narrower code range than the rest of the window.
 */
#include "ulvo95/labels/frmbarcodeetichetta.h"

#include "resources/strings/ids/labels.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/core/sharedstate.h"

#include <QLineEdit>

namespace ulvo::labels {

namespace {

using namespace ulvo::strings::labels;
constexpr int kFirstDeletable = 2;

const ArchiveSpec kEtichetta = {
    .windowName = "frmBarCodeEtichetta",
    .caption = 410,
    .icon = 30017,
    .width = 8685,
    .height = 5340,
    .helpId = 8,
    .codeMessage = kStrCodeLimits,
    .confirmMessage = 275,
    .refusalMessage = 276,
    .codeMin = 1,
    .codeMax = 9,
    .protectedCode = 1,
    .reportFile = "TabBarCode.rpt",
    .formulas = {{"01_Titolo", 1130}, {"02_Codice", 1131}, {"03_Tipo", 1132}, {"04_Valore", 1133}, {"05_Descr", 1134}},
    .fields = {{"CodBarCode", 281, BoxKind::Integer, 2}, {"DesBarCode", 283, BoxKind::Text, 18}},
    .groupNode = true,
    .treeGroup = 280,
    .positionWord = 280,
    .pageKeys = false,
    .positionSeparator = " : ",
    .resetReportOnClose = true,
    // The stored formats go out, not what the boxes hold.
    .send = [] { transmission::SendBarCodes(shared().gDatabase, -1, rq740ol::ScaleFamily::All); },
    .singleRecord = false,
    .closeButton = true,
};

} // namespace

frmBarCodeEtichetta::frmBarCodeEtichetta(Database &db, const reports::ReportContext &report, QWidget *parent)
    : BarCodeForm(kEtichetta, {.emptyCode = "1", .emptyType = 0, .labelLegend = true}, db, BarCodeStore::Rows::Labels,
                  report, parent)
{
    // Called from this constructor because a base constructor would not dispatch virtual calls to
    // this class's overrides.
    build();
}

void frmBarCodeEtichetta::cmdElimina_Click()
{
    // Format 1 (and the receipt's 0) stay in the table.
    if (!UlvoConstant::IsInRange(codeText(), kFirstDeletable, spec().codeMax) || current() == nullptr) {
        // Code 1 passes the spec's range of 1 to 9 but stops here; so does any code while
        // current() is null.
        message(kStrCodeLimits, true);
        return;
    }
    if (!ask(spec().confirmMessage))
        return;
    if (!DeleteRecord())
        message(spec().refusalMessage, false);
}

} // namespace ulvo::labels
