// Option rules, new-product defaults and field checks of the KL, VELDRA and
// ZT product rules, over an editor without windows.
#include "tests/ulvo95/products/plufixture.h"

#include "resources/strings/stringtable.h"

#include <functional>

namespace ulvo::products::test {
namespace {

struct Expect
{
    Input input;
    bool open;
    QString value;  // empty: not looked at
};

struct OptionCase
{
    const char *name;
    ScaleFamily family;
    std::function<void(PluRules &, FakeEditor &)> act;
    std::vector<Expect> expected;
    QList<int> available;    // option buttons the user may choose afterwards
    QList<int> unavailable;  // and those he may not
};

void PrintTo(const OptionCase &c, std::ostream *os)
{
    *os << c.name;
}

class OptionRules : public PluTest, public ::testing::WithParamInterface<OptionCase>
{};

TEST_P(OptionRules, OpenCloseAndClearInputs)
{
    const OptionCase &c = GetParam();
    PluRules &r = newProduct(c.family);
    c.act(r, editor);
    for (const Expect &e : c.expected) {
        const QString what = QStringLiteral("%1(%2)")
                                 .arg(e.input.kind == Input::Kind::Box ? "txtFields" : "cmbFields")
                                 .arg(e.input.index);
        EXPECT_EQ(editor.isOpen(e.input), e.open) << what.toStdString();
        if (!e.value.isNull()) {
            const QString value =
                e.input.kind == Input::Kind::Box ? editor.boxText(e.input.index) : editor.listValue(e.input.index);
            EXPECT_EQ(value, e.value) << what.toStdString();
        }
    }
    for (const int o : c.available)
        EXPECT_TRUE(editor.optionAvailable.value(o, true)) << "option " << o;
    for (const int o : c.unavailable)
        EXPECT_FALSE(editor.optionAvailable.value(o, true)) << "option " << o;
}

void choose(PluRules &r, int option)
{
    r.selectOption(option);
}

const QString kZero = QStringLiteral("0");
const QString kAny;  // null: value not checked

INSTANTIATE_TEST_SUITE_P(
    Families, OptionRules,
    ::testing::Values(
        OptionCase{"OpenPriceClearsAndLocksPriceCostMargin", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &e) {
                       e.type(Box::Price, "12,50");
                       e.type(Box::PriceCopy, "24.203");
                       e.type(Box::Cost, "10,00");
                       e.type(Box::Margin, "25,00");
                       choose(r, Option::OpenPrice);
                   },
                   {{box(Box::Price), false, kZero},
                    {box(Box::Cost), false, kZero},
                    {box(Box::Margin), false, kZero},
                    {box(Box::PriceCopy), true, kZero}},
                   {},
                   {}},
        OptionCase{"ClosedPriceAfterOpenOpensThemHoldingZero", ScaleFamily::VELDRA,
                   [](PluRules &r, FakeEditor &e) {
                       e.type(Box::Price, "12,50");
                       choose(r, Option::OpenPrice);
                       choose(r, Option::ClosedPrice);
                   },
                   {{box(Box::Price), true, kZero}, {box(Box::Cost), true, kZero}, {box(Box::Margin), true, kZero}},
                   {},
                   {}},
        OptionCase{"BarcodeYesSelectsFormatOneNoClosesIt", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &) { choose(r, Option::BarCodeYes); },
                   {{list(List::BarCode), true, QStringLiteral("1")}},
                   {},
                   {}},
        OptionCase{"BarcodeNoAfterYes", ScaleFamily::ZT,
                   [](PluRules &r, FakeEditor &) {
                       choose(r, Option::BarCodeYes);
                       choose(r, Option::BarCodeNo);
                   },
                   {{list(List::BarCode), false, kZero}},
                   {},
                   {}},
        OptionCase{"DurationKindOpensBoxAtZeroEvenAfterTyping", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &e) {
                       choose(r, Option::PackingDays);
                       e.type(Box::PackingDuration, "12");
                       choose(r, Option::PackingMonths);
                       choose(r, Option::ExpiryHour);
                   },
                   {{box(Box::PackingDuration), true, kZero}, {box(Box::ExpiryDuration), true, kZero}},
                   {},
                   {}},
        OptionCase{"DurationNoneClosesBox", ScaleFamily::VELDRA,
                   [](PluRules &r, FakeEditor &e) {
                       choose(r, Option::ExpiryDays);
                       e.type(Box::ExpiryDuration, "7");
                       choose(r, Option::ExpiryNone);
                   },
                   {{box(Box::ExpiryDuration), false, kZero}},
                   {},
                   {}},
        OptionCase{"ToDeleteClosesActiveUntil", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &e) {
                       e.type(Box::ActiveUntil, "31/12/2026");
                       choose(r, Option::ToDelete);
                   },
                   {{box(Box::ActiveUntil), false, kZero}, {box(Box::State), true, QStringLiteral("Da cancellare")}},
                   {},
                   {}},
        OptionCase{"ActiveOpensActiveUntilEmpty", ScaleFamily::ZT,
                   [](PluRules &r, FakeEditor &) {
                       choose(r, Option::ToDelete);
                       choose(r, Option::Active);
                   },
                   {{box(Box::ActiveUntil), true, QString("")}, {box(Box::State), true, QStringLiteral("Attivo")}},
                   {},
                   {}},
        OptionCase{"PromotionSetsEndNoneEmptiesIt", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &e) {
                       choose(r, Option::PromoFreeWeight);
                       ASSERT_EQ(e.boxText(Box::PromoEnd), QStringLiteral("01/01/2100 22.00"));
                       choose(r, Option::PromoNone);
                   },
                   {{box(Box::PromoEnd), true, QString("")}, {box(Box::FreeWeight), false, kZero}},
                   {},
                   {}},
        OptionCase{"KlPriceOpensBothPromotionPrices", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &) { choose(r, Option::PromoPrice); },
                   {{box(Box::PromoPrice1), true, kAny},
                    {box(Box::PromoPrice2), true, kAny},
                    {list(List::Discount1), false, kZero},
                    {box(Box::PromoEnd), true, QStringLiteral("01/01/2100 22.00")}},
                   {},
                   {}},
        OptionCase{"VeldraPriceOpensFirstPromotionPriceOnly", ScaleFamily::VELDRA,
                   [](PluRules &r, FakeEditor &e) {
                       e.type(Box::PromoPrice2, "3,00");
                       choose(r, Option::PromoPrice);
                   },
                   {{box(Box::PromoPrice1), true, kAny}, {box(Box::PromoPrice2), false, kZero}},
                   {},
                   {}},
        OptionCase{"ZtPriceOpensFirstPromotionPriceOnly", ScaleFamily::ZT,
                   [](PluRules &r, FakeEditor &) { choose(r, Option::PromoPrice); },
                   {{box(Box::PromoPrice1), true, kAny}, {box(Box::PromoPrice2), false, kZero}},
                   {},
                   {}},
        OptionCase{"KlDiscountOpensTwoLists", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &) { choose(r, Option::PromoDiscount); },
                   {{list(List::Discount1), true, kAny},
                    {list(List::Discount2), true, kAny},
                    {box(Box::PromoPrice1), false, kZero}},
                   {},
                   {}},
        OptionCase{"VeldraDiscountOpensPercentBox", ScaleFamily::VELDRA,
                   [](PluRules &r, FakeEditor &) { choose(r, Option::PromoDiscount); },
                   {{box(Box::DiscountPercent), true, kAny}},
                   {},
                   {}},
        OptionCase{"PeriodThenCustomerClosesPeriodInputs", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &e) {
                       choose(r, Option::PromoPeriod);
                       e.type(Box::PeriodPrice, "4,00");
                       e.setListValue(List::Period, "2");
                       choose(r, Option::PromoCustomer);
                   },
                   {{box(Box::PeriodPrice), false, kZero},
                    {list(List::Period), false, kZero},
                    {box(Box::CustomerPrice), true, kAny},
                    {box(Box::PeriodPriceCopy), true, kZero}},
                   {},
                   {}},
        OptionCase{"KlPackagedDropsPromotionAndWeightInputs", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &e) {
                       choose(r, Option::PromoPrice);
                       e.type(Box::PromoPrice1, "2,00");
                       e.type(Box::WeightThreshold1, "500");
                       e.setListValue(List::Tare, "5");
                       choose(r, Option::Packaged);
                       EXPECT_TRUE(e.option(Option::PromoNone));
                       EXPECT_FALSE(e.option(Option::PromoPrice));
                   },
                   {{box(Box::PromoPrice1), false, kZero},
                    {box(Box::PromoPrice2), false, kZero},
                    {list(List::Tare), false, kZero},
                    {box(Box::WeightThreshold1), false, kZero},
                    {box(Box::WeightThreshold2), false, kZero},
                    {box(Box::FreeWeight), false, kZero},
                    {box(Box::Quantity), true, kAny},
                    {list(List::FixedWeight), true, kAny},
                    {box(Box::PieceThreshold1), true, kAny},
                    {box(Box::PieceThreshold2), true, kAny}},
                   {Option::PositivePrice, Option::NegativePrice, Option::PromoFreePieces},
                   {Option::PerKg, Option::PromoFreeWeight}},
        OptionCase{"KlBackToWeighedSetsQuantityOne", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &e) {
                       choose(r, Option::Packaged);
                       e.type(Box::Quantity, "6");
                       e.setListValue(List::FixedWeight, "3");
                       e.type(Box::PieceThreshold1, "4");
                       choose(r, Option::ByWeight);
                   },
                   {{box(Box::Quantity), false, QStringLiteral("1")},
                    {list(List::FixedWeight), false, kZero},
                    {box(Box::PieceThreshold1), false, kZero},
                    {box(Box::PieceThreshold2), false, kZero},
                    {list(List::Tare), true, kAny},
                    // The rule of "Nessuna" runs again: no promotion input stays open.
                    {box(Box::FreeWeight), false, kZero}},
                   {Option::PerKg, Option::PromoFreeWeight},
                   {Option::PositivePrice, Option::NegativePrice, Option::PromoFreePieces}},
        OptionCase{"VeldraWeighedClosesSecondThresholdsAndFreeWeight", ScaleFamily::VELDRA,
                   [](PluRules &r, FakeEditor &) {
                       choose(r, Option::Packaged);
                       choose(r, Option::ByWeight);
                   },
                   {{box(Box::WeightThreshold1), true, kAny},
                    {box(Box::WeightThreshold2), false, kZero},
                    {box(Box::PieceThreshold2), false, kZero},
                    {box(Box::FreeWeight), false, kZero},
                    {box(Box::FixedWeight), false, kZero}},
                   {},
                   {Option::PromoFreeWeight, Option::PromoFreePieces}},
        OptionCase{"ZtPackagedClosesSecondThresholdsAndFreeWeight", ScaleFamily::ZT,
                   [](PluRules &r, FakeEditor &) { choose(r, Option::Packaged); },
                   {{box(Box::PieceThreshold1), true, kAny},
                    {box(Box::PieceThreshold2), false, kZero},
                    {box(Box::WeightThreshold2), false, kZero},
                    {box(Box::FreeWeight), false, kZero},
                    {box(Box::FixedWeight), true, kAny}},
                   {},
                   {Option::PromoFreeWeight, Option::PromoFreePieces}},
        OptionCase{"LoadingRunsNoRule", ScaleFamily::KL,
                   [](PluRules &r, FakeEditor &e) {
                       e.type(Box::Price, "5,00");
                       e.fLoading = true;
                       for (const int o : {Option::OpenPrice, Option::ToDelete, Option::PromoPrice,
                                           Option::BarCodeYes, Option::Packaged})
                           r.ApplyOption(o);
                       e.fLoading = false;
                       EXPECT_EQ(e.boxText(Box::State), QStringLiteral("Attivo"));
                   },
                   {{box(Box::Price), true, QStringLiteral("5,00")},
                    {box(Box::ActiveUntil), true, kAny},
                    {box(Box::PromoPrice1), false, kZero},
                    {list(List::BarCode), false, kZero},
                    {box(Box::Quantity), false, QStringLiteral("1")}},
                   {},
                   {}}),
    [](const ::testing::TestParamInfo<OptionCase> &p) { return std::string(p.param.name); });

TEST_F(PluTest, OptionsWithoutRuleStillMarkTheRecordChanged)
{
    newProduct(ScaleFamily::KL);
    const QHash<int, QString> before = editor.boxes;
    for (const int o : {Option::Counter, Option::Prepack, Option::PerKg, Option::PositivePrice,
                        Option::NegativePrice, Option::MessageAlways, Option::CarcassYes}) {
        const int marks = editor.marks;
        rules->optionChosen(o);
        EXPECT_EQ(editor.marks, marks + 1) << "option " << o;
    }
    EXPECT_EQ(editor.boxes, before);
}

// ----------------------------------------------------------------------------
// New-product defaults

struct DefaultsCase
{
    const char *name;
    ScaleFamily family;
    QList<int> zeroBoxes;
};

class NewProductDefaults : public PluTest, public ::testing::WithParamInterface<DefaultsCase>
{};

TEST_P(NewProductDefaults, StartFromCodeZerosAndDefaultOptions)
{
    const DefaultsCase &c = GetParam();
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (%1, 41)").arg(departmentOf(c.family)));
    // What a previously shown weighed product left in the lists.
    editor.setListValue(List::Tare, "5");
    editor.setListValue(List::Discount1, "2");
    editor.setListValue(List::BarCode, "3");
    editor.setListValue(List::FixedWeight, "4");
    newProduct(c.family, false);

    EXPECT_EQ(editor.boxText(Box::Code), "42");
    EXPECT_EQ(editor.boxText(Box::Article), "42");
    EXPECT_EQ(editor.boxText(Box::Quantity), "1");
    EXPECT_EQ(editor.boxText(Box::Margin), "0,00");
    EXPECT_EQ(editor.boxText(Box::ActiveUntil), "");
    EXPECT_EQ(editor.boxText(Box::PromoEnd), "");
    EXPECT_EQ(editor.boxText(Box::State), "Attivo");
    for (const int b : c.zeroBoxes)
        EXPECT_EQ(editor.boxText(b), "0") << "txtFields(" << b << ")";
    EXPECT_EQ(editor.listValue(List::Tare), "5");
    if (PluFamily::of(c.family).discount == DiscountInput::Lists) {
        EXPECT_EQ(editor.listValue(List::Discount1), "0");
    }
    EXPECT_EQ(editor.listValue(List::BarCode), "0");
    EXPECT_EQ(editor.listValue(List::FixedWeight), c.family == ScaleFamily::KL ? "0" : "4");
    for (const int o : {Option::Active, Option::ByWeight, Option::Counter, Option::ClosedPrice, Option::PromoNone,
                        Option::MessageInPromo, Option::BarCodeNo, Option::PackingNone, Option::ExpiryNone,
                        Option::PerKg, Option::PositivePrice, Option::CarcassNo})
        EXPECT_TRUE(editor.option(o)) << "option " << o;
    for (const int o : {Option::ToDelete, Option::Packaged, Option::OpenPrice, Option::PromoPeriod,
                        Option::MessageAlways, Option::BarCodeYes, Option::PackingDays, Option::ExpiryDays,
                        Option::CarcassYes})
        EXPECT_FALSE(editor.option(o)) << "option " << o;
    EXPECT_FALSE(editor.isOpen(box(Box::PackingDuration)));
    EXPECT_FALSE(editor.isOpen(box(Box::ExpiryDuration)));
    EXPECT_EQ(editor.pointSize, 12);
    EXPECT_EQ(editor.lines[0].defaultFont().family(), "Courier New");
    EXPECT_TRUE(editor.lines[0].isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Families, NewProductDefaults,
                         ::testing::Values(DefaultsCase{"KL", ScaleFamily::KL, {Box::Price, Box::Ean}},
                                           DefaultsCase{"VELDRA", ScaleFamily::VELDRA,
                                                        {Box::ArticleEan, Box::FixedWeight}},
                                           DefaultsCase{"ZT", ScaleFamily::ZT, {Box::FixedWeight}}),
                         [](const ::testing::TestParamInfo<DefaultsCase> &p) {
                             return std::string(p.param.name);
                         });

// ----------------------------------------------------------------------------
// Field checks

struct FieldCase
{
    const char *name;
    ScaleFamily family;
    QHash<int, QString> before;  // boxes as they stand, the checked one included
    int box;
    int message;                 // 0: accepted
    QHash<int, QString> after;   // boxes afterwards
};

void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name;
}

class FieldChecks : public PluTest, public ::testing::WithParamInterface<FieldCase>
{};

TEST_P(FieldChecks, AcceptFormatOrRefuse)
{
    const FieldCase &c = GetParam();
    newProduct(c.family);
    for (auto it = c.before.begin(); it != c.before.end(); ++it)
        editor.type(it.key(), it.value());
    notifier.texts.clear();
    rules->ValidateField(c.box);
    if (c.message) {
        EXPECT_EQ(notifier.texts, QStringList{LoadResString(c.message)});
        EXPECT_EQ(editor.focus, c.box);
    } else {
        EXPECT_TRUE(notifier.texts.isEmpty()) << notifier.texts.join(' ').toStdString();
    }
    for (auto it = c.after.begin(); it != c.after.end(); ++it)
        EXPECT_EQ(editor.boxText(it.key()), it.value()) << "txtFields(" << it.key() << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FieldChecks,
    ::testing::Values(
        FieldCase{"EmptyCodeRefused", ScaleFamily::KL, {{Box::Code, ""}}, Box::Code, 384, {{Box::Code, ""}}},
        FieldCase{"CodeZeroRefused", ScaleFamily::KL, {{Box::Code, "0"}}, Box::Code, 384, {}},
        FieldCase{"CodeTooLargeRefused", ScaleFamily::ZT, {{Box::Code, "1000000"}}, Box::Code, 384, {}},
        FieldCase{"CodeLargestAccepted", ScaleFamily::VELDRA, {{Box::Code, "999999"}}, Box::Code, 0, {}},
        FieldCase{"QuantityZeroRefused", ScaleFamily::KL, {{Box::Quantity, "0"}}, Box::Quantity, 389, {}},
        FieldCase{"QuantityHundredRefused", ScaleFamily::KL, {{Box::Quantity, "100"}}, Box::Quantity, 389, {}},
        FieldCase{"SubDepartmentTenRefused", ScaleFamily::KL, {{Box::SubDepartment, "10"}}, Box::SubDepartment, 394,
                  {}},
        FieldCase{"SubDepartmentEmptyAccepted", ScaleFamily::KL, {{Box::SubDepartment, ""}}, Box::SubDepartment, 0,
                  {{Box::SubDepartment, ""}}},
        FieldCase{"EmptyPriceBecomesZero", ScaleFamily::KL, {{Box::Price, ""}}, Box::Price, 0,
                  {{Box::Price, "0,00"}, {Box::PriceCopy, "0"}}},
        FieldCase{"PriceFormattedWithCopy", ScaleFamily::KL, {{Box::Price, "1234,5"}}, Box::Price, 0,
                  {{Box::Price, "1.234,50"}, {Box::PriceCopy, "2.390.325"}}},
        FieldCase{"PriceWordRefused", ScaleFamily::KL, {{Box::Price, "abc"}}, Box::Price, 387, {{Box::Price, "abc"}}},
        FieldCase{"EmptyPromotionPriceRefused", ScaleFamily::KL, {{Box::PromoPrice1, ""}}, Box::PromoPrice1, 387,
                  {}},
        FieldCase{"PriceGivesMargin", ScaleFamily::KL, {{Box::Cost, "10"}, {Box::Price, "15"}}, Box::Price, 0,
                  {{Box::Margin, "50,00"}, {Box::Cost, "10"}}},
        FieldCase{"PriceBelowCostClearsCostAndMargin", ScaleFamily::KL,
                  {{Box::Cost, "10"}, {Box::Margin, "25,00"}, {Box::CostCopy, "19.363"}, {Box::Price, "9"}},
                  Box::Price, 0, {{Box::Cost, "0"}, {Box::Margin, "0"}, {Box::CostCopy, "0"}}},
        FieldCase{"PriceElevenTimesCostClearsCostAndMargin", ScaleFamily::VELDRA,
                  {{Box::Cost, "10"}, {Box::Margin, "25,00"}, {Box::Price, "110"}}, Box::Price, 0,
                  {{Box::Cost, "0"}, {Box::Margin, "0"}}},
        FieldCase{"PriceZeroClearsCostAndMargin", ScaleFamily::ZT, {{Box::Cost, "10"}, {Box::Price, "0"}},
                  Box::Price, 0, {{Box::Cost, "0"}, {Box::Margin, "0"}}},
        FieldCase{"CostAndMarginGivePrice", ScaleFamily::KL, {{Box::Margin, "25"}, {Box::Cost, "10"}}, Box::Cost, 0,
                  {{Box::Price, "12,50"}, {Box::Cost, "10,00"}}},
        FieldCase{"CostWithMarginZeroGivesPriceEqualToCost", ScaleFamily::KL,
                  {{Box::Margin, "0"}, {Box::Cost, "10"}}, Box::Cost, 0, {{Box::Price, "10,00"}}},
        FieldCase{"MarginGivingTooHighPriceRefused", ScaleFamily::KL,
                  {{Box::Price, "5,00"}, {Box::Cost, "400000"}, {Box::Margin, "200"}}, Box::Margin, 386,
                  {{Box::Margin, "0,00"}, {Box::Price, "5,00"}}},
        FieldCase{"MarginOutOfRangeRefused", ScaleFamily::KL, {{Box::Margin, "1000"}}, Box::Margin, 388, {}},
        FieldCase{"WeightWithThousandsDot", ScaleFamily::KL, {{Box::WeightThreshold1, "12345"}},
                  Box::WeightThreshold1, 0, {{Box::WeightThreshold1, "12.345"}}},
        FieldCase{"WeightTooLargeRefused", ScaleFamily::KL, {{Box::FreeWeight, "100000"}}, Box::FreeWeight, 390, {}},
        FieldCase{"PiecesRefused", ScaleFamily::KL, {{Box::FreePieces, "1000"}}, Box::FreePieces, 391, {}},
        FieldCase{"DurationRefused", ScaleFamily::KL, {{Box::ExpiryDuration, ""}}, Box::ExpiryDuration, 392, {}},
        FieldCase{"KlEanPaddedInFront", ScaleFamily::KL, {{Box::Ean, "123"}}, Box::Ean, 0,
                  {{Box::Ean, "0000000000123"}}},
        FieldCase{"VeldraEanPaddedBehind", ScaleFamily::VELDRA, {{Box::Ean, "123"}}, Box::Ean, 0,
                  {{Box::Ean, "1230000000000"}}},
        FieldCase{"ZtEanPaddedBehind", ScaleFamily::ZT, {{Box::Ean, " 123 "}}, Box::Ean, 0,
                  {{Box::Ean, "1230000000000"}}},
        FieldCase{"EanWithDecimalCommaRefused", ScaleFamily::KL, {{Box::Ean, "1,5"}}, Box::Ean, 393, {}},
        // Up to 14 digits (below 10 to the 14th), the KL editor keeping the last 13.
        FieldCase{"EanOfFourteenDigitsKeepsTheLastThirteen", ScaleFamily::KL, {{Box::Ean, "12345678901234"}}, Box::Ean,
                  0, {{Box::Ean, "2345678901234"}}},
        FieldCase{"ZtEanOfFourteenDigitsKeepsTheFirstThirteen", ScaleFamily::ZT, {{Box::Ean, "12345678901234"}},
                  Box::Ean, 0, {{Box::Ean, "1234567890123"}}},
        FieldCase{"EanOfFifteenDigitsRefused", ScaleFamily::KL, {{Box::Ean, "123456789012345"}}, Box::Ean, 393, {}},
        FieldCase{"EanWithABlankInsideRefused", ScaleFamily::KL, {{Box::Ean, "200000 000041"}}, Box::Ean, 393, {}},
        FieldCase{"EmptyEanRefused", ScaleFamily::ZT, {{Box::Ean, ""}}, Box::Ean, 393, {}},
        FieldCase{"ShortDateWritten", ScaleFamily::KL, {{Box::ActiveUntil, "1/2/24"}}, Box::ActiveUntil, 0,
                  {{Box::ActiveUntil, "01/02/2024"}}},
        FieldCase{"ImpossibleDateRefused", ScaleFamily::KL, {{Box::ActiveUntil, "31/02/2024"}}, Box::ActiveUntil,
                  385, {{Box::ActiveUntil, "31/02/2024"}}},
        FieldCase{"EmptyActiveUntilAccepted", ScaleFamily::KL, {{Box::ActiveUntil, ""}}, Box::ActiveUntil, 0, {}},
        FieldCase{"EmptyPromotionEndRefused", ScaleFamily::KL, {{Box::PromoEnd, ""}}, Box::PromoEnd, 385, {}},
        FieldCase{"PromotionEndOfTheRuleWritten", ScaleFamily::KL, {{Box::PromoEnd, "01/01/2100 22.00"}},
                  Box::PromoEnd, 0, {{Box::PromoEnd, "01/01/2100 22:00"}}},
        FieldCase{"PeriodPriceWithCopy", ScaleFamily::KL, {{Box::PeriodPrice, "2"}}, Box::PeriodPrice, 0,
                  {{Box::PeriodPrice, "2,00"}, {Box::PeriodPriceCopy, "3.873"}}}),
    [](const ::testing::TestParamInfo<FieldCase> &p) { return std::string(p.param.name); });

TEST_F(PluTest, ChecksDoNothingWhileLoading)
{
    newProduct(ScaleFamily::KL);
    editor.fLoading = true;
    for (const auto &[b, text] : {std::pair{Box::Code, "0"}, {Box::Price, "x"}, {Box::Ean, "1"}}) {
        editor.type(b, text);
        rules->ValidateField(b);
        EXPECT_EQ(editor.boxText(b), text);
    }
    EXPECT_TRUE(notifier.texts.isEmpty());
}

} // namespace
} // namespace ulvo::products::test
