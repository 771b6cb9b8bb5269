/*
 * Configures the single-record form of scale texts with two pages, header and trailer, whose
 * columns, string ids and length limits come from pages(). The constructor builds the form, then
 * finishes its pages.
 */
#include "ulvo95/labels/frmscontrino.h"

#include "resources/strings/ids/labels.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/core/sharedstate.h"

namespace ulvo::labels {

namespace {

using namespace ulvo::strings::labels;
constexpr int kHeaderLength = 75;

// One record needs no code, so the code range and its messages are 0 and there are no fields.
const ArchiveSpec kScontrino = {
    .windowName = "frmScontrino",
    .caption = 800,
    .icon = 30022,
    .width = 6855,
    .height = 4785,
    .helpId = 2,
    .codeMessage = 0,
    .confirmMessage = 0,
    .refusalMessage = 0,
    .codeMin = 0,
    .codeMax = 0,
    .protectedCode = 0,
    .reportFile = "TabScontrino.rpt",
    .formulas = {{"00_Titolo", 1220}, {"01_Cliche", 1221}, {"02_Coda", 1222}},
    .fields = {},
    .groupNode = false,
    .send = [] { transmission::SendSignMsg(shared().gDatabase, -1, rq740ol::ScaleFamily::All); },
    .singleRecord = true,
};

// The trailer's legend says 45 characters, and its box takes any length.
std::vector<ScaleTextPage> pages()
{
    return {{{"CLICHE", "ClicheRTF", "ClicheText"}, 801, 801, 803, kHeaderLength},
            {{"CODA", "CodaRTF", "CodaText"}, 802, 802, 804, 0}};
}

} // namespace

// The base is constructed before m_store and may only keep the reference until the constructor
// body runs.
frmScontrino::frmScontrino(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ScaleTextsForm(kScontrino, m_store, report, pages(), kStrNothingStored, 0, parent)
    , m_store(db)
{
    build();
    finishPages();
}

} // namespace ulvo::labels
