/*
 * Sets up the shared scale-text editor for label messages. The constant spec carries the window's
 * string ids, code range and send action, and the constructor hands it to ScaleTextForm with the
 * store, the length limit and the column names. build() must come before startFormat(), which
 * works on the text box that buildExtra creates. Showing, checking and collecting records stay
 * with the base class.
 */
#include "ulvo95/labels/frmmesetichetta.h"

#include "resources/strings/stringtable.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/core/sharedstate.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace ulvo::labels {

namespace {

// Takes the database from the shared state when the send runs, not from the form, so it needs no
// arguments and fits the constant spec.
void sendMessages()
{
    transmission::SendSalesMessages(shared().gDatabase, rq740ol::ScaleFamily::KL, -1);
    transmission::SendSalesMessages(shared().gDatabase, rq740ol::ScaleFamily::VELDRA, -1);
}

const ArchiveSpec kMesEtichetta = {
    .windowName = "frmMesEtichetta",
    .caption = 510,
    .icon = 30022,
    .width = 7020,
    .height = 5640,
    .helpId = 4,
    .codeMessage = 519,
    .confirmMessage = 517,
    .refusalMessage = 518,
    .codeMin = 1,
    .codeMax = 39,
    .protectedCode = 0,
    .reportFile = "TabMesEtichetta.rpt",
    .formulas = {{"00_Titolo", 1160}, {"01_Codice", 1161}, {"02_Descr", 1162}, {"03_Pagina", 1000}},
    .fields = {{"CodMesEtichetta", 511, BoxKind::Integer, 2}},
    .groupNode = true,
    .send = sendMessages,
};

constexpr int kMaxLength = 200;
constexpr int kSummaryLength = 30;

} // namespace

frmMesEtichetta::frmMesEtichetta(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ScaleTextForm(kMesEtichetta, m_store, report, kMaxLength,
                    {"DesMesEtichettaSend", "DesMesEtichettaRTF", "DesMesEtichetta", kSummaryLength}, parent)
    , m_store(db)
{
    build();
    startFormat();
}

void frmMesEtichetta::buildExtra(QGridLayout *tab0)
{
    // The base adds its controls first, so the rowCount() below puts the legends under the text
    // box.
    ScaleTextForm::buildExtra(tab0);
    // The length and the placeholders, in two columns under the first.
    auto *legends = new QGroupBox;
    legends->setObjectName(QStringLiteral("Frame1(1)"));
    auto *grid = new QGridLayout(legends);
    // The label number only goes into the object name and does not follow the position: number 5
    // sits in row 1, column 1.
    const struct
    {
        int label, text, row, column;
    } kLegends[] = {{2, 512, 0, 0}, {0, 513, 1, 0}, {1, 514, 2, 0}, {5, 515, 1, 1}, {4, 516, 2, 1}};
    for (const auto &l : kLegends) {
        auto *label = new QLabel(LoadResString(l.text));
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(l.label));
        grid->addWidget(label, l.row, l.column, 1, l.row == 0 ? 2 : 1);
    }
    tab0->addWidget(legends, tab0->rowCount(), 0, 1, 2);
}

} // namespace ulvo::labels
