// The clearing of tables: what each item deletes and keeps (the rows the
// system needs, the rows still in use), the product criteria, the totals of
// a range of days, and a failure that keeps every table as it was.
#include "tests/scambo/maintenance/maintenancefixture.h"

#include "platform/error.h"
#include "scambo/maintenance/tableclear.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::scambo::maintenance;
using scambotest::MaintenanceDbTest;

namespace {

// ---- The product criteria ------------------------------------------------------

struct CriteriaCase
{
    // Becomes the last part of the test's name through the generator at the end of the suite, so
    // it must be unique and hold letters and digits only.
    const char *name;
    // An int rather than an optional keeps the table of cases short; the test turns any negative
    // number into std::nullopt before the call.
    int department;  // -1: none chosen
    const char *from;
    const char *to;
    ProductScope scope;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const CriteriaCase &c, std::ostream *os)
{
    *os << c.name;
}

class CriteriaTest : public ::testing::TestWithParam<CriteriaCase>
{
};

// Reads the texts as typed and checks three things that must agree: the scope, the department
// carried along with it, and whether there is a question for that scope.
TEST_P(CriteriaTest, ChoosesTheScope)
{
    const CriteriaCase &c = GetParam();
    const std::optional<int> department = c.department < 0 ? std::nullopt : std::optional<int>(c.department);
    const ProductCriteria criteria =
        ReadProductCriteria(department, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
    EXPECT_EQ(criteria.scope, c.scope);
    // Only Department and Range say something about the department. For All the case holds -1,
    // which stands for no choice and is not a value to expect back.
    if (c.scope != ProductScope::Invalid && c.scope != ProductScope::All) {
        EXPECT_EQ(criteria.department, c.department);
    }
    // Checked in both directions: an invalid scope has no question (0), and each valid scope must
    // have one.
    EXPECT_EQ(ProductQuestion(criteria.scope) == 0, c.scope == ProductScope::Invalid);
}

// Both codes or neither must be given, and codes need a department. 0 and 999999 are the accepted
// ends, so 1000000 and -1 are refused. A range written backwards, 200 to 100, is still a Range
// here; it simply matches no product when the clearing runs.
INSTANTIATE_TEST_SUITE_P(
    Criteria, CriteriaTest,
    ::testing::Values(CriteriaCase{"AllDepartments", -1, "", "", ProductScope::All},
                      CriteriaCase{"OneDepartment", 3, "", "", ProductScope::Department},
                      CriteriaCase{"Range", 3, "100", "200", ProductScope::Range},
                      CriteriaCase{"Limits", 3, "0", "999999", ProductScope::Range},
                      CriteriaCase{"FromAboveTo", 3, "200", "100", ProductScope::Range},
                      CriteriaCase{"OnlyFrom", 3, "100", "", ProductScope::Invalid},
                      CriteriaCase{"OnlyTo", 3, "", "100", ProductScope::Invalid},
                      CriteriaCase{"CodesWithoutDepartment", -1, "100", "200", ProductScope::Invalid},
                      CriteriaCase{"Negative", 3, "-1", "5", ProductScope::Invalid},
                      CriteriaCase{"TooHigh", 3, "1", "1000000", ProductScope::Invalid},
                      CriteriaCase{"NotANumber", 3, "abc", "5", ProductScope::Invalid}),
    [](const auto &param) { return std::string(param.param.name); });

// The day must exist as well as have the right form: 31/02/2005 fits the pattern but gives
// nullopt, just like another order of the parts or an empty text.
TEST(ClearDays, ReadsDayMonthYear)
{
    EXPECT_EQ(ReadDay(QStringLiteral("31/01/2005")), QDate(2005, 1, 31));
    EXPECT_EQ(ReadDay(QStringLiteral("31/02/2005")), std::nullopt);
    EXPECT_EQ(ReadDay(QStringLiteral("2005-01-31")), std::nullopt);
    EXPECT_EQ(ReadDay(QString()), std::nullopt);
}

// ---- The store tables ------------------------------------------------------------

struct TableCase
{
    int item;
    const char *caption;
    // Used both as the value read from each row and as the last argument of values(), so the
    // remaining text has to be written in this expression's own order.
    const char *expression;  // what identifies a row of the table
    const char *table;
    const char *remaining;
    int deleted;
    // Counts only the rows spared because they are in use. Rows the system needs are spared
    // without being counted: for the VAT rates 0 and 2 remain, yet kept is 1.
    int kept;
};

void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.caption;
}

// The database fixture is already a GoogleTest test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class StoreTableTest : public MaintenanceDbTest, public ::testing::WithParamInterface<TableCase>
{
};

TEST_P(StoreTableTest, DeletesAllButTheNeededAndTheUsedRows)
{
    const TableCase &c = GetParam();
    EXPECT_EQ(ClearItemCaption(c.item), QString::fromUtf8(c.caption));
    // The product count is taken before and after, since clearing a table that products refer to
    // must not remove the products themselves.
    const QString before = values(QStringLiteral("COUNT(*)"), QStringLiteral("Plu"), QStringLiteral("1"));
    const std::vector<ClearOutcome> outcomes = RunClear(shared().gDatabase, {ClearStep{c.item, {}, {}, {}}});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].item, c.item);
    EXPECT_EQ(outcomes[0].deleted, c.deleted);
    EXPECT_EQ(outcomes[0].kept, c.kept);
    EXPECT_EQ(values(c.expression, c.table, c.expression), QString::fromLatin1(c.remaining));
    EXPECT_EQ(values(QStringLiteral("COUNT(*)"), QStringLiteral("Plu"), QStringLiteral("1")), before);
}

// Each case starts from the same rows of the fixture. The VAT table holds 0 to 3: 1 and 3 are
// deleted, 2 is in use, 0 is always left. No name generator is given, so the tests are numbered
// and the caption printed by PrintTo tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Items, StoreTableTest,
    ::testing::Values(
        TableCase{ClearLabelFormats, "Formato etichette", "CodEtichetta", "Etichetta",
                  "0,1,2,3,4,5,6,7,8,9,20,21,22,23,24,25,26,27,28,29,40,41,42,43,44,45,46,47,48,49,99,101,150", 6, 1},
        TableCase{ClearLabelMessages, "Messaggi", "CodGroupScale || ':' || CodMesEtichetta", "MesEtichetta",
                  "0:0,0:7", 3, 1},
        TableCase{ClearScrollMessages, "Messaggi pubblicitari", "CodMesPub", "MesPubblicita", "0,2", 1, 1},
        TableCase{ClearGroups, "Gruppi merceologici", "CodGruppoMerc", "GruppoMerc", "0,1", 1, 1},
        TableCase{ClearVat, "IVA", "CodIva", "Iva", "0,2", 2, 1},
        TableCase{ClearBarCodes, "BarCode", "CodBarCode", "BarCode", "0,1,3", 1, 1},
        TableCase{ClearDiscounts, "Sconti", "CodSconto", "Sconto", "0,2", 1, 1},
        TableCase{ClearTares, "Tara", "CodTara", "Tara", "0", 2, 0},
        TableCase{ClearFixedWeights, "Peso fisso", "CodPesoFisso", "PesoFisso", "0,1", 1, 1},
        TableCase{ClearCustomers, "Clienti", "CodCliente", "Cliente", "0,2", 1, 1},
        TableCase{ClearOperators, "Operatori", "CodOperatore", "Operatore", "0", 2, 0}));

// ---- Products -----------------------------------------------------------------------

struct ProductCase
{
    const char *name;
    ProductCriteria criteria;
    const char *products;  // CodReparto/CodPlu/CodCustomer left
    const char *ranges;    // CodTabPeso/Progr left
    // Weight ranges and products together: clearing everything removes 10 products and 3 ranges,
    // hence 13.
    int deleted;
};

void PrintTo(const ProductCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProductClearTest : public MaintenanceDbTest, public ::testing::WithParamInterface<ProductCase>
{
};

TEST_P(ProductClearTest, WeightRangesThenProducts)
{
    const ProductCase &c = GetParam();
    const std::vector<ClearOutcome> outcomes = RunClear(shared().gDatabase, {ClearStep{ClearProducts, c.criteria, {}, {}}});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].deleted, c.deleted);
    EXPECT_EQ(outcomes[0].kept, 0);
    EXPECT_EQ(values("CodReparto || '/' || CodPlu || '/' || CodCustomer", "Plu", "CodReparto, CodPlu, CodCustomer"),
              QString::fromLatin1(c.products));
    EXPECT_EQ(values("CodTabPeso || '/' || Progr", "TabPeso", "CodTabPeso, Progr"), QString::fromLatin1(c.ranges));
}

// Both ends of a range are included: 100 to 200 in department 3 takes 3/100, 3/150 and 3/200 plus
// weight range 1/1, four rows, while 3/99, 3/201 and 1/150 of another department stay. Range 1/2
// stays although it shares its CodTabPeso with 1/1, so ranges are not deleted by whole table code.
INSTANTIATE_TEST_SUITE_P(
    Scopes, ProductClearTest,
    ::testing::Values(
        ProductCase{"All", {ProductScope::All, 0, 0, 0}, "", "", 13},
        ProductCase{"Department", {ProductScope::Department, 3, 0, 0}, "1/1/0,1/2/0,1/2/2,1/150/0,4/1/0", "2/1", 7},
        ProductCase{"Range", {ProductScope::Range, 3, 100, 200}, "1/1/0,1/2/0,1/2/2,1/150/0,3/99/0,3/201/0,4/1/0",
                    "1/2,2/1", 4},
        ProductCase{"FromAboveTo", {ProductScope::Range, 3, 200, 100},
                    "1/1/0,1/2/0,1/2/2,1/150/0,3/99/0,3/100/0,3/150/0,3/200/0,3/201/0,4/1/0", "1/1,1/2,2/1", 0}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(MaintenanceDbTest, ProductsGoFirstSoTheirCodesFreeUp)
{
    const std::vector<ClearOutcome> outcomes =
        RunClear(shared().gDatabase, {ClearStep{ClearProducts, {ProductScope::All, 0, 0, 0}, {}, {}}, ClearStep{ClearVat, {}, {}, {}}});
    ASSERT_EQ(outcomes.size(), 2u);
    // Cleared alone, the VAT rates lose two rows because 2 is in use. With the products gone first
    // nothing holds it, so 1, 2 and 3 all go and only 0 is left.
    EXPECT_EQ(outcomes[1].deleted, 3);
    EXPECT_EQ(values("CodIva", "Iva", "CodIva"), QStringLiteral("0"));
}

// ---- Totals -------------------------------------------------------------------------

TEST_F(MaintenanceDbTest, TotalsOfTheDaysGoOtherDaysAndManualTotalsStay)
{
    const char *const tables[] = {"Total_Grand",    "Total_GruppoMerc", "Total_Macchina", "Total_Operatore",
                                  "Total_Orario",   "Total_Plu",        "Total_Reparto",  "Total_Carcassa",
                                  "Total_Hand"};
    // Four moments around the two limits: the last second before the first day, the first second
    // of it, the last second of the last day, and the midnight after.
    for (const char *table : tables) {
        run(QStringLiteral("INSERT INTO %1 (IdData) VALUES ('1999-12-31 23:59:59'), ('2000-01-01 00:00:00'), "
                           "('2004-12-31 23:59:59'), ('2005-01-01 00:00:00')")
                .arg(QLatin1String(table)));
    }
    const std::vector<ClearOutcome> outcomes =
        RunClear(shared().gDatabase, {ClearStep{ClearTotals, {}, QDate(2000, 1, 1), QDate(2004, 12, 31)}});
    ASSERT_EQ(outcomes.size(), 1u);
    // Two rows inside the days in each of eight tables; Total_Hand, the ninth, keeps all four of
    // its rows.
    EXPECT_EQ(outcomes[0].deleted, 16);
    for (const char *table : tables) {
        const QString expected = QLatin1String(table) == QLatin1String("Total_Hand")
                                     ? QStringLiteral("1999-12-31 23:59:59,2000-01-01 00:00:00,2004-12-31 23:59:59,"
                                                      "2005-01-01 00:00:00")
                                     : QStringLiteral("1999-12-31 23:59:59,2005-01-01 00:00:00");
        // The row at 23:59:59 on the last day must be gone, so the closing day counts whole and
        // not just up to its midnight.
        EXPECT_EQ(values("IdData", table, "IdData"), expected) << table;
    }
}

// ---- Failure ------------------------------------------------------------------------

TEST_F(MaintenanceDbTest, AFailureRollsBackEveryItemOfTheRun)
{
    // A temporary trigger belongs to this connection and makes any delete of a discount fail.
    // ABORT undoes only the failing statement, so the VAT rates and tares listed before it come
    // back only if the whole run is rolled back. The trigger stays in place afterwards, which is
    // why the last check clears tares and not discounts.
    run(QStringLiteral("CREATE TEMP TRIGGER Locked BEFORE DELETE ON Sconto BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    EXPECT_THROW(RunClear(shared().gDatabase, {ClearStep{ClearVat, {}, {}, {}}, ClearStep{ClearTares, {}, {}, {}},
                           ClearStep{ClearDiscounts, {}, {}, {}}}),
                 Error);
    EXPECT_EQ(values("CodIva", "Iva", "CodIva"), QStringLiteral("0,1,2,3"));
    EXPECT_EQ(values("CodTara", "Tara", "CodTara"), QStringLiteral("0,1,2"));
    EXPECT_EQ(values("CodSconto", "Sconto", "CodSconto"), QStringLiteral("0,1,2"));
    // The connection is usable again.
    EXPECT_EQ(RunClear(shared().gDatabase, {ClearStep{ClearTares, {}, {}, {}}})[0].deleted, 2);
}

} // namespace
