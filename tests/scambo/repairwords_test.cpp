// The repair's words for what it did to a table, with one row as with many:
// a count never stands before a plural noun it may not agree with
// ("1 righe").
#include "scambo/maintenance/repair.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ulvo::scambo::maintenance;

namespace {

TEST(RepairWordsTest, ACountOfOneReadsAsWellAsMany)
{
    for (const qint64 count : {qint64(1), qint64(3)}) {
        RepairOutcome outcome;
        outcome.damagedCopy = QStringLiteral("/negozio/Database/Scale-danneggiato-20261214-120509.mdb");
        TableRecovery options;
        options.table = QStringLiteral("Opzioni");
        options.delivered = count;
        TableRecovery plu;
        plu.table = QStringLiteral("Plu");
        plu.rows = 40;
        plu.refused = count;
        outcome.tables = {options, plu};
        const QStringList lines = RepairReport(QStringLiteral("/negozio/Database/Scale.mdb"), outcome).split(u'\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1], QStringLiteral("Opzioni: 0; righe rimesse come alla consegna: %1").arg(count));
        EXPECT_EQ(lines[2], QStringLiteral("Plu: 40; righe lette ma rifiutate (chiave ripetuta): %1").arg(count));
    }
}

} // namespace
