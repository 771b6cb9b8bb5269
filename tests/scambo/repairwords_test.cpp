// The repair's words for what it did, table by table and in the run's last
// line, with one row as with many: a count never stands before a plural
// noun it may not agree with ("1 righe"); it follows what it counts, after
// a colon, in every line alike.
#include "scambo/maintenance/repair.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ulvo::scambo::maintenance;

namespace {

// Builds a repair outcome by hand, with no database behind it, and compares the full Italian text
// of the report and of the summary. Changing a word in either breaks this test.
TEST(RepairWordsTest, ACountOfOneReadsAsWellAsMany)
{
    // Both passes expect the same sentences with only the number changed, so wording that varies
    // with the count would fail one of them.
    for (const qint64 count : {qint64(1), qint64(3)}) {
        RepairOutcome outcome;
        outcome.damagedCopy = QStringLiteral("/negozio/Database/Scale-danneggiato-20261214-120509.mdb");
        TableRecovery options;
        options.table = QStringLiteral("Opzioni");
        // rows stays unset here, and the report still has to open with "Opzioni: 0": a row put
        // back as delivered is not counted among those recovered.
        options.delivered = count;
        TableRecovery plu;
        plu.table = QStringLiteral("Plu");
        plu.rows = 40;
        plu.refused = count;
        TableRecovery links;
        links.table = QStringLiteral("Rete-Reparto");
        links.rows = 2;
        links.orphans = count;
        links.orphanOf = QStringLiteral("Rete");
        TableRecovery totals;
        totals.table = QStringLiteral("Total_Plu");
        totals.rows = 7;
        totals.unreadable = true;
        // The bound and the key range are set independently: in the first pass "al più 1" stands
        // beside keys 12 to 14.
        totals.lostAtMost = count;
        totals.lostFrom = 12;
        totals.lostTo = 14;
        outcome.tables = {options, plu, links, totals};
        outcome.unplacedRows = count;
        outcome.unplacedGroups = count;
        outcome.unplacedFile = QStringLiteral("/negozio/Database/Scale-danneggiato-20261214-120509-righe.mdb");
        const QString path = QStringLiteral("/negozio/Database/Scale.mdb");
        const QStringList lines = RepairReport(path, outcome).split(u'\n');
        // One opening line, four tables in the order given, one line for unplaced rows. A trailing
        // newline would make a seventh entry; the assert also guards the indexing below.
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[1], QStringLiteral("Opzioni: 0; righe rimesse come alla consegna: %1").arg(count));
        EXPECT_EQ(lines[2], QStringLiteral("Plu: 40; righe lette ma rifiutate (chiave ripetuta): %1").arg(count));
        EXPECT_EQ(lines[3], QStringLiteral("Rete-Reparto: 2; righe lasciate fuori perché si riferiscono a righe perse "
                                           "della tabella Rete (sono ancora nel file danneggiato): %1")
                                .arg(count));
        EXPECT_EQ(lines[4], QStringLiteral("Total_Plu: 7; alcune pagine sono illeggibili, le righe che contenevano non sono "
                                           "recuperabili; righe perse con le pagine illeggibili, con chiavi tra 12 e 14: "
                                           "al più %1")
                                .arg(count));
        // arg fills the lowest-numbered marker first, wherever it stands: count goes into both %1,
        // then the file name into %2.
        EXPECT_EQ(lines[5], QStringLiteral("Righe di pagine leggibili che non si sono potute attribuire a una sola tabella, "
                                           "conservate un gruppo di pagine per tabella in \"%2\": %1 (gruppi di pagine: %1).")
                                .arg(count)
                                .arg(outcome.unplacedFile));
        // The run's last line, with one row taken back as with many.
        plu.rows = count;
        // The list holds copies, so the changed plu must be assigned again. The recovered total is
        // then count + 7: 8 in the first pass, 10 in the second.
        outcome.tables = {plu, totals};
        EXPECT_EQ(RepairSummary(path, outcome),
                  QStringLiteral("\"%1\" ricostruito, righe riprese: %2, perse con le pagine illeggibili: al più %3, "
                                 "non attribuibili a una sola tabella e conservate in \"%4\": %3 (il file danneggiato "
                                 "è in \"%5\")")
                      .arg(path)
                      .arg(count + 7)
                      .arg(count)
                      .arg(outcome.unplacedFile, outcome.damagedCopy));
        // lines still holds the report made before the tables were replaced, so both texts are
        // searched.
        for (const QString &line : lines + QStringList{RepairSummary(path, outcome)})
            EXPECT_FALSE(line.contains(QStringLiteral(" 1 righe"))) << line.toStdString();
    }
}

} // namespace
