// The weight-range tables of the T422 store: numbering, the creation of a
// range in one transaction with its owner's table, the limit of 20 ranges,
// the edit and the delete mark; and the checks of the range window.
#include "tests/ulvo95/t422/t422fixture.h"

#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"

namespace ulvo::t422::test {
namespace {

// Calls the store's static functions directly on the fixture's database and reads the rows back. A
// range consists of two rows: one in TabPeso with its limits and its number within the table, and
// a sub-product in Plu with a code from 900000 up. The owner must be stored first; its first range
// gives it a table number, later ones reuse that, and edit and delete find a range by table and
// number. The window checks at the end need no rows: they return a message number, or 0 for an
// accepted text.
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 7, 30));

class RangeTest : public T422Test
{
protected:
    void SetUp() override
    {
        T422Test::SetUp();
        // Two owners in the department; createRange() refuses a product that is not stored.
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer) VALUES (8, 1, 0), (8, 2, 0)"));
    }

    // A range that differs from the others only in its limits; the remaining values are fixed so
    // that tests can look for them, such as the row length 20.
    static T422Range band(double da, double a)
    {
        T422Range r;
        r.da = da;
        r.a = a;
        r.desPlu = QStringLiteral("Fascia|");
        r.desPluShort = QStringLiteral("Fascia");
        r.etichVal = 5;
        r.lenTextRow = 20;
        return r;
    }
    // Table number of a base product, customer 0; it is 0 as long as the product has no range.
    static int tableOfOwner(int code) { return T422Store::tableOf(shared().gDatabase, kDepartment, code, 0); }
};

struct NumberingCase
{
    const char *name;
    std::vector<const char *> before;  // rows of other tables and departments
    int table;
    int subProduct;
};

class FirstRange : public RangeTest, public ::testing::WithParamInterface<NumberingCase>
{};

// Creates the first range of product 1 after the given rows and checks both sides of it: the
// numbers returned and the rows stored, including the owner's link to the new table.
TEST_P(FirstRange, NumberedAfterEveryTableAndTheDepartmentsSubProducts)
{
    for (const char *sql : GetParam().before)
        run(QString::fromUtf8(sql));
    const T422Range r = T422Store::createRange(shared().gDatabase, kDepartment, 1, 0, band(0, 500), kNow);
    EXPECT_EQ(r.codTabPeso, GetParam().table);
    EXPECT_EQ(r.codPlu, GetParam().subProduct);
    EXPECT_EQ(r.progr, 1);
    EXPECT_EQ(tableOfOwner(1), GetParam().table);
    EXPECT_EQ(column(QStringLiteral("fSubPlu"), r.codPlu).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("fEdit"), r.codPlu).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("LenTextRow"), r.codPlu).toInt(), 20);
    // One query over all the values, so a single wrong one gives 0 rows. The fixed kNow makes the
    // stored time predictable.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TabPeso WHERE CodTabPeso = %1 AND Progr = 1 AND "
                                   "CodPlu = %2 AND da = 0 AND a = 500 AND LastEdit = '2026-03-05 09:07:30'")
                        .arg(r.codTabPeso)
                        .arg(r.codPlu)),
              1);
}

// Table 4 of department 3 makes the next table 5, while its sub-product 900004 does not count for
// department 8, which starts at 900000. A sub-product 900006 of department 8 itself leads to
// 900007.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FirstRange,
    ::testing::Values(
        NumberingCase{"EmptyTables", {}, 1, 900000},
        // Table numbers are counted over every department, sub-product codes within this one.
        NumberingCase{"AfterAnotherDepartmentsTable",
                      {"INSERT INTO Reparto (CodReparto, DesReparto) VALUES (3, 'Altro')",
                       "INSERT INTO Plu (CodReparto, CodPlu, fSubPlu) VALUES (3, 900004, 1)",
                       "INSERT INTO TabPeso (CodTabPeso, Progr, CodReparto, CodPlu) VALUES (4, 1, 3, 900004)"},
                      5, 900000},
        NumberingCase{"AfterTheDepartmentsSubProducts",
                      {"INSERT INTO Plu (CodReparto, CodPlu, fSubPlu) VALUES (8, 900006, 1)"}, 1, 900007}),
    [](const ::testing::TestParamInfo<NumberingCase> &p) { return std::string(p.param.name); });

TEST_F(RangeTest, LaterRangeKeepsTheTableAndTakesTheNextNumber)
{
    const T422Range first = T422Store::createRange(shared().gDatabase, kDepartment, 1, 0, band(0, 500), kNow);
    // A range of another product comes in between: it takes table 2 and code 900001, so the second
    // range of product 1 must return to table 1 and gets code 900002.
    const T422Range other = T422Store::createRange(shared().gDatabase, kDepartment, 2, 0, band(0, 100), kNow);
    const T422Range second = T422Store::createRange(shared().gDatabase, kDepartment, 1, 0, band(501, 1000), kNow);
    EXPECT_EQ(other.codTabPeso, first.codTabPeso + 1);
    EXPECT_EQ(second.codTabPeso, first.codTabPeso);
    EXPECT_EQ(second.progr, 2);
    EXPECT_EQ(second.codPlu, 900002);
    EXPECT_EQ(T422Store::CountRanges(shared().gDatabase, first.codTabPeso), 2);
    EXPECT_EQ(T422Store::NewProgr(shared().gDatabase, first.codTabPeso), 3);
    EXPECT_EQ(T422Store::NewCodTabPeso(shared().gDatabase), 3);
}

TEST_F(RangeTest, FailingRangeInsertLeavesNothing)
{
    // Makes the insert into TabPeso fail, so that a sub-product or a link to the owner written in
    // the same transaction has to be rolled back with it.
    run(QStringLiteral("CREATE TEMP TRIGGER refuse_range BEFORE INSERT ON TabPeso "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(T422Store::createRange(shared().gDatabase, kDepartment, 1, 0, band(0, 500), kNow), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE fSubPlu <> 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TabPeso")), 0);
    EXPECT_EQ(tableOfOwner(1), 0);
}

TEST_F(RangeTest, RangeOfAProductNotStoredIsRefused)
{
    EXPECT_THROW(T422Store::createRange(shared().gDatabase, kDepartment, 5, 0, band(0, 500), kNow), Error);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE fSubPlu <> 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TabPeso")), 0);
}

TEST_F(RangeTest, TwentyFirstRangeRefusedDeletedOnesCounting)
{
    T422Range last;
    // The ranges run from 0 to 99 up to 1900 to 1999. The one tried afterwards, 5000 to 6000,
    // overlaps none of them, so only their number can be the reason for the refusal.
    for (int i = 0; i < T422Store::kMaxRanges; ++i)
        last = T422Store::createRange(shared().gDatabase, kDepartment, 1, 0, band(i * 100, i * 100 + 99), kNow);
    // Deleting only marks the range; its row stays and keeps its place among the 20.
    T422Store::deleteRange(shared().gDatabase, kDepartment, last.codTabPeso, 3);
    try {
        T422Store::createRange(shared().gDatabase, kDepartment, 1, 0, band(5000, 6000), kNow);
        ADD_FAILURE() << "a 21st range was stored";
    } catch (const T422Store::TableFull &e) {
        EXPECT_EQ(e.message(), LoadResString(718));
    }
    EXPECT_EQ(T422Store::CountRanges(shared().gDatabase, last.codTabPeso), 20);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE fSubPlu <> 0")), 20);
}

TEST_F(RangeTest, EditMarksTheRangeAndKeepsRowLengthAndLastEdit)
{
    T422Range r = T422Store::createRange(shared().gDatabase, kDepartment, 1, 0, band(0, 500), kNow);
    // Clears the marks left by the creation, so that the edit's own effect can be told apart.
    run(QStringLiteral("UPDATE Plu SET fEdit = 0, LastEdit = '2026-01-01 00:00:00' WHERE fSubPlu <> 0"));
    r.da = 100;
    r.a = 200;
    r.etichVal = 9;
    r.desPlu = QStringLiteral("Media|");
    // Changed on purpose: the edit must leave the stored 20 alone.
    r.lenTextRow = 40;
    T422Store::editRange(shared().gDatabase, kDepartment, r);
    // An edited range is marked in fEditSubPlu, with 1 for a change and 3 for a deletion, while
    // fEdit stays as it was.
    EXPECT_EQ(column(QStringLiteral("fEditSubPlu"), r.codPlu).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("fEdit"), r.codPlu).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("LenTextRow"), r.codPlu).toInt(), 20);
    EXPECT_EQ(column(QStringLiteral("LastEdit"), r.codPlu).toString(), QStringLiteral("2026-01-01 00:00:00"));
    EXPECT_EQ(column(QStringLiteral("EtichVal"), r.codPlu).toInt(), 9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TabPeso WHERE da = 100 AND a = 200")), 1);

    T422Store::deleteRange(shared().gDatabase, kDepartment, r.codTabPeso, r.progr);
    EXPECT_EQ(column(QStringLiteral("fEditSubPlu"), r.codPlu).toInt(), 3);
    // The row in TabPeso is still there after the deletion.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TabPeso")), 1);
    // A range that is not there is no silent success.
    EXPECT_THROW(T422Store::deleteRange(shared().gDatabase, kDepartment, r.codTabPeso, 7), Error);
    r.progr = 7;
    EXPECT_THROW(T422Store::editRange(shared().gDatabase, kDepartment, r), Error);
}

struct RangeBoxCase
{
    const char *name;
    int box;
    const char *typed;
    int message;
};

class RangeBoxes : public T422Test, public ::testing::WithParamInterface<RangeBoxCase>
{};

// rangeRefusal() takes the box and its text and needs no editor, so the number of the message is
// compared directly.
TEST_P(RangeBoxes, CheckedWithTheirMessages)
{
    EXPECT_EQ(T422Rules::rangeRefusal(GetParam().box, QString::fromUtf8(GetParam().typed)), GetParam().message);
}

// A weight may have five digits: 99999 passes and 100000 does not, for both limits of a range.
INSTANTIATE_TEST_SUITE_P(Window, RangeBoxes,
                         ::testing::Values(RangeBoxCase{"LowTooHeavy", RangeBox::Low, "100000", 6042},
                                           RangeBoxCase{"UpperHighest", RangeBox::Upper, "99999", 0},
                                           RangeBoxCase{"UpperTooHeavy", RangeBox::Upper, "100000", 6042},
                                           RangeBoxCase{"LabelZero", RangeBox::LabelFormat, "0", 695},
                                           RangeBoxCase{"SubCodeTooHigh", RangeBox::LabelSubCode, "256", 696}),
                         [](const ::testing::TestParamInfo<RangeBoxCase> &p) { return std::string(p.param.name); });

// A row length of 1 to 4 is refused and so is a negative one, while 0 passes; an empty text and
// letters pass as well.
TEST(RangeRowLength, ZeroAndFiveUpPassOneToFourAndNegativeDoNot)
{
    for (const char *accepted : {"0", "5", "120", "", "abc"})
        EXPECT_EQ(T422Rules::rowLengthRefusal(QString::fromLatin1(accepted)), 0) << accepted;
    for (const char *refused : {"3", "1", "-1"})
        EXPECT_EQ(T422Rules::rowLengthRefusal(QString::fromLatin1(refused)), 5392) << refused;
}

} // namespace
} // namespace ulvo::t422::test
