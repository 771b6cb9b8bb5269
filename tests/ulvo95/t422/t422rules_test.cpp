// The T422 base product and customer variant rules over editors without
// windows: codes, box checks, price, cost and margin, the stored columns of
// the option groups, the scale text, and the save with its refusals.
#include "tests/ulvo95/t422/t422fixture.h"

#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"

#include <QTextCursor>

#include <functional>

namespace ulvo::t422::test {
namespace {

// Each test drives rule objects against fake editors that the fixture supplies: newBase() opens a
// fresh base product in `base` under `baseRules`, and newVariant() does the same for `variant` and
// `variantRules`. A test types into boxes or chooses options, calls the rule, then reads back the
// boxes, the messages gathered in `notifier.texts`, or the Plu rows through column() and count().
// The case tables keep typed text next to the expected outcome, so a new rule usually means one
// more row. Comparing the whole message list also catches a second message or an unexpected one.
const QChar kEsc(0x1B);

// ---------------------------------------------------------------------------
// Codes

struct CodeCase
{
    // Becomes the suffix of the test's name, so it must be unique within its table and hold only
    // letters, digits or underscores, as GoogleTest demands. The other case structs use their name
    // the same way.
    const char *name;
    QList<int> codes;     // base products of the department
    QList<int> subCodes;  // sub-products of the department
    int expected;
};

class NewCodes : public T422Test, public ::testing::WithParamInterface<CodeCase>
{};

// Asks the store directly first and then opens a new product, so that the code proposed in the
// editor is tied to the store's answer. The article box starts with the same number as the code
// box.
TEST_P(NewCodes, LargestBaseCodePlusOne)
{
    for (const int code : GetParam().codes)
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (8, %1)").arg(code));
    // Only fSubPlu = 1 sets these rows apart from the base products above; the largest code is to
    // be taken without them.
    for (const int code : GetParam().subCodes)
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, fSubPlu) VALUES (8, %1, 1)").arg(code));
    EXPECT_EQ(T422Store::NewCodice(shared().gDatabase, kDepartment), GetParam().expected);
    newBase();
    EXPECT_EQ(base.boxText(Box::Code), QString::number(GetParam().expected));
    EXPECT_EQ(base.boxText(Box::Article), QString::number(GetParam().expected));
}

// Base codes end at 899999, because sub-products start at 900000. With 41 stored next to 900000
// and 900001 the answer is 42, not 900002. With 899999 stored the next number would fall among the
// sub-products, so the answer is 0.
INSTANTIATE_TEST_SUITE_P(Departments, NewCodes,
                         ::testing::Values(CodeCase{"EmptyDepartmentGetsOne", {}, {}, 1},
                                           CodeCase{"SubProductsDoNotCount", {41}, {900000, 900001}, 42},
                                           CodeCase{"LastBaseCode", {899998}, {}, 899999},
                                           CodeCase{"NoCodeLeftGivesZero", {899999}, {900000}, 0}),
                         [](const ::testing::TestParamInfo<CodeCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Box checks when a box is left

struct BoxCase
{
    const char *name;
    int box;
    const char *typed;
    int message;        // 0: accepted
    const char *shown;  // the box after the check
};

class BoxChecks : public T422Test, public ::testing::WithParamInterface<BoxCase>
{};

// Typing alone checks nothing; ValidateField() stands for leaving the box. An accepted value may
// be rewritten in its standard form, while a refused one stays as typed, so the user can correct
// it, and the focus goes back to its box.
TEST_P(BoxChecks, RangeMessageAndShownValue)
{
    const BoxCase &c = GetParam();
    newBase();
    base.type(c.box, QString::fromUtf8(c.typed));
    baseRules->ValidateField(c.box);
    if (c.message == 0) {
        EXPECT_TRUE(notifier.texts.isEmpty()) << notifier.texts.join(QLatin1Char('|')).toStdString();
    } else {
        // A price past the machines' field names the limit in the currency.
        const QString text = c.message == 7480
                                 ? QStringLiteral("Errore: Prezzo troppo alto per la bilancia (al massimo 9.999,99 €)")
                                 : LoadResString(c.message);
        EXPECT_EQ(notifier.texts, QStringList{text});
        // The focus is checked only after a refusal, as an accepted value makes no demand on it.
        EXPECT_EQ(base.focus, c.box);
    }
    EXPECT_EQ(base.boxText(c.box), QString::fromUtf8(c.shown));
}

// An EAN is trimmed and then filled with zeros on the right to 13 digits: "123" gets ten zeros.
// The pairs around a limit show where it lies, such as 9999999 taken and 10000000 refused for a
// weight limit, or 899999 taken and 900000 refused for a total's code. A price is judged after
// rounding: 9999,995 is below 10000 but rounds to 10.000,00 and is refused. A thousands point
// needs three digits after it, so "1.000" is a thousand while "1.00" and "12.50" are refused.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxChecks,
    ::testing::Values(BoxCase{"EanShortGetsTrailingZeros", Box::Ean, "123", 0, "1230000000000"},
                      BoxCase{"EanBlanksTrimmed", Box::Ean, " 42 ", 0, "4200000000000"},
                      BoxCase{"EanThirteenDigitsKept", Box::Ean, "8001234567890", 0, "8001234567890"},
                      BoxCase{"EanEmptyRefused", Box::Ean, "", 693, ""},
                      BoxCase{"EanNegativeRefused", Box::Ean, "-1", 693, "-1"},
                      BoxCase{"EanLettersRefused", Box::Ean, "abc", 693, "abc"},
                      // Digits only, as in every other editor: never a number's other forms.
                      BoxCase{"EanDecimalCommaRefused", Box::Ean, "1,5", 693, "1,5"},
                      BoxCase{"EanThousandsPointRefused", Box::Ean, "1.000", 693, "1.000"},
                      BoxCase{"EanExponentRefused", Box::Ean, "1e3", 693, "1e3"},
                      BoxCase{"EanFifteenDigitsRefused", Box::Ean, "123456789012345", 693, "123456789012345"},
                      BoxCase{"CodeZeroRefused", Box::Code, "0", 684, "0"},
                      BoxCase{"CodeOfSubProductsRefused", Box::Code, "900000", 684, "900000"},
                      BoxCase{"WeightLimitSevenDigits", Box::CheckUpper, "9999999", 0, "9999999"},
                      BoxCase{"WeightLimitEightDigitsRefused", Box::CheckLow, "10000000", 690, "10000000"},
                      BoxCase{"TareZero", Box::Tare, "0", 0, "0"},
                      BoxCase{"TareTooHeavy", Box::Tare, "100000", 698, "100000"},
                      BoxCase{"LabelFormatZeroRefused", Box::LabelFormat, "0", 695, "0"},
                      BoxCase{"LabelSubCodeTooHigh", Box::LabelSubCode, "256", 696, "256"},
                      BoxCase{"BarCodeTen", Box::BarCode, "10", 697, "10"},
                      BoxCase{"ConveyorStopFour", Box::ConveyorStop, "4", 700, "4"},
                      BoxCase{"PrintProgramThousand", Box::PrintProgram, "1000", 701, "1000"},
                      BoxCase{"PlungerForceZero", Box::PlungerForce, "0", 699, "0"},
                      BoxCase{"DurationThousand", Box::ExpiryDuration, "1000", 692, "1000"},
                      BoxCase{"TotalProductCode", Box::Total3, "899999", 0, "899999"},
                      BoxCase{"TotalSubProductCodeRefused", Box::Total5, "900000", 5390, "900000"},
                      BoxCase{"PriceEmptyCountsAsZero", Box::Price, "", 0, "0,00"},
                      BoxCase{"PriceItalianForm", Box::Price, "1.234,5", 0, "1.234,50"},
                      // The machines' price field holds six digits: 9.999,99 in euro.
                      BoxCase{"PriceOfTheLastCentTaken", Box::Price, "9999,99", 0, "9.999,99"},
                      // Digits, one decimal comma, the thousands point in its place or none.
                      BoxCase{"PriceThousandsPointInItsPlace", Box::Price, "1.000", 0, "1.000,00"},
                      BoxCase{"PriceDecimalPointRefused", Box::Price, "12.50", 687, "12.50"},
                      BoxCase{"PriceExponentRefused", Box::Price, "1e3", 687, "1e3"},
                      BoxCase{"PriceTwoCommasRefused", Box::Price, "1,2,3", 687, "1,2,3"},
                      BoxCase{"CostExponentRefused", Box::Cost, "1e3", 687, "1e3"},
                      BoxCase{"CostThousandsPointOutOfPlaceRefused", Box::Cost, "1.00", 687, "1.00"},
                      BoxCase{"PricePastTheMachinesFieldRefused", Box::Price, "10000", 7480, "10000"},
                      BoxCase{"PriceRoundingPastTheFieldRefused", Box::Price, "9999,995", 7480, "9999,995"}),
    [](const ::testing::TestParamInfo<BoxCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Price, cost and margin

struct MarginCase
{
    const char *name;
    const char *price;
    const char *cost;
    const char *margin;
    int left;  // the box the user leaves
    const char *priceAfter;
    const char *costAfter;
    const char *marginAfter;
    // Number of the expected message; 0 when the check must stay silent.
    int message;
};

class Margins : public T422Test, public ::testing::WithParamInterface<MarginCase>
{};

// Fills the three boxes first and then leaves just one. Only the box left, and a box computed from
// it, takes the two-decimal form; the others keep the typed text, which is why a cost of "8" is
// still "8" and not "8,00" afterwards.
TEST_P(Margins, KeepEachOtherConsistent)
{
    const MarginCase &c = GetParam();
    newBase();
    base.type(Box::Price, QString::fromUtf8(c.price));
    base.type(Box::Cost, QString::fromUtf8(c.cost));
    base.type(Box::Margin, QString::fromUtf8(c.margin));
    baseRules->ValidateField(c.left);
    EXPECT_EQ(base.boxText(Box::Price), QString::fromUtf8(c.priceAfter));
    EXPECT_EQ(base.boxText(Box::Cost), QString::fromUtf8(c.costAfter));
    EXPECT_EQ(base.boxText(Box::Margin), QString::fromUtf8(c.marginAfter));
    EXPECT_EQ(notifier.texts, c.message ? QStringList{LoadResString(c.message)} : QStringList{});
}

// The margin is a percentage of the cost: price 10 over cost 8 gives 2 / 8 = 25,00, and cost 10
// with margin 50 gives price 15,00. In the two refusals the resulting price would be far over the
// limit of the price box: 999999 with 999 % gives 10989989.01, and with 10 % it gives 1099998.90.
// Leaving the margin then resets the margin, while leaving the cost keeps cost and margin; the
// price is untouched both times. With cost 0 nothing is computed.
INSTANTIATE_TEST_SUITE_P(
    Prices, Margins,
    ::testing::Values(MarginCase{"PriceOverCostGivesMargin", "10", "8", "0", Box::Price, "10,00", "8", "25,00", 0},
                      // Silently: the margin would be negative.
                      MarginCase{"PriceUnderCostClearsCostAndMargin", "8", "10", "5", Box::Price, "8,00", "0", "0",
                                 0},
                      MarginCase{"NoCostLeavesMargin", "8", "0", "12", Box::Price, "8,00", "0", "12", 0},
                      MarginCase{"MarginGivesPrice", "0", "10", "50", Box::Margin, "15,00", "10", "50,00", 0},
                      MarginCase{"MarginTooHighResetsMargin", "1", "999999", "999", Box::Margin, "1", "999999", "0,00",
                                 686},
                      MarginCase{"CostTooHighKeepsPrice", "5", "999999", "10", Box::Cost, "5", "999.999,00", "10",
                                 686},
                      MarginCase{"MarginWithoutCostLeavesPrice", "7", "0", "20", Box::Margin, "7", "0", "20,00", 0}),
    [](const ::testing::TestParamInfo<MarginCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// What a save stores from the option groups

struct SavedCase
{
    const char *name;
    // Runs after the test has filled the weight boxes and just before the save.
    std::function<void(T422Rules &, FakeEditor &)> edit;
    // Column names of Plu with the value each must hold after the save; columns that do not matter
    // to a case are left out.
    std::vector<std::pair<const char *, QVariant>> stored;
};

class Saved : public T422Test, public ::testing::WithParamInterface<SavedCase>
{};

TEST_P(Saved, ColumnsOfTheOptions)
{
    newBase();
    // These boxes are filled before any option is chosen. A column stored as 0 therefore shows
    // that the option dropped the value, not that the box was empty.
    base.type(Box::CheckLow, QStringLiteral("100"));
    base.type(Box::CheckUpper, QStringLiteral("900"));
    base.type(Box::CheckFixed, QStringLiteral("50"));
    base.type(Box::Tare, QStringLiteral("12"));
    base.type(Box::FixedWeight, QStringLiteral("500"));
    GetParam().edit(*baseRules, base);
    // Stops here on a refusal, since there would be no row to read the columns from; the messages
    // then tell why.
    ASSERT_TRUE(baseRules->SaveRecord()) << notifier.texts.join(QLatin1Char('|')).toStdString();
    // The table starts empty, so the new product has code 1. Both sides are compared as text,
    // which makes the number type returned by the database irrelevant: 1234.5 matches "1234.5".
    for (const auto &[name, value] : GetParam().stored)
        EXPECT_EQ(column(QString::fromLatin1(name), 1).toString(), value.toString()) << name;
}

// Selects the option, then runs the rule that follows from choosing it, and types last. The order
// matters because choosing can reset a box: Option::PackingDays puts the packing duration back to
// 0, which would wipe a text typed earlier.
void choose(T422Rules &rules, FakeEditor &editor, int option, std::initializer_list<std::pair<int, const char *>> typed)
{
    rules.select(option);
    rules.optionChosen(option);
    for (const auto &[b, text] : typed)
        editor.type(b, QString::fromLatin1(text));
}

// The chosen option decides which boxes count. Mode 2 stores the limits 100 and 900 but 0 for the
// fixed weight, mode 4 stores the 50 as well, and without a check the limits are 0 although the
// boxes were filled. Packaged and weighed products likewise store either the fixed weight or the
// tare, with 0 for the other. The tare "1.000" is read with its thousands point as 1000.
INSTANTIATE_TEST_SUITE_P(
    Options, Saved,
    ::testing::Values(
        SavedCase{"NewProductDefaults", [](T422Rules &, FakeEditor &) {},
                  {{"fAttivo", 0}, {"DataAttivoA", "2100-01-01"}, {"fEdit", 1}, {"EtichVal", 1},
                   {"PrintLabPrg", 1}, {"PrintLabPos", 47}, {"PrintPlungerFor", 75}, {"TipoData1", 3},
                   {"TipoData2", 3}, {"PesoCheckMode", 0}, {"PesoCheckLow", 0}, {"fCarcassPLU", 0}}},
        SavedCase{"ToDeleteStoresDayZero",
                  [](T422Rules &r, FakeEditor &e) { choose(r, e, Option::ToDelete, {}); },
                  {{"fAttivo", 1}, {"DataAttivoA", "1899-12-30"}}},
        SavedCase{"RefuseOutsideKeepsLimitsDropsFixed",
                  [](T422Rules &r, FakeEditor &e) {
                      // The fixed weight is typed again after the choice, so the box does hold 50
                      // at the save and the stored 0 comes from the mode.
                      choose(r, e, Option::CheckRefuseOutside, {{Box::CheckLow, "100"}, {Box::CheckUpper, "900"},
                                                                {Box::CheckFixed, "50"}});
                  },
                  {{"PesoCheckMode", 2}, {"PesoCheckLow", 100}, {"PesoCheckUpper", 900}, {"PesoCheckFix", 0}}},
        SavedCase{"FixedInsideWeighedOutsideKeepsAll",
                  [](T422Rules &r, FakeEditor &e) {
                      // The same three values as in the case before, so that only the mode
                      // explains why the 50 is now kept.
                      choose(r, e, Option::CheckFixedOrWeight,
                             {{Box::CheckLow, "100"}, {Box::CheckUpper, "900"}, {Box::CheckFixed, "50"}});
                  },
                  {{"PesoCheckMode", 4}, {"PesoCheckLow", 100}, {"PesoCheckUpper", 900}, {"PesoCheckFix", 50}}},
        SavedCase{"NoCheckStoresZeros", [](T422Rules &, FakeEditor &) {},
                  {{"PesoCheckMode", 0}, {"PesoCheckLow", 0}, {"PesoCheckUpper", 0}, {"PesoCheckFix", 0}}},
        SavedCase{"PackagedStoresFixedWeightNotTare",
                  [](T422Rules &r, FakeEditor &e) { choose(r, e, Option::Packaged, {{Box::FixedWeight, "500"}}); },
                  {{"Peso-Confezione", 1}, {"TaraVal", 0}, {"PesoFissoVal", 500}}},
        SavedCase{"WeighedStoresTareNotFixedWeight",
                  [](T422Rules &, FakeEditor &e) { e.type(Box::Tare, QStringLiteral("1.000")); },
                  {{"Peso-Confezione", 0}, {"TaraVal", 1000}, {"PesoFissoVal", 0}}},
        SavedCase{"MonthsOfExpiryAndFastConveyor",
                  [](T422Rules &r, FakeEditor &e) {
                      // Four choices from different groups on one product: none may undo the
                      // option or the number set by another.
                      choose(r, e, Option::ExpiryMonths, {{Box::ExpiryDuration, "6"}});
                      choose(r, e, Option::Fast, {});
                      choose(r, e, Option::BarCodeYes, {{Box::BarCode, "4"}});
                      choose(r, e, Option::CarcassYes, {});
                  },
                  {{"TipoData2", 1}, {"DurataData2", 6}, {"PrintConvSpeed", 2}, {"fBarcode", 1},
                   {"BarCodeVal", 4}, {"fCarcassPLU", 1}}},
        SavedCase{"PricesInItalianForm",
                  [](T422Rules &, FakeEditor &e) {
                      // The decimal comma and the thousands point belong to the boxes only; the
                      // columns hold plain numbers, 1234.5 and 12.5.
                      e.type(Box::Price, QStringLiteral("1.234,50"));
                      e.type(Box::Margin, QStringLiteral("12,5"));
                  },
                  {{"PzUnita", 1234.5}, {"PcMargine", 12.5}}},
        // Stored as the boxes show them and the machines receive them.
        SavedCase{"PricesRoundedOnce",
                  [](T422Rules &, FakeEditor &e) {
                      // Neither box is left before the save, so the save itself has to round. Half
                      // a cent goes up: 12,345 is stored as 12.35.
                      e.type(Box::Price, QStringLiteral("12,345"));
                      e.type(Box::Margin, QStringLiteral("12,345"));
                  },
                  {{"PzUnita", 12.35}, {"PcMargine", 12.35}}}),
    [](const ::testing::TestParamInfo<SavedCase> &p) { return std::string(p.param.name); });

TEST_F(T422Test, DaysOfPackingResetTheDurationOfMonths)
{
    newBase();
    choose(*baseRules, base, Option::PackingMonths, {{Box::PackingDuration, "6"}});
    // A 6 typed as months must not live on as 6 days, so changing the unit sets the duration to 0.
    baseRules->select(Option::PackingDays);
    baseRules->optionChosen(Option::PackingDays);
    EXPECT_EQ(base.boxText(Box::PackingDuration), QStringLiteral("0"));
    // The box stays open, as a duration in days still has to be entered.
    EXPECT_TRUE(base.isOpen(products::box(Box::PackingDuration)));
}

// ---------------------------------------------------------------------------
// Save refusals

struct RefusalCase
{
    const char *name;
    // Makes one entry wrong in a product that could otherwise be saved.
    std::function<void(FakeEditor &)> edit;
    // Number in the string table; unused, and 0 in the table below, when `shown` holds the words.
    int message;
    const char *shown = nullptr;  // the words of a refusal that names its box
};

class SaveRefusals : public T422Test, public ::testing::WithParamInterface<RefusalCase>
{};

// No box is left before the save, so these entries have not been through ValidateField().
// SaveRecord() must find them by itself, give exactly one message and write no row.
TEST_P(SaveRefusals, CheckedAgainAndNothingWritten)
{
    newBase();
    GetParam().edit(base);
    EXPECT_FALSE(baseRules->SaveRecord());
    const RefusalCase &c = GetParam();
    EXPECT_EQ(notifier.texts, QStringList{c.shown ? QString::fromUtf8(c.shown) : LoadResString(c.message)});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu")), 0);
    // The saving mark must be down after a refusal too, not only after a successful save.
    EXPECT_FALSE(base.fSaving);
}

// The bar is refused in texts and in the flag number because BuildDesPlu() uses it to end a line:
// a typed one would read as a line break. A character the scales cannot show is reported with the
// box's label, the character and its code point, such as U+0151 for ő, so the user can find it.
INSTANTIATE_TEST_SUITE_P(
    Saves, SaveRefusals,
    ::testing::Values(
        RefusalCase{"LabelFormatZero", [](FakeEditor &e) { e.type(Box::LabelFormat, QStringLiteral("0")); }, 695},
        RefusalCase{"FlagNumberWithBar", [](FakeEditor &e) { e.type(Box::FlagNumber, QStringLiteral("1|2")); }, 5391},
        RefusalCase{"FlagNumberWithLineEnd", [](FakeEditor &e) { e.type(Box::FlagNumber, QStringLiteral("1\r2")); },
                    5391},
        RefusalCase{"BarInText", [](FakeEditor &e) { e.typeLine(2, QStringLiteral("Scade il|giorno")); }, 65526},
        RefusalCase{"TooManyLines",
                    [](FakeEditor &e) { e.typeLine(1, QStringLiteral("riga\n").repeated(101)); }, 65525},
        RefusalCase{"EanLetters", [](FakeEditor &e) { e.type(Box::Ean, QStringLiteral("12a")); }, 693},
        // Every text reaches the scales: a character they cannot show is named with its box.
        RefusalCase{"HanInText1", [](FakeEditor &e) { e.typeLine(0, QStringLiteral("Mela 漢")); }, 0,
                    "Testo articolo: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance"},
        RefusalCase{"LatinExtendedInCliche", [](FakeEditor &e) { e.typeLine(3, QStringLiteral("Győr")); }, 0,
                    "Cliche etichetta: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
        RefusalCase{"LatinExtendedInFlagNumber", [](FakeEditor &e) { e.type(Box::FlagNumber, QStringLiteral("ő")); },
                    0, "Numero Flag: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"}),
    [](const ::testing::TestParamInfo<RefusalCase> &p) { return std::string(p.param.name); });

TEST_F(T422Test, SameCodeTwiceIsTheSaveFailureAndAddsNothing)
{
    newBase();
    storeBase();
    newBase();
    // The second product is proposed code 2, as 1 is already stored; typing 1 forces the clash of
    // keys.
    base.type(Box::Code, QStringLiteral("1"));
    EXPECT_FALSE(baseRules->SaveRecord());
    // One message in the whole list also shows that the first save was silent.
    EXPECT_EQ(notifier.texts, QStringList{LoadResString(65521)});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu")), 1);
}

TEST_F(T422Test, EverySaveMarksTheRowChangedAndKeepsItsKey)
{
    newBase();
    storeBase();
    // Clears the mark and sets the time far back, so that the values read below can only come from
    // the second save.
    run(QStringLiteral("UPDATE Plu SET fEdit = 0, LastEdit = '2020-01-01 00:00:00'"));
    base.type(Box::Code, QStringLiteral("77"));  // a stored product's code is not written
    ASSERT_TRUE(baseRules->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("fEdit"), 1).toInt(), 1);
    // The time is stored with year first and fixed widths, so comparing the strings compares the
    // times.
    EXPECT_GT(column(QStringLiteral("LastEdit"), 1).toString(), QStringLiteral("2020-01-01 00:00:00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE CodPlu = 77")), 0);
    EXPECT_EQ(base.shown, 1);
}

// ---------------------------------------------------------------------------
// Scale text

TEST_F(T422Test, ScaleTextIsFourWrappedBoxesEachWithTheRowSeparator)
{
    newBase();
    base.typeLine(0, QStringLiteral("Mela Golden"));
    base.typeLine(2, QStringLiteral("Da consumarsi\nentro"));
    // Ends the text of one box; the bar in front of it ends the last line inside that box.
    const QString r = QString(kEsc) + QStringLiteral("<R>");
    // Boxes 0 to 3 follow in order, and a line break in a box becomes a bar: "Da
    // consumarsi\nentro" gives "Da consumarsi|entro|". The untouched boxes 1 and 3 are not left
    // out but give one blank line, " |", so the text always has four parts.
    EXPECT_EQ(baseRules->BuildDesPlu(),
              QStringLiteral("Mela Golden|") + r + QStringLiteral(" |") + r + QStringLiteral("Da consumarsi|entro|") + r
                  + QStringLiteral(" |") + r);
}

struct WrapCase
{
    const char *name;
    const char *text;
    // Most characters a line may have.
    int rowLength;
    const char *wrapped;
};

class Wraps : public T422Test, public ::testing::WithParamInterface<WrapCase>
{};

TEST_P(Wraps, LinesLongerThanTheRowAreBroken)
{
    newBase();
    base.typeLine(0, QString::fromUtf8(GetParam().text));
    // WrapTexts() is called only for a length above 0; otherwise the text is compared as typed.
    if (GetParam().rowLength > 0)
        baseRules->WrapTexts(GetParam().rowLength);
    EXPECT_EQ(base.lines[0].toPlainText(), QString::fromUtf8(GetParam().wrapped));
}

// A long line is broken at the last blank within the row, or cut at the row length if there is
// none. "Mela rossa" is exactly ten characters, but the blank after it is the eleventh, so the
// break falls after "Mela"; "rossa del" is followed by a blank in tenth place and stays whole. A
// wrapped text ends with a line break, even when no line was too long.
INSTANTIATE_TEST_SUITE_P(
    Texts, Wraps,
    ::testing::Values(WrapCase{"FifteenLettersAtTen", "abcdefghijklmno", 10, "abcdefghij\nklmno\n"},
                      WrapCase{"SingleCharacterLastLineKept", "ab\nc", 10, "ab\nc\n"},
                      WrapCase{"BrokenAtABlank", "Mela rossa del Trentino", 10, "Mela\nrossa del\nTrentino\n"},
                      WrapCase{"RowLengthZeroLeavesIt", "abcdefghijklmno", 0, "abcdefghijklmno"}),
    [](const ::testing::TestParamInfo<WrapCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Customer variants

TEST_F(T422Test, PackagedProductGivesAPackagedVariantWithTotalsAtZero)
{
    newBase();
    choose(*baseRules, base, Option::Packaged, {{Box::FixedWeight, "250"}, {Box::LabelFormat, "3"},
                                                {Box::LabelSubCode, "1"}});
    choose(*baseRules, base, Option::BarCodeYes, {{Box::BarCode, "4"}});
    // The totals get values other than 0, so the zeros expected in the variant prove a reset and
    // not a copy. The first pair is spelled out to give the list its element type.
    for (const auto &[b, text] : {std::pair{Box::Total1, "10"}, {Box::Total2, "20"}, {Box::Total3, "30"},
                                  {Box::Total5, "40"}, {Box::Price, "12,50"}, {Box::Cost, "10,00"}})
        base.type(b, QString::fromLatin1(text));
    base.typeLine(0, QStringLiteral("Pollo intero"));
    storeBase();

    newVariant();
    // Packaged and by weight exclude each other, so both are checked: taking over one must clear
    // the other.
    EXPECT_TRUE(variant.option(Option::Packaged));
    EXPECT_FALSE(variant.option(Option::ByWeight));
    EXPECT_EQ(variant.boxText(Box::FixedWeight), QStringLiteral("250"));
    // Copying the option is not enough; the boxes that depend on it must open and close as if it
    // had been chosen by hand.
    EXPECT_TRUE(variant.isOpen(products::box(Box::FixedWeight)));
    EXPECT_FALSE(variant.isOpen(products::box(Box::Tare)));
    EXPECT_EQ(variant.boxText(Box::Price), QStringLiteral("12,50"));
    EXPECT_EQ(variant.boxText(Box::Cost), QStringLiteral("10,00"));
    EXPECT_EQ(variant.boxText(Box::LabelFormat), QStringLiteral("3"));
    EXPECT_EQ(variant.boxText(Box::LabelSubCode), QStringLiteral("1"));
    EXPECT_TRUE(variant.option(Option::BarCodeYes));
    EXPECT_EQ(variant.boxText(Box::BarCode), QStringLiteral("4"));
    EXPECT_TRUE(variant.isOpen(products::box(Box::BarCode)));
    for (const int b : {Box::Total1, Box::Total2, Box::Total3, Box::Total5})
        EXPECT_EQ(variant.boxText(b), QStringLiteral("0")) << b;
    // Customer 0 means that none is chosen yet, and the list must be open so that one can be.
    EXPECT_EQ(variant.listValue(List::Customer), QStringLiteral("0"));
    EXPECT_TRUE(variant.isOpen(products::list(List::Customer)));
    EXPECT_EQ(variant.lines[0].toPlainText(), QStringLiteral("Pollo intero"));
    // The variant keeps the code of its base product; the customer is what tells the two rows
    // apart.
    EXPECT_EQ(variant.boxText(Box::Code), QStringLiteral("1"));
}

TEST_F(T422Test, VariantCopiesTheWeightCheckAndTheDurations)
{
    newBase();
    choose(*baseRules, base, Option::CheckRefuseOutside, {{Box::CheckLow, "100"}, {Box::CheckUpper, "900"}});
    choose(*baseRules, base, Option::PackingDays, {{Box::PackingDuration, "5"}});
    newVariant();
    EXPECT_TRUE(variant.option(Option::CheckRefuseOutside));
    // The open boxes follow from the copied mode: refusing outside the limits needs the low and
    // upper weight but no fixed one.
    EXPECT_TRUE(variant.isOpen(products::box(Box::CheckLow)));
    EXPECT_TRUE(variant.isOpen(products::box(Box::CheckUpper)));
    EXPECT_FALSE(variant.isOpen(products::box(Box::CheckFixed)));
    EXPECT_TRUE(variant.option(Option::PackingDays));
    EXPECT_EQ(variant.boxText(Box::PackingDuration), QStringLiteral("5"));
    EXPECT_TRUE(variant.isOpen(products::box(Box::PackingDuration)));
}

TEST_F(T422Test, OneVariantPerCustomerAndNoneForCustomerZero)
{
    newBase();
    storeBase();
    newVariant();
    // No customer chosen: customer 0 is the base product's key.
    EXPECT_FALSE(variantRules->SaveRecord());
    EXPECT_EQ(notifier.texts, QStringList{LoadResString(715)});
    // The list stays open after the refusal, as choosing another customer is the way out.
    EXPECT_TRUE(variant.isOpen(products::list(List::Customer)));

    variant.lists[List::Customer] = QStringLiteral("7");
    ASSERT_TRUE(variantRules->SaveRecord());
    newVariant();
    variant.lists[List::Customer] = QStringLiteral("7");
    // Customer 7 already has a variant of this product, which is refused with the same message as
    // customer 0.
    EXPECT_FALSE(variantRules->SaveRecord());
    EXPECT_EQ(notifier.texts.size(), 2);
    EXPECT_EQ(notifier.texts.last(), LoadResString(715));
    // The same editor goes on after the refusal; a free customer is all it needs to save.
    variant.lists[List::Customer] = QStringLiteral("9");
    ASSERT_TRUE(variantRules->SaveRecord());
    // The base product and the variants of customers 7 and 9.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE CodPlu = 1")), 3);
}

TEST_F(T422Test, VariantSaveNeverTouchesTheCarcassFlagOrTheKey)
{
    newBase();
    storeBase();
    newVariant();
    variant.lists[List::Customer] = QStringLiteral("7");
    ASSERT_TRUE(variantRules->SaveRecord());
    // Sets the flag behind the editor's back: if the next save wrote the column, it would lose the
    // 1. Clearing fEdit makes the new mark visible.
    run(QStringLiteral("UPDATE Plu SET fCarcassPLU = 1, fEdit = 0 WHERE CodCustomer = 7"));
    // Makes the next save an update of the stored row instead of an insert.
    variant.fNewRecord = false;
    variant.type(Box::Article, QStringLiteral("A-1"));
    ASSERT_TRUE(variantRules->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("fCarcassPLU"), 1, 7).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("fEdit"), 1, 7).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("CodArticolo"), 1, 7).toString(), QStringLiteral("A-1"));
    // Still the base product and one variant, so the second save added no row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE CodPlu = 1")), 2);
}

} // namespace
} // namespace ulvo::t422::test
