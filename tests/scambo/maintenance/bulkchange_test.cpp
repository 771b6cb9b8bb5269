// The bulk change of one product field: the value types, the range bounds,
// the field list of each family, and the change itself on a few products.
#include "tests/scambo/maintenance/maintenancefixture.h"

#include "platform/error.h"
#include "scambo/maintenance/bulkchange.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::scambo::maintenance;
using scambotest::MaintenanceDbTest;

namespace {

// ---- Values -----------------------------------------------------------------

struct ValueCase
{
    const char *name;
    const char *type;
    const char *typed;
    QVariant value;     // bound; invalid when refused
    const char *shown;  // the value box afterwards
    int refusal;
};

void PrintTo(const ValueCase &c, std::ostream *os)
{
    *os << c.name;
}

class ValueTest : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(ValueTest, CheckedAndConvertedByType)
{
    const ValueCase &c = GetParam();
    const FieldValue value = ConvertValue(QString::fromLatin1(c.type), QString::fromUtf8(c.typed));
    EXPECT_EQ(value.refusal, c.refusal);
    if (c.refusal != 0)
        return;
    // Compared separately because QVariant's equality converts between numeric types, so an int 12
    // would pass for a qint64 12. The type matters here, since the value is bound to a statement.
    EXPECT_EQ(value.value.typeId(), c.value.typeId());
    EXPECT_EQ(value.value, c.value);
    EXPECT_EQ(value.shown, QString::fromUtf8(c.shown));
}

// Input follows Italian notation: the comma is the decimal sign and the dot groups thousands.
// Whole numbers round half to even, so 2,5 binds 2 and 3,5 binds 4, while the box keeps the text
// as typed. 3000000000 exceeds the 32-bit range and is refused although the bound type is 64 bits
// wide. Currency is rounded to four decimals, 0,123456 to 0.1235. A date is read day first, bound
// in ISO form and rewritten in the box with two-digit day and month and a four-digit year.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueTest,
    ::testing::Values(
        ValueCase{"IntWhole", "int", "12", QVariant(qint64(12)), "12", 0},
        ValueCase{"IntHalfToEvenDown", "int", "2,5", QVariant(qint64(2)), "2,5", 0},
        ValueCase{"IntHalfToEvenUp", "int", "3,5", QVariant(qint64(4)), "3,5", 0},
        ValueCase{"IntThousands", "int", "1.000", QVariant(qint64(1000)), "1.000", 0},
        ValueCase{"IntNotANumber", "int", "12abc", QVariant(), "", 5605},
        ValueCase{"IntTooLarge", "int", "3000000000", QVariant(), "", 5605},
        ValueCase{"FloatComma", "float", "1,25", QVariant(1.25), "1,25", 0},
        ValueCase{"FloatEmpty", "float", "", QVariant(), "", 5605},
        ValueCase{"CurrencyComma", "crcy", "1,50", QVariant(1.5), "1,50", 0},
        ValueCase{"CurrencyFourDecimals", "crcy", "0,123456", QVariant(0.1235), "0,123456", 0},
        ValueCase{"CurrencyText", "crcy", "uno", QVariant(), "", 5605},
        ValueCase{"Date", "data", "5/3/24", QVariant(QStringLiteral("2024-03-05")), "05/03/2024", 0},
        ValueCase{"DateFourDigits", "data", "29/02/2024", QVariant(QStringLiteral("2024-02-29")), "29/02/2024", 0},
        ValueCase{"DateImpossible", "data", "30/02/2024", QVariant(), "", 5606},
        ValueCase{"DateText", "data", "domani", QVariant(), "", 5606},
        ValueCase{"BoolOne", "bool", "1", QVariant(1), "1", 0},
        ValueCase{"BoolZero", "bool", "0", QVariant(0), "0", 0},
        ValueCase{"BoolTwo", "bool", "2", QVariant(), "", 5607},
        ValueCase{"BoolText", "bool", "si", QVariant(), "", 5607},
        ValueCase{"TextWithQuote", "text", "l'uva", QVariant(QStringLiteral("l'uva")), "l'uva", 0},
        ValueCase{"TextEmpty", "text", "", QVariant(QString()), "", 0},
        ValueCase{"UnknownType", "memo", "x", QVariant(), "", 5610}),
    [](const auto &param) { return std::string(param.param.name); });

struct BoundCase
{
    const char *text;
    bool valid;
};

class BoundTest : public ::testing::TestWithParam<BoundCase>
{
};

TEST_P(BoundTest, FromOneTo999999)
{
    EXPECT_EQ(ValidBound(QString::fromUtf8(GetParam().text)), GetParam().valid) << GetParam().text;
}

// Both ends of the range belong to it, and the first number past each end is refused. Blanks
// around a number are tolerated.
INSTANTIATE_TEST_SUITE_P(Bounds, BoundTest,
                         ::testing::Values(BoundCase{"1", true}, BoundCase{"999999", true}, BoundCase{"0", false},
                                           BoundCase{"1000000", false}, BoundCase{"", false},
                                           BoundCase{"abc", false}, BoundCase{"-5", false},
                                           BoundCase{" 12 ", true}));

// The description must match exactly, upper and lower case included: "KL" has a list and "kl" has
// none. Serie R and Serie ZT share the KL list.
TEST(FieldLists, ByFamilyDescription)
{
    EXPECT_EQ(FieldListOf(QStringLiteral("KL")), FieldList::Kl);
    EXPECT_EQ(FieldListOf(QStringLiteral("Serie R")), FieldList::Kl);
    EXPECT_EQ(FieldListOf(QStringLiteral("Serie ZT")), FieldList::Kl);
    EXPECT_EQ(FieldListOf(QStringLiteral("Confezionatrice T422")), FieldList::T422);
    EXPECT_EQ(FieldListOf(QStringLiteral("kl")), FieldList::None);
    EXPECT_EQ(FieldListOf(QStringLiteral("Non Installato")), FieldList::None);
}

// ---- The change -----------------------------------------------------------------

class BulkChangeTest : public MaintenanceDbTest
{
protected:
    // Builds the request from literals. The bounds are product codes and both are included, as the
    // tests below show.
    static BulkChange change(FieldList list, int department, const char *column, const QVariant &value, double from,
                             double to)
    {
        return BulkChange{list, department, QString::fromLatin1(column), value, from, to};
    }
    // Renders the product table as one string, each product as
    // department/code/customer=price:fEdit:LastEdit. COALESCE is needed because joining with NULL
    // in SQL yields NULL, which would lose the whole entry; a missing LastEdit appears as a dash
    // instead.
    static QString products()
    {
        return values("CodReparto || '/' || CodPlu || '/' || CodCustomer || '=' || PzUnita || ':' || fEdit || ':' || "
                      "COALESCE(LastEdit, '-')",
                      "Plu", "CodReparto, CodPlu, CodCustomer");
    }
};

TEST_F(BulkChangeTest, DeliveredListsNameRealColumns)
{
    for (const FieldList list : {FieldList::Kl, FieldList::T422}) {
        const std::vector<PluField> fields = Fields(shared().gDatabase, list);
        // Without this an empty list would pass, as the loop below would have nothing to check.
        ASSERT_FALSE(fields.empty());
        for (const PluField &field : fields) {
            EXPECT_NO_THROW(db().execSql(QStringLiteral("SELECT \"%1\" FROM Plu").arg(field.column))) << field.column.toStdString();
            // Only the unknown-type refusal counts here. A date field rightly refuses "1" with
            // another number, and that must not fail the test.
            EXPECT_NE(ConvertValue(field.type, QStringLiteral("1")).refusal, 5610) << field.column.toStdString();
        }
    }
    EXPECT_EQ(Fields(shared().gDatabase, FieldList::Kl).front().caption, QStringLiteral("Prezzo"));
    EXPECT_TRUE(Fields(shared().gDatabase, FieldList::None).empty());
}

TEST_F(BulkChangeTest, PriceOfCodesOneToTwoOfDepartmentOne)
{
    const FieldValue price = ConvertValue(QStringLiteral("crcy"), QStringLiteral("1,50"));
    // The result is the number of rows changed, not of codes: code 2 exists for customers 0 and 2,
    // so codes 1 to 2 make three rows. Code 150 lies outside the range, and code 1 of department 4
    // is within it but belongs to another department, so both keep their price.
    EXPECT_EQ(RunBulkChange(shared().gDatabase, change(FieldList::Kl, 1, "PzUnita", price.value, 1, 2)), 3);
    // Every customer's variant changes; the change mark and LastEdit stay.
    EXPECT_EQ(products(), QStringLiteral("1/1/0=1.5:0:2020-01-01 10:00:00,1/2/0=1.5:0:2020-01-01 10:00:00,"
                                         "1/2/2=1.5:0:2020-01-01 10:00:00,1/150/0=9.8:0:-,3/99/0=1.0:0:-,"
                                         "3/100/0=1.0:0:-,3/150/0=1.0:0:-,3/200/0=1.0:0:-,3/201/0=1.0:0:-,"
                                         "4/1/0=2.2:0:-"));
}

// Each change uses a different range, so the final text shows both the stored form of the value
// and which products it reached. The apostrophe in l'uva has to arrive unaltered.
TEST_F(BulkChangeTest, EveryTypeIsStoredAsTheDatabaseKeepsIt)
{
    RunBulkChange(shared().gDatabase, change(FieldList::Kl, 1, "DataAttivoA", QStringLiteral("2024-03-05"), 1, 999999));
    RunBulkChange(shared().gDatabase, change(FieldList::Kl, 1, "fMsgPromo", 1, 1, 1));
    RunBulkChange(shared().gDatabase, change(FieldList::Kl, 1, "CodArticolo", QStringLiteral("l'uva"), 1, 1));
    // Tests the bounds from both sides: 100 and 150 are the range's ends and change, while 99 and
    // 200 lie just outside or beyond and keep 0.
    RunBulkChange(shared().gDatabase, change(FieldList::T422, 3, "TaraVal", qint64(12), 100, 150));
    // The entries are joined by commas and sorted by department, so the first four are exactly the
    // products of department 1. The section call cuts off the rest, which these changes do not
    // concern.
    EXPECT_EQ(values("DataAttivoA || '|' || fMsgPromo || '|' || COALESCE(CodArticolo, '')", "Plu",
                     "CodReparto, CodPlu, CodCustomer")
                  .section(QLatin1Char(','), 0, 3),
              QStringLiteral("2024-03-05|1|l'uva,2024-03-05|0|,2024-03-05|0|,2024-03-05|0|"));
    EXPECT_EQ(values("CodPlu || '=' || TaraVal", "Plu WHERE CodReparto = 3", "CodPlu"),
              QStringLiteral("99=0,100=12,150=12,200=0,201=0"));
}

// A change that must be turned down, given by list, column and value. The department and the full
// code range are the same for every case and are set in the test.
struct RefusedChange
{
    const char *name;
    FieldList list;
    const char *column;
    QVariant value;
};

void PrintTo(const RefusedChange &c, std::ostream *os)
{
    *os << c.name;
}

// Takes the database and the helpers from BulkChangeTest and adds only the parameter, which is why
// it uses WithParamInterface and not a second full fixture base.
class RefusedChangeTest : public BulkChangeTest, public ::testing::WithParamInterface<RefusedChange>
{
};

TEST_P(RefusedChangeTest, ChangesNothing)
{
    const QString before = products();
    // Kept apart because products() does not include the VAT code, so a changed CodIva1 would go
    // unnoticed in that text.
    const QString vat = values("CodIva1", "Plu", "CodReparto, CodPlu, CodCustomer");
    EXPECT_THROW(RunBulkChange(shared().gDatabase, change(GetParam().list, 1, GetParam().column, GetParam().value, 1, 999999)), Error);
    EXPECT_EQ(products(), before);
    EXPECT_EQ(values("CodIva1", "Plu", "CodReparto, CodPlu, CodCustomer"), vat);
}

// The column is judged against the list passed with it: PzUnita goes through under the KL list in
// the price test above, but is refused here with no list. The name must match a listed column as a
// whole, so one that merely begins with PzUnita is refused too.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedChangeTest,
    ::testing::Values(RefusedChange{"ColumnNotListed", FieldList::Kl, "fEdit", QVariant(0)},
                      RefusedChange{"ColumnOfTheOtherFamily", FieldList::T422, "PzPrimoPromo", QVariant(1.0)},
                      RefusedChange{"NoList", FieldList::None, "PzUnita", QVariant(1.0)},
                      RefusedChange{"QuotedName", FieldList::Kl, "PzUnita\" = 0, \"fEdit", QVariant(1.0)},
                      RefusedChange{"VatCodeThatDoesNotExist", FieldList::Kl, "CodIva1", QVariant(qint64(9))}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
