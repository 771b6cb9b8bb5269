// How the main window's "Chiusura giornata" ends, whichever way the option
// "Avvisa quando la chiusura giornata non si completa correttamente" is set:
// a day closed whole says so on the status line without a box that stops
// the worker; one that did not complete says that too, and where to read
// what it did.
#include "closingwindowfixture.h"
#include "tests/ulvo95/shell/messagescript.h"

#include <QAction>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

const QString kComplete = QStringLiteral(
    "^Chiusura giornata completata il \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d: totali letti, memorizzati e macchine "
    "azzerate \\(bilance KL, confezionatrici T422, bilance SERIE R\\)\\.$");
const QString kNotComplete = QStringLiteral(
    "^Chiusura giornata del \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d non completata: cosa ha memorizzato e "
    "azzerato, e perché non tutto, è in Strumenti › Log trasmissioni\\.\\.\\.$");

struct EndCase
{
    const char *name;
    bool announce;   // AltChiusuraTot
    bool fails;      // the first driver run (KL's first reading) fails
    int boxes;       // the boxes the worker must answer
    const QString *line;
};

void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClosingEndTest : public ulvo::test::ClosingWindowFixture, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(ClosingEndTest, TheStatusLineSaysHowTheDayEnded)
{
    const EndCase &c = GetParam();
    run(QStringLiteral("UPDATE Opzioni SET AltChiusuraTot = %1").arg(c.announce ? 1 : 0));
    BookSales(5);
    if (c.fails)
        folder.write(QStringLiteral("simulator.fault"), "fail");
    // A word left by an earlier closing never stands beside this one's.
    main->setStatusNote(QStringLiteral("Chiusura giornata completata il 01/01/2026 20:00: ..."));
    ulvotest::MessageScript script;
    main->menuItem(QStringLiteral("mnuComunicazione(6)"))->trigger();
    EXPECT_EQ(script.texts.size(), c.boxes) << script.texts.join(u'|').toStdString();
    const QString line = main->statusNote();
    EXPECT_TRUE(line.contains(QRegularExpression(*c.line))) << line.toStdString();
    // The simulator's book: a whole day leaves nothing on the scales.
    if (!c.fails) {
        EXPECT_EQ(OpenValue("KL") + OpenValue("T422") + OpenValue("VELDRA"), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingEndTest,
    ::testing::Values(EndCase{"WholeDayOptionOff", false, false, 0, &kComplete},
                      EndCase{"WholeDayOptionOn", true, false, 0, &kComplete},
                      // KL stores nothing, the others are stored: the message
                      // says which, whatever the option.
                      EndCase{"OneFamilyFailsOptionOff", false, true, 1, &kNotComplete},
                      EndCase{"OneFamilyFailsOptionOn", true, true, 1, &kNotComplete}),
    [](const ::testing::TestParamInfo<EndCase> &p) { return std::string(p.param.name); });

} // namespace
