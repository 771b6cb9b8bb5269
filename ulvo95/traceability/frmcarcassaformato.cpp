/*
 * Sets up the window for the single carcass format record and prints it. The base form gets a
 * specification, three text pages and the store, then builds itself from them; sending goes
 * through the specification's send function, and printing through Stampa.
 */
#include "ulvo95/traceability/frmcarcassaformato.h"

#include "resources/strings/ids/traceability.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/transmission/traceabilitysenders.h"
#include "ulvo95/core/sharedstate.h"

#include <QDate>

namespace ulvo::traceability {

namespace {

using namespace ulvo::strings::traceability;

// The code limits and messages stay zero because the form edits one record, with no code to
// choose.
const ArchiveSpec kFormato = {
    .windowName = "frmCarcassaFormato",
    .caption = 6020,
    .icon = 30030,
    .width = 6855,
    .height = 4785,
    .helpId = 0,
    .codeMessage = 0,
    .confirmMessage = 0,
    .refusalMessage = 0,
    .codeMin = 0,
    .codeMax = 0,
    .protectedCode = 0,
    .reportFile = "TabCarcassaFrmOffLine.rpt",
    .formulas = {},
    .fields = {},
    .groupNode = false,
    .send = [] { transmission::SendCarcassFormats(shared().gDatabase, -1, rq740ol::ScaleFamily::All); },
    .singleRecord = true,
};

// Each page names its scale text, RTF and plain text columns, which must match those the store's
// row query selects.
std::vector<ScaleTextPage> pages()
{
    return {{{"FORMATO", "FormatoRTF", "FormatoText"}, 6021, 0, 6023, 0, 300, true},
            {{"BARCODE", "BarcodeRTF", "BarcodeText"}, 6022, 0, 6024, 0, 40, false},
            {{"BARCODE2", "Barcode2RTF", "Barcode2Text"}, 6029, 0, 6025, 0, 30, false}};
}

} // namespace

frmCarcassaFormato::frmCarcassaFormato(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ScaleTextsForm(kFormato, m_store, report, pages(), kStrNothingStored, kStrTooLong, parent)
    , m_store(db)
{
    // The base class is initialised before m_store, so building waits for the body, when the store
    // exists.
    build();
    finishPages();
}

void frmCarcassaFormato::Stampa(int destination)
{
    // Clears what an earlier print left in the report; Action comes last, once everything is set.
    reports::UlvoReport::ResetReport(report());
    report().ReportFileName(reports::UlvoReport::ReportPath(reportContext().reportFolder,
                                                            QString::fromLatin1(kFormato.reportFile),
                                                            reportContext().currency));
    report().DataFiles(0, reportContext().dataFile);
    // Nothing separates title and date, so any space must come from the title string.
    report().Formulas(0, QStringLiteral("00_Titolo='%1%2'")
                             .arg(LoadResString(kStrTitle), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    report().Destination(destination);
    report().Action(1);
}

} // namespace ulvo::traceability
