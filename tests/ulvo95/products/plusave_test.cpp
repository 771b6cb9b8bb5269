// Product codes and the save of KL, VELDRA and ZT products with their change
// mark, over an editor without windows and a fresh database.
#include "tests/ulvo95/products/plufixture.h"

#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"

#include <functional>

namespace ulvo::products::test {
namespace {

// ----------------------------------------------------------------------------
// Codes

struct CodeCase
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char *name;
    // Department asked for a new code. The rows in codes go into it.
    int department;
    QList<int> codes;       // rows of the department
    QList<int> otherCodes;  // rows of department 6
    // Code that NewCodice must propose, or 0 when the department has no code left.
    int expected;
};

class NewCodes : public PluTest, public ::testing::WithParamInterface<CodeCase>
{};

// The proposal is the largest code of the department plus one, whatever lies below it: codes 1, 2
// and 7 give 8, not the free 3. The range ends at 999999, so 999998 still gives 999999, while a
// stored 999999 gives 0, which stands for no code and not for a product.
TEST_P(NewCodes, LargestPlusOneWithinTheDepartment)
{
    const CodeCase &c = GetParam();
    for (const int code : c.codes)
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (%1, %2)").arg(c.department).arg(code));
    // Rows of another department must not move the result: code 500 in department 6 still leaves 1
    // as the first code of department 5, and code 9 there leaves department 0 at 4.
    for (const int code : c.otherCodes)
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (6, %1)").arg(code));
    EXPECT_EQ(PluStore::NewCodice(shared().gDatabase, c.department), c.expected);
}

// The generator names each instance after its case, so a failure shows the rule that broke instead
// of an index.
INSTANTIATE_TEST_SUITE_P(
    Departments, NewCodes,
    ::testing::Values(CodeCase{"EmptyDepartmentGetsOne", 5, {}, {500}, 1},
                      CodeCase{"FortyOneGivesFortyTwo", 5, {41}, {}, 42},
                      CodeCase{"LastCodeStillProposed", 5, {999998}, {}, 999999},
                      CodeCase{"NoCodeLeftGivesZero", 5, {999999}, {}, 0},
                      CodeCase{"GapsAreNotFilled", 5, {1, 2, 7}, {}, 8},
                      CodeCase{"CommonProductsNumberedInDepartmentZero", 0, {3}, {9}, 4}),
    [](const ::testing::TestParamInfo<CodeCase> &p) { return std::string(p.param.name); });

// The 0 from NewCodice reaches the editor as an ordinary text, in both boxes that are filled from
// the proposed code. What keeps it out of the table is the code check of the save, so that check
// has to go on refusing 0.
TEST_F(PluTest, NoCodeLeftShowsZeroInCodeAndArticle)
{
    // Inserted before newProduct, because the code is proposed when the new product is set up.
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (5, 999999)"));
    newProduct(ScaleFamily::KL);
    EXPECT_EQ(editor.boxText(Box::Code), "0");
    EXPECT_EQ(editor.boxText(Box::Article), "0");
    // The save refuses the code the check refuses.
    EXPECT_FALSE(rules->SaveRecord());
    EXPECT_EQ(notifier.texts, QStringList{LoadResString(384)});
    // The focus goes back to the refused box, so the user can type a code at once.
    EXPECT_EQ(editor.focus, Box::Code);
    // The one row is the 999999 inserted above; the refused save added none.
    EXPECT_EQ(rows(), 1);
}

// ----------------------------------------------------------------------------
// Change mark

struct MarkCase
{
    const char *name;
    ScaleFamily family;
    int storedMark;  // fEdit of the stored row
    // What the user does between loading and saving. A std::function lets the table hold both the
    // named retypePrice and lambdas written in place.
    std::function<void(PluRules &, FakeEditor &)> edit;
    // fEdit after the save: 1 sends the whole record, 2 the prices alone.
    int expected;
};

class ChangeMark : public PluTest, public ::testing::WithParamInterface<MarkCase>
{};

// The row is first stored with its old mark and then edited, since the new mark depends on both. A
// new product would not do here: its first save gives 1, as NewProductSavedUnchanged shows.
TEST_P(ChangeMark, WholeRecordOrPricesOnly)
{
    const MarkCase &c = GetParam();
    newProduct(c.family);
    storeAs(c.storedMark);
    c.edit(*rules, editor);
    ASSERT_TRUE(rules->SaveRecord()) << notifier.texts.join(' ').toStdString();
    // The product has code 1, the first one proposed in an empty department. departmentOf gives 5
    // for KL, 6 for VELDRA and 7 for ZT, the numbers the other tests write out.
    EXPECT_EQ(column("fEdit", departmentOf(c.family), 1).toInt(), c.expected);
}

// A product to be deleted shows 0 as its end date, yet the column must hold a real date. The save
// therefore writes 2100-01-01, the same date a new product gets, and the state goes into fAttivo
// as 1.
TEST_F(PluTest, ProductToDeleteStoresNoEndDate)
{
    newProduct(ScaleFamily::KL);
    rules->selectOption(Option::ToDelete);
    // Checked before the save, so that the stored date is known to come from a box showing 0 and
    // not from a date left in it.
    ASSERT_EQ(editor.boxText(Box::ActiveUntil), "0");
    ASSERT_TRUE(rules->SaveRecord()) << notifier.texts.join(' ').toStdString();
    EXPECT_EQ(column("DataAttivoA", 5, 1), QVariant("2100-01-01"));
    EXPECT_EQ(column("fAttivo", 5, 1), QVariant(1));
}

// The rules parameter is unused but needed, since the function has to fit MarkCase::edit.
void retypePrice(PluRules &, FakeEditor &e)
{
    e.type(Box::Price, "3,50");
}

// Mark 2 results when a KL or VELDRA row marked 0 has no change beyond its prices, and also when
// nothing was retyped. Mark 1 is the stronger one: a row already marked 1 keeps it after a price
// change, and a row marked 2 rises to 1 as soon as something else changes. ZT has no prices-only
// mark here, so even an untouched row marked 2 is stored with 1.
INSTANTIATE_TEST_SUITE_P(
    Saves, ChangeMark,
    ::testing::Values(
        MarkCase{"KlPriceOnlyGivesTwo", ScaleFamily::KL, 0, retypePrice, 2},
        MarkCase{"VeldraPriceOnlyGivesTwo", ScaleFamily::VELDRA, 0, retypePrice, 2},
        MarkCase{"ZtPriceOnlyGivesOne", ScaleFamily::ZT, 0, retypePrice, 1},
        MarkCase{"ZtMarkedTwoBecomesOne", ScaleFamily::ZT, 2, [](PluRules &, FakeEditor &) {}, 1},
        MarkCase{"NothingRetypedStillSendsPrices", ScaleFamily::KL, 0, [](PluRules &, FakeEditor &) {}, 2},
        MarkCase{"PriceAndStateGivesOne", ScaleFamily::KL, 0,
                 [](PluRules &r, FakeEditor &e) {
                     // The price alone would give 2; the state changed next to it turns the result
                     // into 1.
                     retypePrice(r, e);
                     r.selectOption(Option::ToDelete);
                 },
                 1},
        MarkCase{"MarkedOneStaysOneOnPriceChange", ScaleFamily::VELDRA, 1, retypePrice, 1},
        MarkCase{"MarkedTwoWithTextChangeBecomesOne", ScaleFamily::KL, 2,
                 [](PluRules &, FakeEditor &e) {
                     // The test sets the flag itself beside the typed line, so the expected 1
                     // holds for the two together and not for the text alone.
                     e.typeLine(1, "AL KG");
                     e.fNonPriceChanged = true;
                 },
                 1},
        MarkCase{"OptionWithoutInputRuleGivesOne", ScaleFamily::VELDRA, 2,
                 [](PluRules &r, FakeEditor &) { r.selectOption(Option::Prepack); }, 1},
        MarkCase{"PriceUnitTogetherWithSaleUnitGivesOne", ScaleFamily::KL, 0,
                 [](PluRules &r, FakeEditor &) { r.selectOption(Option::PerHg); }, 1}),
    [](const ::testing::TestParamInfo<MarkCase> &p) { return std::string(p.param.name); });

// A row from an archive whose option column is empty: the save sends it whole,
// or the empty value would never reach the scales.
TEST_F(PluTest, EmptyStoredOptionCountsAsChanged)
{
    // The first save goes to the real table, whose constraints demand filled option columns. The
    // row can only lose its option afterwards, in a copy.
    newProduct(ScaleFamily::KL);
    ASSERT_TRUE(rules->SaveRecord());
    // The same row in a table without the constraints, as an older archive has it.
    run(QStringLiteral("CREATE TEMP TABLE Plu AS SELECT * FROM Plu"));
    // CREATE TABLE AS copies the rows without NOT NULL or defaults, so this NULL is accepted.
    // SQLite looks up an unqualified name in the temp schema first, so from here on a plain Plu
    // means the copy and no longer the real table.
    run(QStringLiteral("UPDATE temp.Plu SET fCarcassPLU = NULL"));
    showAsStored(2);
    // A retyped price alone gives a KL row the mark 2, as in KlPriceOnlyGivesTwo. The 1 expected
    // below can thus only come from the empty option.
    editor.type(Box::Price, "3,50");
    ASSERT_TRUE(rules->SaveRecord());
    EXPECT_EQ(column("fEdit", 5, 1), QVariant(1));
    // The save also repairs the row: the empty option is written back as 0.
    EXPECT_EQ(column("fCarcassPLU", 5, 1), QVariant(0));
}

// The save compares and writes these columns as numbers, so the table itself has to keep NULL out.
// An insert that leaves them out gets the default, and an update to NULL fails.
TEST_F(PluTest, MarkAndOptionColumnsAreNeverEmpty)
{
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (5, 1)"));
    EXPECT_EQ(column("fEdit", 5, 1), QVariant(0));
    // The names are put in double quotes in the statement because of Banco-Prepak, whose hyphen
    // would otherwise be read as a minus.
    for (const char *name : {"fEdit", "fAttivo", "TipoPromo", "Banco-Prepak", "fCarcassPLU"}) {
        // The column name is added to the failure text, as the same line runs for five columns.
        EXPECT_THROW(run(QStringLiteral("UPDATE Plu SET \"%1\" = NULL").arg(name)), DbError) << name;
    }
}

// ----------------------------------------------------------------------------
// What a save stores

TEST_F(PluTest, NewProductSavedUnchanged)
{
    newProduct(ScaleFamily::KL);
    // The text has 36 characters and DesPlushort is expected with the first 30, which cuts
    // STAGIONATO down to STAG. A shorter text would not show the limit.
    editor.typeLine(0, "PROSCIUTTO COTTO DI PARMA STAGIONATO");
    ASSERT_TRUE(rules->SaveRecord());
    // Defaults of a KL product on which nothing but the first line was typed. They are what the
    // save writes for untouched inputs, so a changed default in the editor shows up here.
    const struct
    {
        const char *column;
        // An invalid QVariant stands for a column that must be NULL, which is not the same as 0 or
        // an empty text.
        QVariant value;
    } expected[] = {
        {"CodSettore", 0},
        {"CodCustomer", 0},
        {"CodArticolo", "1"},
        {"DesPlushort", "PROSCIUTTO COTTO DI PARMA STAG"},
        {"Quantita", 1},
        {"DataAttivoA", "2100-01-01"},
        {"PromoDataA", QVariant()},
        {"TipoPromo", 0},
        {"TipoData1", 3},
        {"TipoData2", 3},
        {"fMsgPromo", 1},
        {"Open-Close", 0},
        {"Peso-Confezione", 0},
        {"fBarcode", 0},
        // Stored as the box shows it once left and as the scales receive it.
        {"EAN", "0000000000000"},
        {"EANArticle", QVariant()},
        {"fEdit", 1},
    };
    for (const auto &e : expected) {
        const QVariant stored = column(e.column, 5, 1);
        // NULL needs its own branch: an expected 0 is not null and is compared as a value, so a
        // column that should hold 0 fails when it is left empty.
        if (e.value.isNull())
            EXPECT_TRUE(stored.isNull()) << e.column;
        else
            EXPECT_EQ(stored, e.value) << e.column;
    }
    // DesPlu is only searched for the word, because the stored text also carries the formatting of
    // the line.
    EXPECT_TRUE(column("DesPlu", 5, 1).toString().contains("PROSCIUTTO"));
    EXPECT_TRUE(column("DesPluRTF1", 5, 1).toString().startsWith("{\\rtf"));
    EXPECT_FALSE(column("LastEdit", 5, 1).isNull());
    // After a successful save the editor shows the product under its stored code, the tree is
    // marked for a refresh and the saving flag is down again.
    // DuplicateCodeWritesNothingAndKeepsTheInputs checks the opposite outcome.
    EXPECT_EQ(editor.shown, 1);
    EXPECT_TRUE(editor.fTreeDirty);
    EXPECT_FALSE(editor.fSaving);
}

// Every input lands in its own column, when the row is added and when it is
// changed again.
TEST_F(PluTest, EveryInputStoredInItsColumn)
{
    // The group, VAT, discount, fixed weight and period codes chosen further down get their rows
    // here. Code and value mostly differ, such as VAT code 5 with 10 percent or fixed weight 9
    // with 250 grams, so a save that stored the value in place of the code would fail.
    run(QStringLiteral("INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc, HALO, fEdit) VALUES (3, 'G', 0, 0)"));
    run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva, fEdit) VALUES (4, 4, 0), (5, 10, 0)"));
    run(QStringLiteral("INSERT INTO Sconto (CodSconto, ValoreSconto, fEdit) VALUES (10, 5, 0), (11, 7, 0)"));
    run(QStringLiteral("INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso, fEdit) VALUES (9, 250, 0)"));
    run(QStringLiteral("INSERT INTO TabTimePeriod (IdTimePeriod, DesTimePeriod) VALUES (31, 'Estate')"));
    newProduct(ScaleFamily::KL);
    // The options come before the typed values, so that whatever a selection puts into a box is
    // replaced by the text typed after it.
    for (const int o : {Option::Prepack, Option::Packaged, Option::NegativePrice, Option::PromoDiscount,
                        Option::MessageAlways, Option::BarCodeYes, Option::PackingDays, Option::ExpiryMonths,
                        Option::CarcassYes})
        rules->selectOption(o);
    // Numbers are typed the Italian way, with a decimal comma and thousands points: 1.234,56 is
    // stored as 1234.56 and the weight 1.500 as 1500. QHash gives no fixed order, so the result
    // must not depend on which box is typed first.
    const QHash<int, QString> typed = {
        {Box::Code, "12"}, {Box::Article, "ART12"}, {Box::Quantity, "6"}, {Box::Price, "1.234,56"},
        {Box::Cost, "1.000,00"}, {Box::Margin, "23,46"}, {Box::PromoPrice1, "9,00"}, {Box::PromoPrice2, "8,00"},
        {Box::FreeWeight, "1.500"}, {Box::FreePieces, "3"}, {Box::WeightThreshold1, "100"},
        {Box::WeightThreshold2, "200"}, {Box::PieceThreshold1, "4"}, {Box::PieceThreshold2, "5"},
        {Box::PromoEnd, "30/06/2026 18:15"}, {Box::PackingDuration, "7"}, {Box::ExpiryDuration, "2"},
        {Box::Ean, "8001234567890"}, {Box::SubDepartment, "4"}, {Box::ActiveUntil, "31/12/2026"},
    };
    for (auto it = typed.begin(); it != typed.end(); ++it)
        editor.type(it.key(), it.value());
    // An entry may be a bare code or a code with its description. The leading number is what gets
    // stored: 14 - Cliche gives 14 and 31 - Estate gives 31.
    const QHash<int, QString> chosen = {
        {List::Group, "3"}, {List::Vat1, "4"}, {List::Vat2, "5"}, {List::Label, "0"},
        {List::LabelMessage1, "14 - Cliche"}, {List::LabelMessage2, "16"}, {List::Period, "31 - Estate"},
        {List::PromoMessage, "30"}, {List::BarCode, "2"}, {List::Tare, "0"}, {List::FixedWeight, "9"},
        {List::Discount1, "10"}, {List::Discount2, "11"},
    };
    for (auto it = chosen.begin(); it != chosen.end(); ++it)
        editor.setListValue(it.key(), it.value());

    // Values differ between columns of the same kind, such as thresholds 100 and 200 or 4 and 5,
    // so two swapped columns are noticed. PesoFissoVal and Totale1 stay 0 because a KL product
    // keeps its fixed weight as a code in CodPesoFix and its discounts as codes in CodSconto1 and
    // CodSconto2.
    const struct
    {
        const char *column;
        QVariant value;
    } expected[] = {
        {"CodArticolo", "ART12"}, {"Quantita", 6}, {"PzUnita", 1234.56}, {"CostoIniziale", 1000.0},
        {"PcMargine", 23.46}, {"PzPrimoPromo", 9.0}, {"PzSecondoPromo", 8.0}, {"PesoLibero", 1500},
        {"PezziLiberi", 3}, {"SogliaPeso1", 100}, {"SogliaPeso2", 200}, {"SogliaPezzi1", 4}, {"SogliaPezzi2", 5},
        {"PromoDataA", "2026-06-30 18:15:00"}, {"DurataData1", 7}, {"DurataData2", 2}, {"EAN", "8001234567890"},
        {"CodSubRep", 4}, {"DataAttivoA", "2026-12-31"}, {"CodGruppo", 3}, {"CodIva1", 4}, {"CodIva2", 5},
        {"CodEtich-P", 0}, {"CodMsg1", 14}, {"CodMsg2", 16}, {"CodPromoTimePeriod", 31}, {"Banco-Prepak", 1},
        {"Open-Close", 0}, {"CodMesPromo", 30}, {"fMsgPromo", 0}, {"CodBarCode", 2}, {"fBarcode", 1},
        {"CodTara", 0}, {"CodPesoFix", 9}, {"Peso-Confezione", 1}, {"PzKgPos", 1}, {"fAttivo", 0},
        {"CodSconto1", 10}, {"CodSconto2", 11}, {"TipoPromo", 2}, {"TipoData1", 0}, {"TipoData2", 1},
        {"fCarcassPLU", 1}, {"PesoFissoVal", 0}, {"Totale1", 0.0}, {"CodCustomer", 0},
    };
    // Used after the insert and again after the update, with the word in when telling the two
    // apart in a failure.
    const auto check = [&expected](const char *when) {
        for (const auto &e : expected) {
            // The row is looked up under the typed code 12, not under the 1 proposed for the empty
            // department.
            const QVariant stored = column(QString::fromLatin1(e.column), 5, 12);
            // Amounts are compared as numbers. The rest is compared as text, so that the integer
            // type the driver returns does not matter.
            if (e.value.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(stored.toDouble(), e.value.toDouble()) << when << " " << e.column;
            else
                EXPECT_EQ(stored.toString(), e.value.toString()) << when << " " << e.column;
        }
    };
    ASSERT_TRUE(rules->SaveRecord()) << notifier.texts.join(' ').toStdString();
    check("added");
    // Shown again as a stored product, the same inputs take the update path of the save, which
    // must fill the same columns as the insert.
    showAsStored(2);
    ASSERT_TRUE(rules->SaveRecord()) << notifier.texts.join(' ').toStdString();
    check("changed");
    // Still one row, so the second save changed the first row instead of adding another.
    EXPECT_EQ(rows(), 1);
}

// A code taken by another product is found when the row is added. The refusal has to leave the
// editor as it was, still on a new record, so the user can change the code and save again without
// typing the rest anew.
TEST_F(PluTest, DuplicateCodeWritesNothingAndKeepsTheInputs)
{
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlushort) VALUES (5, 1, 'OLD')"));
    newProduct(ScaleFamily::KL);
    // newProduct would propose 2 here, the largest code plus one, so the taken code has to be
    // typed by hand.
    editor.type(Box::Code, "1");
    editor.typeLine(0, "NEW");
    EXPECT_FALSE(rules->SaveRecord());
    EXPECT_EQ(notifier.texts, QStringList{LoadResString(65521)});
    EXPECT_EQ(rows(), 1);
    // The old text proves that the new product did not overwrite the row that owns the code.
    EXPECT_EQ(column("DesPlushort", 5, 1), QVariant("OLD"));
    EXPECT_TRUE(editor.fNewRecord);
    EXPECT_FALSE(editor.fSaving);
    EXPECT_FALSE(editor.fTreeDirty);
    EXPECT_EQ(editor.shown, -1);
}

// One wrong box at a time on an otherwise valid product, so the message and the focus can be tied
// to that box. Code 1000000 is one above the last valid code, and 31/02/2024 is well formed but no
// day of the calendar.
TEST_F(PluTest, RefusedFieldStopsTheSave)
{
    const struct
    {
        int box;
        const char *text;
        int message;
    } cases[] = {
        {Box::Code, "1000000", 384},
        {Box::Quantity, "0", 389},
        {Box::Ean, "1,5", 393},
        // A price as typed: one decimal comma, thousands points in place, no exponent.
        {Box::Price, "1e3", 387},
        {Box::Price, "12.50", 387},
        {Box::Price, "1,2,3", 387},
        {Box::Cost, "1e3", 387},
        {Box::ActiveUntil, "31/02/2024", 385},
        {Box::PromoEnd, "domani", 385},
    };
    for (const auto &c : cases) {
        // Starts over for each case, otherwise the wrong text of the previous box would be refused
        // first.
        newProduct(ScaleFamily::VELDRA);
        editor.type(c.box, c.text);
        // The notifier collects its messages, and the whole list is compared below.
        notifier.texts.clear();
        EXPECT_FALSE(rules->SaveRecord()) << c.box;
        EXPECT_EQ(notifier.texts, QStringList{LoadResString(c.message)}) << c.box;
        EXPECT_EQ(editor.focus, c.box);
        EXPECT_EQ(rows(), 0) << c.box;
    }
}

// What the window's loading does with a stored row: its options selected,
// then its rules applied while loading.
TEST_F(PluTest, LoadedPromotionSurvivesTheSaleUnitRule)
{
    struct Case
    {
        ScaleFamily family;
        // Options as the row holds them; members not named here keep the defaults of PluOptions.
        PluOptions stored;
        QList<int> selected;
        // An input that belongs to the promotion and must be usable after loading. It depends on
        // the family: tipoPromo 2 opens the percentage box on VELDRA but the second discount list
        // on ZT.
        Input open;
    } cases[] = {
        {ScaleFamily::KL, {.pesoConfezione = 0, .tipoPromo = 1, .tipoData1 = 3, .tipoData2 = 0},
         {Option::Active, Option::ByWeight, Option::PerKg, Option::PromoPrice, Option::PackingNone,
          Option::ExpiryDays},
         box(Box::PromoPrice2)},
        {ScaleFamily::VELDRA, {.pesoConfezione = 1, .pzKgPos = 1, .tipoPromo = 2, .tipoData1 = 2, .tipoData2 = 3},
         {Option::Packaged, Option::NegativePrice, Option::PromoDiscount, Option::PackingHour, Option::ExpiryNone},
         box(Box::DiscountPercent)},
        {ScaleFamily::ZT, {.fAttivo = 2, .tipoPromo = 2, .tipoData1 = 3, .tipoData2 = 3},
         {Option::NotActive, Option::PromoDiscount},
         list(List::Discount2)},
    };
    for (const Case &c : cases) {
        newProduct(c.family);
        storeAs(0);
        // Writes the stored options past the rules. Without a WHERE it changes other rows in the
        // table as well, which does no harm because each round reads just the row its own save has
        // written.
        run(QStringLiteral("UPDATE Plu SET \"Peso-Confezione\" = %1, PzKgPos = %2, TipoPromo = %3, fAttivo = %4")
                .arg(c.stored.pesoConfezione)
                .arg(c.stored.pzKgPos)
                .arg(c.stored.tipoPromo)
                .arg(c.stored.fAttivo));
        // The flag covers both the selections and applyLoaded, as in a real load. It has to be
        // down again before the save, which belongs to the user's work and not to the loading.
        editor.fLoading = true;
        for (const int o : PluRules::optionsOf(c.stored))
            rules->selectOption(o);
        // Comes after the options are selected, because the sale unit rule it applies must find
        // the promotion in place and leave it there.
        rules->applyLoaded(c.stored, 0);
        editor.fLoading = false;
        for (const int o : c.selected)
            EXPECT_TRUE(editor.option(o)) << "option " << o;
        EXPECT_TRUE(editor.isOpen(c.open)) << c.open.index;
        // Saving the untouched product must give back the promotion and state that were loaded; a
        // rule that had reset them would show here as a changed column.
        ASSERT_TRUE(rules->SaveRecord());
        EXPECT_EQ(column("TipoPromo", departmentOf(c.family), 1), QVariant(c.stored.tipoPromo));
        EXPECT_EQ(column("fAttivo", departmentOf(c.family), 1), QVariant(c.stored.fAttivo));
    }
}

// Once stored, a product is known by the code it was loaded with. Typing 77 neither renames row 1
// nor adds a row 77, while the quantity typed with it does reach row 1.
TEST_F(PluTest, RetypedCodeOfStoredProductIsIgnored)
{
    newProduct(ScaleFamily::KL);
    storeAs(0);
    editor.type(Box::Code, "77");
    editor.type(Box::Quantity, "3");
    ASSERT_TRUE(rules->SaveRecord());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column("Quantita", 5, 1), QVariant(3));
    EXPECT_EQ(editor.shown, 1);
}

TEST_F(PluTest, VeldraPercentDiscountStoredTimesHundred)
{
    newProduct(ScaleFamily::VELDRA);
    rules->selectOption(Option::PromoDiscount);
    editor.type(Box::DiscountPercent, "12,5");
    ASSERT_TRUE(rules->SaveRecord());
    // The percentage is kept as a whole number of hundredths: 12,5 times 100 gives 1250.
    EXPECT_EQ(column("Totale1", 6, 1).toDouble(), 1250);
    EXPECT_EQ(column("TipoPromo", 6, 1), QVariant(2));
    EXPECT_EQ(column("CodSconto1", 6, 1), QVariant(0));
    // No end was typed, so the promotion gets this far date with its time instead of an empty
    // column.
    EXPECT_EQ(column("PromoDataA", 6, 1), QVariant("2100-01-01 22:00:00"));

    showAsStored(1);
    // Ending the promotion clears its type and its end date but leaves the percentage in Totale1,
    // where a later discount can find it.
    rules->selectOption(Option::PromoNone);
    ASSERT_TRUE(rules->SaveRecord());
    EXPECT_EQ(column("Totale1", 6, 1).toDouble(), 1250);
    EXPECT_EQ(column("TipoPromo", 6, 1), QVariant(0));
    EXPECT_TRUE(column("PromoDataA", 6, 1).isNull());
}

// Both price boxes are filled on purpose, since they share the column PzPrimoPromo. With a
// promotion by period the period box wins, so 1234.5 is stored and the 9,99 is dropped.
TEST_F(PluTest, PromotionByPeriodStoresThePeriodPrice)
{
    newProduct(ScaleFamily::ZT);
    rules->selectOption(Option::PromoPeriod);
    editor.type(Box::PromoPrice1, "9,99");
    editor.type(Box::PeriodPrice, "1.234,50");
    // Entry 0 means no period, and the save accepts it.
    editor.setListValue(List::Period, "0 - nessuno");
    ASSERT_TRUE(rules->SaveRecord());
    EXPECT_EQ(column("PzPrimoPromo", 7, 1).toDouble(), 1234.5);
    EXPECT_EQ(column("TipoPromo", 7, 1), QVariant(5));
}

TEST_F(PluTest, SaleUnitDecidesFixedWeightAndTare)
{
    struct Case
    {
        ScaleFamily family;
        // KL stores the code of the fixed weight, the other two families store the weight itself,
        // hence the different columns.
        const char *fixedWeightColumn;
        // What is left in that column after the change to sale by weight: KL clears it to 0,
        // VELDRA and ZT keep 250.
        QVariant afterWeighed;
    } cases[] = {
        {ScaleFamily::KL, "CodPesoFix", 0},
        {ScaleFamily::VELDRA, "PesoFissoVal", 250},
        {ScaleFamily::ZT, "PesoFissoVal", 250},
    };
    // Code and value are both 250, so one expected number fits the family that stores the code and
    // those that store the weight.
    run(QStringLiteral("INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso) VALUES (250, 250)"));
    for (const Case &c : cases) {
        const int dep = departmentOf(c.family);
        newProduct(c.family);
        rules->selectOption(Option::Packaged);
        editor.type(Box::Quantity, "2");
        // Both the box and the list are filled, so the same steps serve the families that read
        // either one.
        editor.type(Box::FixedWeight, "250");
        editor.setListValue(List::FixedWeight, "250");
        ASSERT_TRUE(rules->SaveRecord());
        EXPECT_EQ(column(c.fixedWeightColumn, dep, 1), QVariant(250));
        EXPECT_EQ(column("Peso-Confezione", dep, 1), QVariant(1));

        showAsStored(0);
        rules->selectOption(Option::ByWeight);
        ASSERT_TRUE(rules->SaveRecord());
        EXPECT_EQ(column(c.fixedWeightColumn, dep, 1), c.afterWeighed);
        EXPECT_EQ(column("Peso-Confezione", dep, 1), QVariant(0));
        // The 2 typed for the packaged product does not survive: a weighed product goes back to
        // quantity 1.
        EXPECT_EQ(column("Quantita", dep, 1), QVariant(1));
        // A change of the sale unit concerns the whole record, so a mark for prices alone would
        // not be enough.
        EXPECT_EQ(column("fEdit", dep, 1), QVariant(1));
    }
}

TEST_F(PluTest, ZtTextIsWrappedPlainText)
{
    newProduct(ScaleFamily::ZT);
    editor.typeLine(0, "PROSCIUTTO COTTO");
    ASSERT_TRUE(rules->SaveRecord());
    // Each line of the stored text ends with a bar followed by Esc and <R>. The expected value
    // holds the typed line and then a second line made of one blank, with no RTF around them.
    const QString sep = QChar(0x1B) + QStringLiteral("<R>");
    EXPECT_EQ(column("DesPlu", 7, 1), QVariant(QStringLiteral("PROSCIUTTO COTTO|") + sep + " |" + sep));
}

// ----------------------------------------------------------------------------
// The value shown is the value stored is the value the scales receive

// A price, cost, margin or promotion price is rounded once, to the
// currency's decimals, whether its box was left (and shown rounded) or
// Applica came first; the box then shows what is stored.
TEST_F(PluTest, AmountsAreStoredAsTheirBoxesShowThem)
{
    struct Case
    {
        int box;
        const char *column;
        const char *typed;
        double stored;
        const char *shown;
    };
    // The first pass saves straight after typing, the second leaves the box first. Rounding in
    // both places must not add up to a different amount.
    for (const bool leftFirst : {false, true}) {
        // The amounts lie exactly halfway between two cents. As doubles, 2.675 and 1.005 are
        // slightly below that half, so rounding the binary value would give 2.67 and 1.00; the
        // expected 2.68 and 1.01 need the rounding to follow the decimal text.
        for (const Case &c : {Case{Box::Price, "PzUnita", "12,345", 12.35, "12,35"},
                              Case{Box::Price, "PzUnita", "2,675", 2.68, "2,68"},
                              Case{Box::Cost, "CostoIniziale", "1,005", 1.01, "1,01"},
                              Case{Box::Margin, "PcMargine", "22,555", 22.56, "22,56"}}) {
            // Without this the next product would get code 2, and the check for code 1 would read
            // the row of the previous case.
            run(QStringLiteral("DELETE FROM Plu"));
            newProduct(ScaleFamily::KL);
            editor.typeLine(0, "PANE");
            editor.type(c.box, QString::fromLatin1(c.typed));
            if (leftFirst) {
                rules->ValidateField(c.box);
                EXPECT_EQ(editor.boxText(c.box), QString::fromUtf8(c.shown)) << c.typed;
            }
            ASSERT_TRUE(rules->SaveRecord()) << notifier.texts.join(' ').toStdString();
            // Compared without tolerance: the column must hold the very double that the rounded
            // text stands for.
            EXPECT_EQ(column(QString::fromLatin1(c.column), 5, 1).toDouble(), c.stored) << c.typed << leftFirst;
        }
    }
}

// The scales' price field holds six digits: 9.999,99 in euro, 999.999 lire.
TEST_F(PluTest, APriceTheScalesCannotHoldIsRefusedWithItsOwnMessage)
{
    struct Case
    {
        const char *format;
        int factor;
        const char *typed;
        bool refused;
    };
    const QString euro = QStringLiteral("Errore: Prezzo troppo alto per la bilancia (al massimo 9.999,99 €)");
    const QString lire = QStringLiteral("Errore: Prezzo troppo alto per la bilancia (al massimo 999.999 lire)");
    // The limit applies to the amount in its smallest unit, 999999 at most: 9.999,99 times 100
    // just fits. 9999,995 is refused because it is rounded to 10.000,00 before the check. In lire
    // the factor is 1, so 999.999 fits and 1.000.000 does not.
    for (const Case &c : {Case{"###,###,##0.00", 100, "9.999,99", false}, Case{"###,###,##0.00", 100, "10.000", true},
                          Case{"###,###,##0.00", 100, "99999", true}, Case{"###,###,##0.00", 100, "9999,995", true},
                          Case{"###,###,##0", 1, "999.999", false}, Case{"###,###,##0", 1, "1.000.000", true}}) {
        // Format, factor and currency describe the same money and are changed together; the
        // message below depends on the currency.
        shared().gPriceFormat = QString::fromLatin1(c.format);
        shared().gPriceFactor = c.factor;
        shared().gValutaRif = c.factor == 1 ? CurrencyCode::Lire : CurrencyCode::Euro;
        for (const int box : {int(Box::Price), int(Box::PromoPrice1)}) {
            run(QStringLiteral("DELETE FROM Plu"));
            newProduct(ScaleFamily::KL);
            // The promotion price counts once its option is selected, so it is chosen before the
            // box is typed.
            if (box == Box::PromoPrice1)
                rules->selectOption(Option::PromoPrice);
            editor.typeLine(0, "PANE");
            editor.type(box, QString::fromLatin1(c.typed));
            notifier.texts.clear();
            EXPECT_EQ(rules->SaveRecord(), !c.refused) << c.typed;
            if (c.refused) {
                EXPECT_EQ(notifier.texts, QStringList{c.factor == 1 ? lire : euro}) << c.typed;
                EXPECT_EQ(editor.focus, box);
                EXPECT_EQ(rows(), 0);
            }
        }
    }
    shared().gPriceFactor = 0;
    shared().gValutaRif = CurrencyCode::Euro;
}

// A product reaches the scales by its text: Nuovo, Applica with nothing
// typed stores nothing.
TEST_F(PluTest, AProductWithoutDescriptionIsRefused)
{
    for (const ScaleFamily family : {ScaleFamily::KL, ScaleFamily::VELDRA, ScaleFamily::ZT}) {
        // A line of blanks counts as no description, just like an empty one.
        for (const char *text : {"", "   "}) {
            newProduct(family);
            // The line is set explicitly, since a product straight from newProduct can already be
            // saved.
            editor.typeLine(0, text);
            notifier.texts.clear();
            EXPECT_FALSE(rules->SaveRecord());
            EXPECT_EQ(notifier.texts, QStringList{LoadResString(7481)});
            EXPECT_EQ(rows(), 0);
            EXPECT_FALSE(editor.fSaving);
        }
    }
}

// The EAN box takes up to 14 digits and stores 13: the KL editor keeps the
// last ones after zeros in front, the ZT editor the first ones before zeros
// behind, also when Applica comes before the box is left.
TEST_F(PluTest, TheEanIsStoredPaddedAsItsFamilyPadsIt)
{
    struct Case
    {
        ScaleFamily family;
        const char *typed;
        const char *stored;  // nullptr: refused
    };
    // KL fills 800123 with seven zeros in front and drops the leading 1 of the 14 digits; ZT adds
    // the seven zeros behind and drops the final 4. Fifteen digits or more are refused instead of
    // being cut, and so is a blank between digits.
    for (const Case &c : {Case{ScaleFamily::KL, "800123", "0000000800123"},
                          Case{ScaleFamily::KL, "12345678901234", "2345678901234"},
                          Case{ScaleFamily::KL, "8001234567890", "8001234567890"},
                          Case{ScaleFamily::KL, "123456789012345", nullptr},
                          Case{ScaleFamily::KL, "123456789012345678", nullptr},
                          Case{ScaleFamily::KL, "200000 000041", nullptr},
                          Case{ScaleFamily::ZT, "800123", "8001230000000"},
                          Case{ScaleFamily::ZT, "12345678901234", "1234567890123"}}) {
        run(QStringLiteral("DELETE FROM Plu"));
        newProduct(c.family);
        editor.typeLine(0, "PANE");
        editor.type(Box::Ean, QString::fromLatin1(c.typed));
        notifier.texts.clear();
        // A case without a stored value expects the refusal, so one table serves both outcomes.
        EXPECT_EQ(rules->SaveRecord(), c.stored != nullptr) << c.typed;
        if (c.stored) {
            EXPECT_EQ(column("EAN", departmentOf(c.family), 1).toString(), QString::fromLatin1(c.stored)) << c.typed;
        } else {
            EXPECT_EQ(notifier.texts, QStringList{LoadResString(393)}) << c.typed;
        }
    }
}

// Control characters pasted into a text line or the article code are
// refused as the import refuses them, naming the box.
TEST_F(PluTest, ControlCharactersAreRefusedNamingTheBox)
{
    struct Case
    {
        int line;  // -1: the article box
        // A QString, because the text holds raw control characters.
        QString text;
        const char *message;
    };
    for (const Case &c :
         {Case{0, QStringLiteral("\x1b<FA>Riga\acon\x1b"), "Testo 1: il testo contiene il carattere di controllo (Esc, 0x1B)"},
          Case{1, QStringLiteral("Seconda\x01"), "Testo 2: il testo contiene un carattere di controllo non stampabile"},
          Case{-1, QStringLiteral("ART\a"), "Articolo: il testo contiene il carattere di controllo (campanello, 0x07)"}}) {
        newProduct(ScaleFamily::KL);
        if (c.line < 0) {
            editor.typeLine(0, "PANE");
            editor.type(Box::Article, c.text);
        } else {
            // The first line is filled when another one is under test, so the missing description
            // cannot be the reason for the refusal.
            if (c.line > 0)
                editor.typeLine(0, "PANE");
            editor.typeLine(c.line, c.text);
        }
        notifier.texts.clear();
        EXPECT_FALSE(rules->SaveRecord());
        // An ASSERT, because the next line reads the first message and would fail badly on an
        // empty list.
        ASSERT_EQ(notifier.texts.size(), 1);
        // Only the beginning is compared; the message may go on after the part that names the box
        // and the character.
        EXPECT_TRUE(notifier.texts[0].startsWith(QString::fromUtf8(c.message))) << notifier.texts[0].toStdString();
        EXPECT_EQ(rows(), 0);
    }
}

} // namespace
} // namespace ulvo::products::test
