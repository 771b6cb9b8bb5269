// The Preset carcasses: numbering without the model row, the save's checks
// and conversions (grams, the date of a period that is off), the font
// letters, the lists numbered per line; the editor, the model window and the
// dynamic-list window as a user drives them, with their prints.
#include "tests/ulvo95/reports/reportfixture.h"
#include "tests/ulvo95/widgets/archivefixture.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/traceability/frmcarcassaolmodel.h"
#include "ulvo95/traceability/frmcarcassaoltab.h"
#include "ulvo95/traceability/frmcarcassaonline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace ulvo;
using namespace ulvo::traceability;

namespace {

const char kModel[] = "INSERT INTO CarcassaOnLine (Id, NumCarcassa, LineaTesto1, LineaTesto3) "
                      "VALUES (999999, 'MODELLO', 'NATO IN', 'MACELLATO IN')";
// Entries 1 to 5 on line 1, one on line 2.
const char kLists[] = "INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto, DesTesto) VALUES "
                      "(1, 1, ' ITALIA'), (1, 2, ' FRANCIA'), (1, 3, ' SPAGNA'), (1, 4, ' POLONIA'), "
                      "(1, 5, ' IRLANDA'), (2, 1, ' MODENA')";

// Base of the tests in this file. The store tests use it directly, the window tests through
// derived fixtures.
class PresetTest : public test::EditorTest
{
protected:
    // A carcass that passes check(): a code in range, no font on any line and both limits off.
    // Tests then spoil one field at a time, so a refusal can only come from that field.
    PresetCarcass valid() const
    {
        PresetCarcass c;
        c.code = QStringLiteral("5");
        // The single blank is the stored letter for "no font", the same one
        // PresetFont::letterAt(15) gives.
        c.fonts.fill(QStringLiteral(" "));
        return c;
    }
    // Reads the table directly and not through the store, so a conversion error in save() cannot
    // be hidden by the opposite error in reading. The default id is the code set by valid().
    QVariant column(const char *name, int id = 5) const
    {
        return value(QStringLiteral("SELECT %1 FROM CarcassaOnLine WHERE Id = %2").arg(QLatin1String(name)).arg(id));
    }
    // The default condition "1" is true for every row, so the model is counted too when it is
    // present.
    int rows(const char *where = "1") const
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM CarcassaOnLine WHERE %1").arg(QLatin1String(where))).toInt();
    }
};

TEST_F(PresetTest, NewCodiceLeavesTheModelOut)
{
    PresetCarcassStore store(db());
    EXPECT_EQ(store.NewCodice(), 1);
    run(QLatin1String(kModel));
    // The model is the only row here. Taking the highest Id without leaving it out would propose
    // 1000000.
    EXPECT_EQ(store.NewCodice(), 1);
    EXPECT_EQ(store.defaults().code, QStringLiteral("1"));
    run(QStringLiteral("INSERT INTO CarcassaOnLine (Id) VALUES (99)"));
    EXPECT_EQ(store.NewCodice(), 100);
    PresetCarcass next = store.defaults();
    // Numbering goes one past the highest code even when that is out of range: after 99 it
    // proposes 100, and it is check() that refuses it.
    EXPECT_EQ(PresetCarcassStore::check(next), PresetCarcassStore::Refusal::Code);
}

TEST_F(PresetTest, CodeAndTextChecks)
{
    using R = PresetCarcassStore::Refusal;
    const struct
    {
        const char *code;
        // No value means that check() accepts the carcass.
        std::optional<R> refusal;
    } codes[] = {{"1", std::nullopt}, {"99", std::nullopt}, {"0", R::Code},  {"100", R::Code},
                 {"", R::Code},       {"abc", R::Code},     {"2,5", R::Code}, {"-1", R::Code}};
    for (const auto &c : codes) {
        PresetCarcass carcass = valid();
        carcass.code = QString::fromLatin1(c.code);
        EXPECT_EQ(PresetCarcassStore::check(carcass), c.refusal) << c.code;
    }
    // The bad text goes into the last line and the last extra text, so a check that stopped one
    // box short would be noticed.
    for (const char *bad : {"A|B", "RIGA\r\nDUE", "RIGA\nDUE"}) {
        PresetCarcass line = valid();
        line.lines[9] = QString::fromLatin1(bad);
        EXPECT_EQ(PresetCarcassStore::check(line), R::Texts) << bad;
        PresetCarcass extra = valid();
        extra.extras[4] = QString::fromLatin1(bad);
        EXPECT_EQ(PresetCarcassStore::check(extra), R::Texts) << bad;
        // The code is checked first.
        line.code = QStringLiteral("0");
        EXPECT_EQ(PresetCarcassStore::check(line), R::Code);
    }
    // The carcass number and the lines reach the scales: a character they
    // cannot show, or "|" in the number, is refused naming the field; the
    // extra texts stay in the database and only keep their "|" check.
    const struct
    {
        // Spoils one field of a valid carcass. A function is used because the field differs from
        // row to row.
        std::function<void(PresetCarcass &)> type;
        std::optional<R> refusal;
        // Expected from characterRefusal(), which speaks only for Refusal::Character. It stays
        // empty for an accepted carcass and also for a line break, which is reported as
        // Refusal::Texts.
        const char *message;
    } texts[] = {
        {[](PresetCarcass &c) { c.numCarcassa = QStringLiteral("IT|1"); }, R::Character,
         "Il carattere speciale < | > non è ammesso"},
        {[](PresetCarcass &c) { c.numCarcassa = QStringLiteral("IT 1\r\n2"); }, R::Texts, ""},
        {[](PresetCarcass &c) { c.numCarcassa = QStringLiteral("HU Győr 7"); }, R::Character,
         "Num. Carcassa: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
        {[](PresetCarcass &c) { c.lines[9] = QStringLiteral("Origine 漢"); }, R::Character,
         "Testo 10: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance"},
        {[](PresetCarcass &c) { c.extras[0] = QStringLiteral("Nota ő"); }, std::nullopt, ""},
        // A control character is kept out of every text, the extra ones too.
        {[](PresetCarcass &c) { c.extras[1] = QStringLiteral("Nota\a"); }, R::Character,
         "Extra testo 2: il testo contiene il carattere di controllo (campanello, 0x07), che non si può salvare né inviare alle "
         "bilance"},
        {[](PresetCarcass &c) { c.lines[2] = QStringLiteral("\x1b<FA>Riga"); }, R::Character,
         "Testo 3: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può salvare né inviare alle bilance"},
        {[](PresetCarcass &c) { c.numCarcassa = QStringLiteral("IT € 1"); }, std::nullopt, ""},
    };
    for (const auto &t : texts) {
        // Each row starts from a new valid carcass, so the changes do not add up.
        PresetCarcass typed = valid();
        t.type(typed);
        EXPECT_EQ(PresetCarcassStore::check(typed), t.refusal) << t.message;
        // The two functions have to agree: check() gives the reason and characterRefusal() the
        // words for it. A change to one alone would give a refusal without a message, or the
        // reverse.
        EXPECT_EQ(PresetCarcassStore::characterRefusal(typed), QString::fromUtf8(t.message));
    }
}

TEST_F(PresetTest, WeightAndPeriodAsStored)
{
    PresetCarcassStore store(db());
    PresetCarcass c = valid();
    c.aPeso = true;
    // Typed in kilograms with a decimal comma and stored in grams: 1,5 x 1000 = 1500. Reading back
    // gives three decimals, "1,500".
    c.weight = QStringLiteral("1,5");
    c.aPeriodo = true;
    c.date = QStringLiteral("1/2/2005");
    // An empty QVariant as the second argument asks for a new row. A number there, as in the later
    // save with 5, names the row to update.
    store.save(c, QVariant());
    EXPECT_EQ(column("PesoLimite").toDouble(), 1500.0);
    EXPECT_EQ(column("APeso").toInt(), 1);
    // Day first: "1/2/2005" is the first of February, stored with both parts padded to two digits.
    EXPECT_EQ(column("DataMacellazione").toString(), QStringLiteral("01/02/2005"));
    const std::vector<ArchiveRecord> stored = store.rows();
    ASSERT_EQ(stored.size(), 1u);
    const PresetCarcass back = PresetCarcassStore::fromRecord(&stored[0]);
    EXPECT_EQ(back.weight, QStringLiteral("1,500"));
    EXPECT_TRUE(back.aPeso);
    EXPECT_EQ(back.date, QStringLiteral("01/02/2005"));

    // Limits switched off: 0 grams and the date the scales take for none,
    // whatever the boxes held; the row keeps its number.
    c.code = QStringLiteral("77");
    c.aPeso = false;
    c.aPeriodo = false;
    // The code now says 77, but the key passed is 5. save() returns 5 and the table still holds
    // one row, so the typed code does not renumber a stored carcass.
    EXPECT_EQ(store.save(c, QVariant(5)), 5);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column("PesoLimite").toDouble(), 0.0);
    EXPECT_EQ(column("APeso").toInt(), 0);
    EXPECT_EQ(column("DataMacellazione").toString(), QStringLiteral("31/12/2010"));
    // The vector from rows() is a temporary that lives to the end of this statement. By then
    // fromRecord() has returned its own carcass, which is all that is used afterwards.
    const PresetCarcass off = PresetCarcassStore::fromRecord(&store.rows()[0]);
    EXPECT_EQ(off.weight, QString());
    EXPECT_EQ(off.date, QString());
}

TEST_F(PresetTest, WritesThatFail)
{
    PresetCarcassStore store(db());
    PresetCarcass c = valid();
    c.aPeso = true;
    // The limit is on but the weight is empty. save() throws before writing, and the count of 0
    // further down confirms this for all three bad values.
    EXPECT_THROW(store.save(c, QVariant()), std::invalid_argument);
    c.weight = QStringLiteral("abc");
    EXPECT_THROW(store.save(c, QVariant()), std::invalid_argument);
    c.aPeso = false;
    c.aPeriodo = true;
    c.date = QStringLiteral("31/02/2005");
    EXPECT_THROW(store.save(c, QVariant()), std::invalid_argument);
    EXPECT_EQ(rows(), 0);
    c.aPeriodo = false;
    store.save(c, QVariant());
    // The same carcass is saved as new a second time. Its fields are valid, so the refusal comes
    // as a DbError for the number already taken and not as invalid_argument.
    EXPECT_THROW(store.save(c, QVariant()), DbError);
    // The model's number is no carcass's.
    run(QLatin1String(kModel));
    c.code = QStringLiteral("999999");
    // save() itself does not apply the range of check(). What stops 999999 here is that the
    // model's row already has this number, hence DbError.
    EXPECT_THROW(store.save(c, QVariant()), DbError);
    EXPECT_EQ(rows(), 2);
}

TEST_F(PresetTest, FontLetters)
{
    const struct
    {
        const char *letter;
        int index;
    } fonts[] = {{"Z", 15}, {" ", 15}, {"", 15}, {"J", 15}, {"b", 15}, {"AB", 15},
                 {"1", 16}, {"8", 23},  {"A", 24}, {"B", 25}, {"L", 33}, {"V", 43}};
    for (const auto &f : fonts)
        EXPECT_EQ(PresetFont::FontIndexOf(QString::fromLatin1(f.letter)), f.index) << f.letter;
    EXPECT_EQ(PresetFont::letterAt(15), QStringLiteral(" "));
    EXPECT_EQ(PresetFont::letterAt(16), QStringLiteral("1"));
    EXPECT_EQ(PresetFont::letterAt(32), QStringLiteral("I"));
    EXPECT_EQ(PresetFont::letterAt(33), QStringLiteral("L"));
    // Stepping stops at both ends and does not wrap round: down from 15 stays 15, up from 43 stays
    // 43.
    EXPECT_EQ(PresetFont::step(15, false), 15);
    EXPECT_EQ(PresetFont::step(43, true), 43);
    EXPECT_EQ(PresetFont::step(25, true), 26);
}

TEST_F(PresetTest, DatesAndWeightsOfTheBoxes)
{
    EXPECT_EQ(normalizedDate(QStringLiteral("1/2/2005")), QStringLiteral("01/02/2005"));
    // An empty date is accepted and stays empty, while an impossible one gives no value. Callers
    // have to tell these two results apart.
    EXPECT_EQ(normalizedDate(QString()), QString());
    EXPECT_EQ(normalizedDate(QStringLiteral("31/2/2005")), std::nullopt);
    EXPECT_EQ(normalizedDate(QStringLiteral("2005-02-01")), std::nullopt);
    EXPECT_EQ(weightGrams(QStringLiteral("1,5")), 1500.0);
    EXPECT_EQ(weightGrams(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(weightText(1500), QStringLiteral("1,500"));
    // Zero grams are written out here. The empty box for a limit that is off is decided in
    // fromRecord(), not in this function.
    EXPECT_EQ(weightText(0), QStringLiteral("0,000"));
}

TEST_F(PresetTest, ListsAreNumberedPerLine)
{
    run(QLatin1String(kLists));
    PresetListStore store(db(), 1);
    EXPECT_EQ(store.NewCodice(), 6);
    store.setLine(2);
    EXPECT_EQ(store.NewCodice(), 2);
    store.setLine(3);
    EXPECT_EQ(store.NewCodice(), 1);
    run(QStringLiteral("INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto) VALUES (3, 999998)"));
    EXPECT_EQ(store.NewCodice(), 999999);
    run(QStringLiteral("INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto) VALUES (3, 999999)"));
    // 999999 is the highest code a line can hold. Once it is used there is no next number, and the
    // result is empty rather than out of range.
    EXPECT_EQ(store.NewCodice(), std::nullopt);
    store.setLine(1);
    ASSERT_EQ(store.entries().size(), 5u);
    // The leading blank belongs to the stored text and must survive reading.
    EXPECT_EQ(store.entries()[1].text, QStringLiteral(" FRANCIA"));
}

TEST_F(PresetTest, TheModelIsMadeOnceAndCancellaApplicaEmptiesIt)
{
    // The first opening finds no model and makes it, the second must find that one. Both show 1/1,
    // so the count of rows after the loop is what proves that no second model was tried.
    for (int opening = 0; opening < 2; ++opening) {
        frmCarcassaOLModel w(db());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.setNotifier(&notifier);
        EXPECT_EQ(w.Data1->text(), QStringLiteral("Modello Carcassa Preset :1/1"));
        EXPECT_FALSE(w.cmdUpdate->isEnabled());
    }
    EXPECT_EQ(rows("Id = 999999"), 1);

    frmCarcassaOLModel w(db());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setNotifier(&notifier);
    EXPECT_EQ(w.cmdAdd->text(), QStringLiteral("Canc&ella"));
    QTest::keyClicks(w.txtLines[0], QStringLiteral("NATO IN"));
    QTest::keyClicks(w.txtLines[9], QStringLiteral("A|B"));
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Il ritorno a capo ed il carattere <|> non sono consentiti"));
    EXPECT_EQ(notifier.seen[0].title, text(65523));
    EXPECT_TRUE(column("LineaTesto1", 999999).isNull());

    w.txtLines[9]->clear();
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(column("LineaTesto1", 999999).toString(), QStringLiteral("NATO IN"));
    EXPECT_FALSE(w.cmdUpdate->isEnabled());
    // A store built afresh reads the model from the table, so this shows that a new carcass will
    // start with the saved line.
    EXPECT_EQ(PresetCarcassStore(db()).defaults().lines[0], QStringLiteral("NATO IN"));

    // In this window cmdAdd empties the boxes and adds no row. The table is untouched until
    // cmdUpdate, which is why cmdAnnulla can bring the text back.
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w.txtLines[0]->text(), QString());
    QTest::mouseClick(w.cmdAnnulla, Qt::LeftButton);
    EXPECT_EQ(w.txtLines[0]->text(), QStringLiteral("NATO IN"));
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    for (int n = 1; n <= kPresetLines; ++n)
        EXPECT_EQ(value(QStringLiteral("SELECT LineaTesto%1 FROM CarcassaOnLine WHERE Id = 999999").arg(n)),
                  QVariant(QString()))
            << n;
    // Emptying the model clears its lines but keeps its row.
    EXPECT_EQ(rows(), 1);
}

class PresetWindowTest : public PresetTest
{
protected:
    std::unique_ptr<frmCarcassaOnLine> open() { return openEditor<frmCarcassaOnLine>(); }
};

TEST_F(PresetWindowTest, AnEmptyTable)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Carcassa Preset"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Carcassa Preset :0/0"));
    // With no carcass the window shows code 0. The delete refuses that code with a message before
    // it asks anything.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->txtPeso->isEnabled());
    EXPECT_FALSE(w->txtData->isEnabled());
    EXPECT_EQ(w->SSTab1->tabText(1), QStringLiteral("Estensione"));
    EXPECT_EQ(w->SSTab1->tabText(2), QStringLiteral("Riepilogo"));
    // No carcass to delete.
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Il codice del messaggio non rispetta i vincoli previsti"));
    EXPECT_TRUE(notifier.asked.empty());
}

TEST_F(PresetWindowTest, ANewCarcassWithFontsEntriesAndLimits)
{
    // The model and the lists are stored before the window opens, so that it has them when it
    // fills its boxes and combos.
    run(QLatin1String(kModel));
    run(QLatin1String(kLists));
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // The model is in the table, but the new carcass still gets number 1 and takes only the
    // model's texts.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtLines[0]->text(), QStringLiteral("NATO IN"));
    EXPECT_EQ(w->txtLines[2]->text(), QStringLiteral("MACELLATO IN"));
    EXPECT_EQ(w->txtFont[0]->text(), QStringLiteral(" "));
    EXPECT_FALSE(w->chkPeso->isChecked());
    // The list of line 1 offers no entry and its five.
    ASSERT_EQ(w->cmbListaDinamica[0]->count(), 6);
    EXPECT_EQ(w->cmbListaDinamica[1]->count(), 2);

    type(w->txtFields[1], QStringLiteral("IT001"));
    // In each pair of font buttons, index 0 steps up and index 1 steps down.
    QTest::mouseClick(w->UpDwFont[0][1], Qt::LeftButton);   // down at no font: unchanged
    EXPECT_EQ(w->txtFont[0]->text(), QStringLiteral(" "));
    // Ten steps up from index 15 lead to 25, which is the letter B.
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(w->UpDwFont[0][0], Qt::LeftButton);
    EXPECT_EQ(w->txtFont[0]->text(), QStringLiteral("B"));
    w->cmbListaDinamica[0]->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // The test emits it so that the window reacts as to a real choice.
    emit w->cmbListaDinamica[0]->activated(2);
    w->chkPeso->click();
    EXPECT_TRUE(w->txtPeso->isEnabled());
    type(w->txtPeso, QStringLiteral("abc"));
    // leaveWeight() is called directly, so the test does not depend on moving the focus. It
    // returns false for text that is no number and turns an empty box into "0,000".
    EXPECT_FALSE(w->leaveWeight());
    type(w->txtPeso, QString());
    EXPECT_TRUE(w->leaveWeight());
    EXPECT_EQ(w->txtPeso->text(), QStringLiteral("0,000"));
    type(w->txtPeso, QStringLiteral("1,5"));
    w->chkPeriodo->click();
    type(w->txtData, QStringLiteral("1/2/2005"));
    EXPECT_TRUE(w->leaveDate());
    EXPECT_EQ(w->txtData->text(), QStringLiteral("01/02/2005"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();

    EXPECT_EQ(column("NumCarcassa", 1).toString(), QStringLiteral("IT001"));
    EXPECT_EQ(column("FontLineaTesto1", 1).toString(), QStringLiteral("B"));
    EXPECT_EQ(column("FontLineaTesto2", 1).toString(), QStringLiteral(" "));
    EXPECT_EQ(column("CodTestoLinea1", 1).toInt(), 2);
    EXPECT_EQ(column("CodTestoLinea2", 1).toInt(), 0);
    EXPECT_EQ(column("PesoLimite", 1).toDouble(), 1500.0);
    EXPECT_EQ(column("DataMacellazione", 1).toString(), QStringLiteral("01/02/2005"));
    // Shown as 1/1 although the table also holds the model, which the window leaves out.
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Carcassa Preset :1/1"));
    EXPECT_EQ(w->txtPeso->text(), QStringLiteral("1,500"));
    EXPECT_EQ(w->cmbListaDinamica[0]->currentText(), QStringLiteral(" FRANCIA"));
    // fontIndex() counts the lines from 1, while the arrays of boxes and buttons count from 0.
    // Both name the first line here.
    EXPECT_EQ(w->fontIndex(1), 25);
    QTest::mouseClick(w->UpDwFont[0][0], Qt::LeftButton);
    EXPECT_EQ(w->txtFont[0]->text(), QStringLiteral("C"));
    EXPECT_TRUE(w->cmdUpdate->isEnabled());

    // Clearing "A peso" empties and locks its box; ticked again it is empty.
    w->chkPeso->click();
    EXPECT_EQ(w->txtPeso->text(), QString());
    EXPECT_FALSE(w->txtPeso->isEnabled());
    w->chkPeso->click();
    EXPECT_EQ(w->txtPeso->text(), QString());
    // Applied with the weight empty: the format message, nothing written.
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    // The checkbox is on and the box empty, so the store throws invalid_argument. The window shows
    // it with the same untitled text as a database refusal.
    EXPECT_EQ(notifier.seen[0].text, text(65521));
    EXPECT_EQ(notifier.seen[0].title, QString());
    EXPECT_EQ(column("PesoLimite", 1).toDouble(), 1500.0);
    // The font was changed to C before this save. It is still B in the table, so the refused
    // weight kept the whole row from being written.
    EXPECT_EQ(column("FontLineaTesto1", 1).toString(), QStringLiteral("B"));
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    EXPECT_EQ(w->txtFont[0]->text(), QStringLiteral("B"));
    EXPECT_EQ(w->txtPeso->text(), QStringLiteral("1,500"));
}

TEST_F(PresetWindowTest, TheSavesRefusals)
{
    // Occupies number 3 for the last case. It is also the only row, so a count of 1 after each
    // refusal means that nothing was added.
    run(QStringLiteral("INSERT INTO CarcassaOnLine (Id, NumCarcassa) VALUES (3, 'IT003')"));
    const struct
    {
        const char *code;
        const char *line;
        const char *message;
        // Refusals by the window's checks carry a title. The one for a number already taken, which
        // comes from the database, does not.
        bool titled;
    } cases[] = {
        {"0", "", "Il codice della carcassa Preset non rispetta i vincoli previsti", true},
        {"abc", "", "Il codice della carcassa Preset non rispetta i vincoli previsti", true},
        {"4", "A|B", "Il ritorno a capo ed il carattere <|> non sono consentiti", true},
        {"3", "DOPPIO", "Non è possibile salvare i dati con questo formato", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        notifier.seen.clear();
        // A window for each case, so that a refused carcass still pending in one cannot influence
        // the next.
        auto w = open();
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        type(w->txtFields[0], QString::fromLatin1(c.code));
        type(w->txtLines[4], QString::fromLatin1(c.line));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(notifier.seen.size(), 1u);
        EXPECT_EQ(notifier.seen[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(notifier.seen[0].title, c.titled ? text(65523) : QString());
        EXPECT_EQ(rows(), 1);
        EXPECT_TRUE(w->isNew());
        EXPECT_EQ(w->txtLines[4]->text(), QString::fromLatin1(c.line));
    }
}

// "A periodo" needs a day the scales can take: one that does not exist,
// one written year first, or none at all is refused when applied, in
// Italian, and nothing is written.
TEST_F(PresetWindowTest, AnImpossibleSlaughterDateIsRefused)
{
    for (const char *date : {"31/02/2026", "2026-12-01", "   ", ""}) {
        SCOPED_TRACE(date);
        notifier.seen.clear();
        auto w = open();
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        type(w->txtFields[0], QStringLiteral("5"));
        // Ticking the box comes before typing, because the date box is locked while the limit is
        // off.
        w->chkPeriodo->click();
        type(w->txtData, QString::fromLatin1(date));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(notifier.seen.size(), 1u);
        EXPECT_EQ(notifier.seen[0].text, QStringLiteral("La data di macellazione non è valida: scrivere una data "
                                                        "esistente, come 31/12/2026 (gg/mm/aaaa)"));
        EXPECT_EQ(notifier.seen[0].title, text(65523));
        EXPECT_EQ(rows(), 0);
        EXPECT_TRUE(w->isNew());
    }
}

// A control character in a line or an extra text is refused as the import
// refuses it, naming the box.
TEST_F(PresetWindowTest, AControlCharacterIsRefusedNamingTheBox)
{
    struct Case
    {
        // Chooses the box that receives the text: the second extra text when true, the third line
        // when false. The numbers in the messages count from 1.
        bool extra;
        const char *message;
    };
    for (const Case &c : {Case{false, "Testo 3: il testo contiene il carattere di controllo (campanello, 0x07)"},
                          Case{true, "Extra testo 2: il testo contiene il carattere di controllo (campanello, 0x07)"}}) {
        notifier.seen.clear();
        auto w = open();
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        type(w->txtFields[0], QStringLiteral("5"));
        (c.extra ? w->txtExtras[1] : w->txtLines[2])->setText(QStringLiteral("Lotto\a"));
        // setText() is a change made by the program and emits no textEdited(), so the window is
        // told of it explicitly and cmdUpdate can be used.
        w->MarkChanged();
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(notifier.seen.size(), 1u);
        // Only the start of the message is compared: the box and the character. The rest of the
        // sentence is fixed in CodeAndTextChecks.
        EXPECT_TRUE(notifier.seen[0].text.startsWith(QString::fromUtf8(c.message))) << notifier.seen[0].text.toStdString();
        EXPECT_EQ(rows(), 0);
    }
}

TEST_F(PresetWindowTest, TreeDeleteAndPrint)
{
    shared().gDesNegozio = QStringLiteral("Negozio");
    // Two rows with edge values: carcass 7 has no number at all and a font letter that stands for
    // no font. The model added next must not appear in the counts or in the tree.
    run(QStringLiteral("INSERT INTO CarcassaOnLine (Id, NumCarcassa, LineaTesto1, FontLineaTesto1) VALUES "
                       "(3, 'IT003', 'NATO IN ITALIA', 'B'), (7, NULL, 'SENZA NUMERO', 'Z')"));
    run(QLatin1String(kModel));
    auto w = open();
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Carcassa Preset :1/2"));
    EXPECT_EQ(w->fontIndex(1), 25);
    QTest::mouseClick(w->Data1Arrows[3], Qt::LeftButton);
    // A stored "Z" shows as it is and reads as no font.
    EXPECT_EQ(w->txtFont[0]->text(), QStringLiteral("Z"));
    EXPECT_EQ(w->fontIndex(1), 15);

    w->SSTab1->setCurrentIndex(2);
    QTreeWidgetItem *group = w->TreeView1->topLevelItem(0)->child(0);
    EXPECT_EQ(group->text(0), QStringLiteral("Carcassa Preset"));
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("3 -  IT003"));
    // A missing number leaves the label with just the code and the separator.
    EXPECT_EQ(group->child(1)->text(0), QStringLiteral("7 -  "));
    EXPECT_EQ(w->TreeView1->currentItem(), group->child(1));
    w->TreeView1->setCurrentItem(group->child(0));
    // Leaving the summary for either of the other tabs takes the window to the chosen node. Here
    // it goes to the extension tab, and the first carcass is shown.
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("3"));

    w->Stampa(1);
    EXPECT_TRUE(notifier.seen.empty());
    const QString pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Tabella codici carcassa Preset alla data del ") +
                             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
        << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("IT003"))) << pdf.toStdString();

    notifier.answers.push_back(Notifier::Answer::Yes);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.asked.size(), 1u);
    EXPECT_EQ(notifier.asked[0].text,
              QStringLiteral("L'operazione eliminerà il messaggio dall'archivio. Sei sicuro di voler continuare?"));
    EXPECT_EQ(rows("Id = 3"), 0);
    EXPECT_EQ(rows("Id = 999999"), 1);
    // After the delete the remaining carcass is shown. The model, also still in the table, does
    // not count as one.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("7"));
}

class PresetListTest : public PresetTest
{
protected:
    void SetUp() override
    {
        PresetTest::SetUp();
        run(QLatin1String(kModel));
        run(QLatin1String(kLists));
    }
    std::unique_ptr<frmCarcassaOLTab> open() { return openEditor<frmCarcassaOLTab>(); }
    // Counts in the table for any line, so a test can show that a change on one line left the
    // others alone.
    int entries(int line) const
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM CarcassaOnLineTab WHERE NumRiga = %1").arg(line)).toInt();
    }
};

TEST_F(PresetListTest, LinesTheirModelTextAndCodes)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Carcassa Preset: definizione liste dinamiche"));
    ASSERT_EQ(w->cmbRigaTesto->count(), 10);
    EXPECT_EQ(w->cmbRigaTesto->itemText(2), QStringLiteral("Lista per Riga Testo 3"));
    EXPECT_EQ(w->txtModel->text(), QStringLiteral("NATO IN"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Lista per Riga Testo 1:1/5"));
    EXPECT_EQ(w->NewCodice(), 6);

    w->chooseLine(2);
    EXPECT_EQ(w->txtModel->text(), QString());
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Lista per Riga Testo 2:1/1"));
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("2"));
    type(w->txtFields[1], QStringLiteral(" CARPI"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(entries(2), 2);
    EXPECT_EQ(entries(1), 5);

    // A code the line already has; then one another line has.
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    type(w->txtFields[0], QStringLiteral("1"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, text(65521));
    type(w->txtFields[0], QStringLiteral("4"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(entries(2), 3);

    // Codes run from 1 to 999999, so 1000000 is the first one refused at the upper end.
    const struct
    {
        const char *code;
        const char *text;
        const char *message;
    } refused[] = {
        {"0", "X", "Il codice non rispetta i vincoli previsti"},
        {"1000000", "X", "Il codice non rispetta i vincoli previsti"},
        {"2,5", "X", "Il codice non rispetta i vincoli previsti"},
        {"9", "A|B", "Il carattere speciale < | > non è ammesso"},
    };
    for (const auto &r : refused) {
        notifier.seen.clear();
        // The entry refused just before is still open here. cmdAdd starts over from it, and the
        // code and the text are then typed anew.
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        type(w->txtFields[0], QString::fromLatin1(r.code));
        type(w->txtFields[1], QString::fromLatin1(r.text));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(notifier.seen.size(), 1u) << r.code;
        EXPECT_EQ(notifier.seen[0].text, QString::fromUtf8(r.message));
        EXPECT_EQ(notifier.seen[0].title, text(65523));
    }
    // The three entries are the stored one and the two saved above. None of the refused ones was
    // written.
    EXPECT_EQ(entries(2), 3);
}

TEST_F(PresetListTest, AnEntryInUseStaysAndTheTreeFollowsTheLine)
{
    shared().gDesNegozio = QStringLiteral("Negozio");
    run(QStringLiteral("INSERT INTO CarcassaOnLine (Id, CodTestoLinea1) VALUES (1, 1)"));
    auto w = open();
    // Both deletes are confirmed. The first is still refused, so the refusal comes after the
    // question and not in place of it.
    notifier.answers = {Notifier::Answer::Yes, Notifier::Answer::Yes};
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Non è stato possibile eliminare il testo per le regole di integrità"));
    EXPECT_EQ(entries(1), 5);
    // Moves off the entry in use, so the second delete can succeed and leaves four of the five.
    QTest::mouseClick(w->Data1Arrows[2], Qt::LeftButton);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(entries(1), 4);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));

    w->SSTab1->setCurrentIndex(1);
    QTreeWidgetItem *group = w->TreeView1->topLevelItem(0)->child(0);
    EXPECT_EQ(group->text(0), QStringLiteral("Lista per Riga Testo 1"));
    ASSERT_EQ(group->childCount(), 4);
    // Two of the blanks belong to the separator and the third is the leading blank of the stored
    // text.
    EXPECT_EQ(group->child(3)->text(0), QStringLiteral("5 -   IRLANDA"));
    w->TreeView1->setCurrentItem(group->child(3));
    // A line chosen on the summary: the node's row is past the new list, the first entry stays.
    w->chooseLine(2);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral(" MODENA"));
}

TEST_F(PresetListTest, ThePrintCoversEveryLine)
{
    auto w = open();
    w->chooseLine(2);
    w->Stampa(1);
    EXPECT_TRUE(notifier.seen.empty());
    const QString pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Carcassa Preset: tabella delle liste dinamiche al ") +
                             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
        << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("IRLANDA")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("MODENA")));
}

} // namespace
