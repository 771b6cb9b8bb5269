// A key an owed closing stored, held against what the reading of now has
// of it: no row of a key the reading asked where every scale holding it
// answers is nought read (fewer transactions than stored: a clearing
// proved); no row of a key the reading did not ask (an operator the archive
// no longer lists, a department no network leads to) is not read, never
// nought, never a proof, and the figures cannot say that every key reads
// as stored.
#include "tests/ulvo95/core/dbfixture.h"

#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/closingwords.h"
#include "ulvo95/totals/owedonscales.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

const QString kStamp = QStringLiteral("01/03/2026 20:00:00");
const QString kStored = QStringLiteral("2026-03-01 20:00:00");

// The owed closing stored operator 1 (3 transactions for 450) and operator
// 2 (5 for 8837); the reading of now has operator 1 as stored.
struct KeysCase
{
    const char *name;
    std::vector<int> asked;  // what the reading noted it asked (none: noted nothing)
    bool read2;              // and whether it has a row of operator 2, as stored
    FiguresSay say;
    const char *words;       // what the verdict says of operator 2
};

void PrintTo(const KeysCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeysReadTest : public test::SharedDbTest, public ::testing::WithParamInterface<KeysCase>
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        shared().gPriceFactor = 100;
        shared().gValutaRif = CurrencyCode::Euro;
        run(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('%1', 0, 1)").arg(kStored));
        run(QStringLiteral("INSERT INTO Total_Operatore (IdData, CodOperatore, SalesValue, ReceiptCount, "
                           "TransactionCount) VALUES ('%1', 1, 450, 3, 3), ('%1', 2, 8837, 5, 5)")
                .arg(kStored));
        run(QStringLiteral("INSERT INTO Total_Operatore_Sub (IdData, CodOperatore, SalesValue, ReceiptCount, "
                           "TransactionCount) VALUES ('2026-03-02 20:00:00', 1, 450, 3, 3)"));
        forgetAnswered(db(), QStringLiteral("Total_Operatore_Sub"));
    }

    static KeysCompared Compared()
    {
        PendingClearing pending;
        pending.family = rq740ol::ScaleFamily::KL;
        pending.stamp = kStamp;
        pending.stamps = {kStamp};
        return compareKeys(db(), {QStringLiteral("Operatore")}, pending,
                           {{0, QStringLiteral("totali"), kTogether, false}});
    }
};

TEST_P(KeysReadTest, ANoughtIsReadOnlyOfAKeyAsked)
{
    const KeysCase &c = GetParam();
    if (c.read2)
        run(QStringLiteral("INSERT INTO Total_Operatore_Sub (IdData, CodOperatore, SalesValue, ReceiptCount, "
                           "TransactionCount) VALUES ('2026-03-02 20:00:00', 2, 8837, 5, 5)"));
    if (!c.asked.empty())
        noteAnswered(db(), QStringLiteral("Total_Operatore_Sub"), c.asked);
    const KeysCompared keys = Compared();
    EXPECT_EQ(Say(keys), c.say);
    const QString verdict = words::verdict({QStringLiteral("2")}, Say(keys), keys);
    EXPECT_TRUE(verdict.contains(QString::fromUtf8(c.words))) << verdict.toStdString();
}

const KeysCase kCases[] = {
    // Asked of the family's scales, which answer for every code: none holds it.
    {"AskedNoRow", {1, 2}, false, FiguresSay::Cleared, "sull'operatore 2, 0 transazioni, meno delle 5"},
    // Asked and read as stored.
    {"AskedRead", {1, 2}, true, FiguresSay::Same, "proprio quanto"},
    // Not asked: the archive no longer lists it.
    {"NotAsked", {1}, false, FiguresSay::AtLeast,
     "Di quanto era stato memorizzato sull'operatore 2 (5 transazioni) questa lettura non dice nulla"},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeysReadTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeysCase> &p) { return std::string(p.param.name); });

// The scales hold the owed closing still (its clearing did not reach them):
// what they hold of it is taken off the reading, key by key. A key asked
// with no row was all returned since, and goes in below nought; one not
// asked was not read, and nothing is taken off it: the owed closing's rows
// of it stay its only record, and no later figure cancels them.
using KeysReadSubtraction = test::SharedDbTest;

TEST_F(KeysReadSubtraction, TakesNothingOffAKeyNotRead)
{
    for (const bool asked : {true, false}) {
        run(
            QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('%1', 0, 1)").arg(kStored));
        run(QStringLiteral("INSERT INTO Total_Operatore (IdData, CodOperatore, SalesValue, "
                                               "TransactionCount) VALUES ('%1', 1, 450, 3), ('%1', 2, 8837, 5)")
                                    .arg(kStored));
        run(QStringLiteral("INSERT INTO Total_Operatore_Sub (IdData, CodOperatore, SalesValue, "
                                               "TransactionCount) VALUES ('2026-03-02 20:00:00', 1, 600, 4)"));
        noteAnswered(db(), QStringLiteral("Total_Operatore_Sub"),
                     asked ? std::vector{1, 2} : std::vector{1});
        PendingClearing pending;
        pending.family = rq740ol::ScaleFamily::KL;
        pending.stamp = kStamp;
        pending.stamps = {kStamp};
        subtractStored(db(), {QStringLiteral("Operatore")}, pending,
                       QStringLiteral("02/03/2026 20:00:00"),
                       {{{0, QStringLiteral("totali"), kTogether, false}, Held::On}});
        QSqlQuery q = db().execSql(QStringLiteral(
            "SELECT CodOperatore, SalesValue, TransactionCount FROM Total_Operatore_Sub ORDER BY CodOperatore"));
        QStringList rows;
        while (q.next())
            rows.append(QStringLiteral("%1: %2 in %3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble()));
        const QStringList expected = asked ? QStringList{QStringLiteral("1: 150 in 1"), QStringLiteral("2: -8837 in -5")}
                                           : QStringList{QStringLiteral("1: 150 in 1")};
        EXPECT_EQ(rows, expected) << (asked ? "asked" : "not asked");
        for (const char *table : {"Total_Chiusura", "Total_Operatore", "Total_Operatore_Sub"})
            run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

} // namespace
