// The merchandise group, advertising message and operator editors: what each
// adds to the template (the group's amount in the price format, the
// message's box of several lines and its checks, the operator's lists,
// options and PIN), and the find of the group and operator editors.
#include "tests/ulvo95/widgets/archivefixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "dbaccess/database.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/find/frmtrova.h"
#include "ulvo95/tables/tableeditors.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace ulvo;
using namespace ulvo::find;
using namespace ulvo::tables;

namespace {

// A message code out of its range is refused naming the range.
const QString kMessageCodeRefusal =
    QStringLiteral("Il codice del messaggio pubblicitario non rispetta i vincoli previsti: deve essere un numero da 1 a 9");

// Fixture that pins the shared price format for the length of a test, so amounts read the same
// whatever format was set before. OperatorTest builds on it, and its helpers expect the editors to
// report to the fixture's notifier.
class TableRulesTest : public test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The format is shared state: it is saved after the base set-up and before the change, so
        // that TearDown can put back exactly what the base left.
        m_priceFormat = shared().gPriceFormat;
        shared().gPriceFormat = QStringLiteral("###,###,##0.00");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the format goes back before the base class takes
        // its own state down.
        shared().gPriceFormat = m_priceFormat;
        EditorTest::TearDown();
    }

    // The message the notifier saw last, and forgets the others.
    QString lastSeen()
    {
        // Copied before the clear, which destroys the stored message. With nothing seen the result
        // is an empty string, so a test expecting a message fails on the comparison. Where a title
        // is checked too, it must be read first, because this call empties the list.
        const QString last = notifier.seen.empty() ? QString() : notifier.seen.back().text;
        notifier.seen.clear();
        return last;
    }
    // Node of a row in the tree, counted from zero with the code-0 row included: row 1 is the
    // first row a test adds. Returns nullptr when the group node or the row is not there. The tree
    // page stays in front afterwards.
    static QTreeWidgetItem *rowNode(ArchiveForm &w, int row)
    {
        w.SSTab1->setCurrentIndex(1);
        QTreeWidgetItem *group = w.TreeView1->topLevelItem(0)->child(0);
        return group && row < group->childCount() ? group->child(row) : nullptr;
    }

private:
    QString m_priceFormat;
};

// ---- Merchandise groups ------------------------------------------------------

struct HaloCase
{
    const char *name;
    // Set before the editor opens; it decides the decimals shown, as in "1.234,50" against
    // "1.500".
    const char *format;  // the options' price format
    const char *typed;
    // What the HALO column must hold, as a plain number without the format's separators.
    double stored;
    const char *shown;
};

TEST_F(TableRulesTest, GroupAmountIsReadAndShownInThePriceFormat)
{
    // The point groups thousands and the comma starts the decimals, both in what is typed and in
    // what is shown. So "1.500" is fifteen hundred, not one and a half, and "1234,5" is accepted
    // without its point and comes back as "1.234,50".
    const HaloCase cases[] = {
        {"Euro", "###,###,##0.00", "1.234,56", 1234.56, "1.234,56"},
        {"EuroWithoutThousands", "###,###,##0.00", "1234,5", 1234.5, "1.234,50"},
        {"Zero", "###,###,##0.00", "0", 0, "0,00"},
        {"Lire", "###,###,##0", "1.500", 1500, "1.500"},
    };
    for (const HaloCase &c : cases) {
        SCOPED_TRACE(c.name);
        shared().gPriceFormat = QString::fromLatin1(c.format);
        // The code-0 row stays, so in each round Nuovo proposes code 1 and the saved row is the
        // second of two.
        run(QStringLiteral("DELETE FROM GruppoMerc WHERE CodGruppoMerc > 0"));
        auto w = openEditor<frmGruppoMerc>();
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        // A new row starts with a bare "0"; the price format reaches the box when the row is
        // applied, as the "Zero" case shows with "0,00".
        EXPECT_EQ(w->txtFields[2]->text(), QStringLiteral("0"));
        type(w->txtFields[1], QStringLiteral("Verdure"));
        type(w->txtFields[2], QString::fromLatin1(c.typed));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        // The text after << is evaluated when the assertion fails, so lastSeen() does not empty
        // the notifier on a normal pass.
        ASSERT_TRUE(notifier.seen.empty()) << lastSeen().toStdString();
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT HALO FROM GruppoMerc WHERE CodGruppoMerc = 1")).toDouble(),
                         c.stored);
        EXPECT_EQ(w->txtFields[2]->text(), QString::fromLatin1(c.shown));
        // The navigator counts from one, while rowNode() and moveTo() count from zero: the same
        // row is "2/2" here and row 1 below.
        EXPECT_EQ(w->Data1->text(), QStringLiteral("Gruppo Merceologico: 2/2"));
        QTreeWidgetItem *node = rowNode(*w, 1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(0), QStringLiteral("1 - Verdure"));
        // Saving also moves the tree's selection to the new node, so the tree and the boxes show
        // the same row.
        EXPECT_EQ(w->TreeView1->currentItem(), node);
    }
}

TEST_F(TableRulesTest, GroupChecksOnlyTheDescriptionForTheBar)
{
    auto w = openEditor<frmGruppoMerc>();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // The code box takes two characters.
    type(w->txtFields[0], QStringLiteral("123"));
    // The third digit is dropped by the box, which leaves 12, a valid code. The refusals that
    // follow therefore come from the other boxes.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("12"));
    type(w->txtFields[1], QStringLiteral("Carni | pesce"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), text(65526));
    // A bar in the amount is no number: the format message, untitled.
    type(w->txtFields[1], QStringLiteral("Carni"));
    type(w->txtFields[2], QStringLiteral("1|2"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    // Read before lastSeen(), which clears the list that holds it.
    EXPECT_EQ(notifier.seen[0].title, QString());
    EXPECT_EQ(lastSeen(), text(65521));
    // A character the scales cannot show is named.
    type(w->txtFields[2], QStringLiteral("1"));
    // Put in whole instead of key by key, as these letters lie outside ASCII. The "â" passes and
    // the "ș" is the one named, so an accent alone is not a reason to refuse.
    w->txtFields[1]->setText(QStringLiteral("Pâine ș"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), QStringLiteral("Descrizione: il carattere \"ș\" (U+0219) non può essere mostrato dalle bilance"));
    // The one row left is the code-0 row: none of the three refusals wrote anything.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GruppoMerc")).toInt(), 1);
}

// ---- Advertising messages ----------------------------------------------------

TEST_F(TableRulesTest, MessageBoxTakesAtMost128CharactersAndSavesThemAll)
{
    auto w = openEditor<frmMesPubblicita>();
    // The box of several lines stands in for the second text field and carries its object name, so
    // a lookup by that name finds a QPlainTextEdit here.
    EXPECT_EQ(w->txtText->objectName(), QStringLiteral("txtFields(1)"));
    EXPECT_EQ(w->txtText->font().families().value(0), QStringLiteral("Courier New"));
    EXPECT_TRUE(w->txtText->font().fixedPitch());
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
    // The phrase has 18 characters; eight times makes 144, cut to 128. The cut falls after "Of",
    // so the text ends in a letter and a trimmed trailing space could not hide a lost character.
    const QString full = QString(QStringLiteral("Offerta speciale! ")).repeated(8).left(128);
    // 131 keys are sent, and the last three must leave the full text as it is.
    QTest::keyClicks(w->txtText, full + QStringLiteral("xyz"));
    EXPECT_EQ(w->txtText->toPlainText(), full);
    // Enter in a full box adds nothing either.
    QTest::keyClick(w->txtText, Qt::Key_Return);
    EXPECT_EQ(w->txtText->toPlainText(), full);
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_TRUE(notifier.seen.empty()) << lastSeen().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT DesMesPub FROM MesPubblicita WHERE CodMesPub = 1")).toString(), full);
    EXPECT_EQ(w->txtText->toPlainText(), full);
    EXPECT_FALSE(w->cmdUpdate->isEnabled());

    // A paste takes what still fits in place of the selection.
    QTextCursor cursor = w->txtText->textCursor();
    // Selecting the first five characters, "Offer", frees five places in the full box. Of the 16
    // characters on the clipboard just "Scont" goes in, and the length stays 128.
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    w->txtText->setTextCursor(cursor);
    QApplication::clipboard()->setText(QStringLiteral("Sconti per tutti"));
    w->txtText->paste();
    EXPECT_EQ(w->txtText->toPlainText(), QStringLiteral("Scont") + full.mid(5));
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
}

// BEL, ESC and SOH pasted into a message are refused as the import refuses
// them: ESC<R> is the scales' own row separator.
TEST_F(TableRulesTest, APastedControlCharacterIsRefused)
{
    run(QStringLiteral("INSERT INTO MesPubblicita (CodMesPub, DesMesPub) VALUES (1, 'Offerta del giorno')"));
    auto w = openEditor<frmMesPubblicita>();
    w->moveTo(1);
    // Holds two ESC, one BEL and one SOH. The ESC comes first and is the one the message names. A
    // hex escape runs on over any hex digit after it, so a letter from a to f must not directly
    // follow \x1b or \x01 here.
    QApplication::clipboard()->setText(QStringLiteral("\x1b<FA>Riga\acon\x1b<R>controllo\x01"));
    w->txtText->selectAll();
    w->txtText->paste();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), QStringLiteral("Descrizione: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può "
                                         "salvare né inviare alle bilance"));
    // The refused text stays out of the table: the row still holds what was inserted.
    EXPECT_EQ(value(QStringLiteral("SELECT DesMesPub FROM MesPubblicita WHERE CodMesPub = 1")).toString(),
              QStringLiteral("Offerta del giorno"));
}

// Faults are piled up in one row, from the last one checked to the first, so each new message
// proves that its check runs before the earlier ones.
TEST_F(TableRulesTest, MessageChecksInOrderCodeBarLineBreak)
{
    run(QStringLiteral("INSERT INTO MesPubblicita (CodMesPub, DesMesPub) VALUES (1, 'Offerta del giorno')"));
    auto w = openEditor<frmMesPubblicita>();
    w->moveTo(1);
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Messaggi pubblicitari:2/2"));
    // The cursor goes to the end first, so the line break and the words typed next follow the
    // stored text.
    QTest::keyClick(w->txtText, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(w->txtText, Qt::Key_Return);
    QTest::keyClicks(w->txtText, QStringLiteral("domani"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].title, text(65523));
    EXPECT_EQ(lastSeen(), text(527));
    EXPECT_EQ(value(QStringLiteral("SELECT DesMesPub FROM MesPubblicita WHERE CodMesPub = 1")).toString(),
              QStringLiteral("Offerta del giorno"));
    // The bar comes before the line break ...
    QTest::keyClicks(w->txtText, QStringLiteral(" | "));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), text(65526));
    // ... and the code before both.
    type(w->txtFields[0], QStringLiteral("10"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), kMessageCodeRefusal);
    // Annulla brings the stored text back; an empty text is a message too.
    w->moveTo(1);
    w->txtText->selectAll();
    QTest::keyClick(w->txtText, Qt::Key_Delete);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty()) << lastSeen().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT DesMesPub FROM MesPubblicita WHERE CodMesPub = 1")).toString(), QString());
    // The node is the code, a dash and two spaces, then the text; with an empty text the two
    // spaces remain.
    EXPECT_EQ(rowNode(*w, 1)->text(0), QStringLiteral("1 -  "));
}

// Whatever line break a stored text holds, the box keeps it as one and
// Applica refuses it.
TEST_F(TableRulesTest, EveryKindOfLineBreakIsRefused)
{
    // Line feed, carriage return, the pair of them, and the Unicode paragraph and line separators.
    const char16_t *const texts[] = {u"Riga\nseguente", u"Riga\rseguente", u"Riga\r\nseguente", u"Riga\u2029seguente",
                                     u"Riga\u2028seguente"};
    for (const char16_t *t : texts) {
        const QString stored = QString::fromUtf16(t);
        SCOPED_TRACE(stored.toStdString());
        run(QStringLiteral("DELETE FROM MesPubblicita WHERE CodMesPub > 0"));
        // The text is bound as a parameter, so the break characters reach the table without
        // passing through the SQL string.
        QSqlQuery q = db().prepareSql(QStringLiteral("INSERT INTO MesPubblicita (CodMesPub, DesMesPub) VALUES (3, ?)"));
        q.addBindValue(stored);
        Database::exec(q, QStringLiteral("prova"));
        auto w = openEditor<frmMesPubblicita>();
        // The argument is a position, not a code: code 3 sits at position 1, after the code-0 row.
        w->moveTo(1);
        ASSERT_EQ(w->txtFields[0]->text(), QStringLiteral("3"));
        EXPECT_FALSE(w->cmdUpdate->isEnabled());
        // Loading does not count as an edit, so a key is needed to enable Applica. A row stored
        // with a line break can thus be opened, but not saved while the break is in it.
        QTest::keyClicks(w->txtText, QStringLiteral("!"));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(lastSeen(), text(527));
    }
}

TEST_F(TableRulesTest, MessageCodesRunFromOneToNine)
{
    auto w = openEditor<frmMesPubblicita>();
    // Only the delivered code-0 row: Nuovo proposes 1, and code 0 is kept.
    EXPECT_EQ(w->NewCodice(), 1);
    // Typed without Nuovo, so the edit belongs to the code-0 row, and Applica refuses its code.
    QTest::keyClicks(w->txtText, QStringLiteral("x"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), kMessageCodeRefusal);
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    // The delivered row is kept: its code is answered as out of the rules.
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), text(526));
    // The rows go in behind the open editor. NewCodice() must still answer 10, so it has to look
    // at the table and not at the rows loaded earlier.
    for (int code = 1; code <= 9; ++code)
        run(QStringLiteral("INSERT INTO MesPubblicita (CodMesPub, DesMesPub) VALUES (%1, 'M')").arg(code));
    EXPECT_EQ(w->NewCodice(), 10);
    // Nuovo itself still offers 10 in a full table; the refusal comes with Applica.
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), kMessageCodeRefusal);
}

// ---- Operators ---------------------------------------------------------------

class OperatorTest : public TableRulesTest
{
protected:
    void SetUp() override
    {
        TableRulesTest::SetUp();
        // With the entry for code 0 the list has three sectors, and a sector's index equals its
        // code.
        run(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (1, 'Banco'), (2, 'Cassa')"));
    }
    std::unique_ptr<frmOperatore> open() { return openEditor<frmOperatore>(); }
    // Reads one stored field of an operator. When there is no such row the result is an invalid
    // QVariant, which the PIN test uses to tell that nothing was written.
    static QVariant column(const char *name, int code = 1)
    {
        return value(QStringLiteral("SELECT %1 FROM Operatore WHERE CodOperatore = %2")
                         .arg(QLatin1String(name))
                         .arg(code));
    }
    // Qt emits activated() for a choice made by the user and not for setCurrentIndex(), so the
    // signal is sent by hand to act as a user's choice.
    static void choose(QComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // The buttons work in pairs: 0 and 1 give Stato the values 0 and 1, 2 and 3 give Istruzione
    // the values 0 and 1.
    static bool mode(frmOperatore &w, int flag) { return w.opnFlag[flag]->isChecked(); }
};

TEST_F(OperatorTest, AnUntouchedNewOperatorSellsAndIsConnected)
{
    auto w = open();
    EXPECT_EQ(w->cmbSettore->count(), 3);
    // Levels 0 to 9, where the index in the list is the number stored in SecurityLev.
    EXPECT_EQ(w->cmbLivello->count(), 10);
    EXPECT_EQ(w->cmbLivello->itemText(9), QStringLiteral("Livello 9"));
    EXPECT_EQ(w->fraFlag[0]->title(), QStringLiteral("Modalità"));
    EXPECT_EQ(w->fraFlag[1]->title(), QStringLiteral("Stato"));
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    type(w->txtFields[1], QStringLiteral("Mario"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_TRUE(notifier.seen.empty()) << lastSeen().toStdString();
    EXPECT_EQ(column("Stato").toInt(), 0);
    EXPECT_EQ(column("Istruzione").toInt(), 1);
    EXPECT_EQ(column("CodSettore").toInt(), 0);
    EXPECT_EQ(column("SecurityLev").toInt(), 0);
    EXPECT_EQ(column("PIN").toString(), QString());
    EXPECT_EQ(column("fEdit").toInt(), 1);
    EXPECT_TRUE(mode(*w, 0));
    EXPECT_TRUE(mode(*w, 3));
    EXPECT_EQ(rowNode(*w, 1)->text(0), QStringLiteral("1 -  Mario"));
}

TEST_F(OperatorTest, TrainingAndNotConnectedRoundTrip)
{
    // Stored with the opposite of both options chosen below, so the values read back can come from
    // the new choices alone.
    run(QStringLiteral("INSERT INTO Operatore (CodOperatore, NomeOperatore, CodSettore, Stato, Istruzione, "
                       "SecurityLev, PIN) VALUES (4, 'Giulia', 1, 0, 1, 2, '7')"));
    auto w = open();
    w->moveTo(1);
    EXPECT_EQ(w->cmbSettore->currentText(), QStringLiteral("Banco"));
    EXPECT_EQ(w->cmbLivello->currentIndex(), 2);
    // Each choice marks the row changed.
    w->opnFlag[1]->click();
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    w->opnFlag[2]->click();
    choose(w->cmbSettore, 2);
    choose(w->cmbLivello, 7);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_TRUE(notifier.seen.empty()) << lastSeen().toStdString();
    EXPECT_EQ(column("Stato", 4).toInt(), 1);
    EXPECT_EQ(column("Istruzione", 4).toInt(), 0);
    EXPECT_EQ(column("CodSettore", 4).toInt(), 2);
    EXPECT_EQ(column("SecurityLev", 4).toInt(), 7);
    EXPECT_EQ(column("PIN", 4).toString(), QStringLiteral("7"));
    // Leaving the row and returning makes the controls load from the table, instead of still
    // showing what was clicked.
    w->moveTo(0);
    w->moveTo(1);
    EXPECT_TRUE(mode(*w, 1) && !mode(*w, 0));
    EXPECT_TRUE(mode(*w, 2) && !mode(*w, 3));
    EXPECT_EQ(w->cmbSettore->currentText(), QStringLiteral("Cassa"));
    EXPECT_EQ(w->cmbLivello->currentText(), QStringLiteral("Livello 7"));

    for (QComboBox *list : {w->cmbSettore, w->cmbLivello}) {
        // The reload drops the previous list's unsaved choice; otherwise the second list would
        // find Applica already enabled and prove nothing.
        w->moveTo(1);
        choose(list, 1);
        EXPECT_TRUE(w->cmdUpdate->isEnabled()) << list->objectName().toStdString();
    }
}

struct PinCase
{
    const char *typed;
    bool accepted;
};

TEST_F(OperatorTest, PinIsEmptyOrOneToFourDigitsKeptAsTyped)
{
    // Signs, a space, a comma or an exponent can pass a number parser, and the last entry holds
    // Arabic-Indic digits, which Unicode counts as digits. A PIN takes 0 to 9 alone. "0042" must
    // keep its zeros, so it is stored as text.
    const PinCase cases[] = {
        {"", true},       {"0", true},      {"0042", true},  {"9999", true}, {"12,5", false},
        {" 7", false},    {"+5", false},    {"-1", false},   {"1e3", false}, {"12a", false},
        {"١٢", false},
    };
    auto w = open();
    for (const PinCase &c : cases) {
        SCOPED_TRACE(c.typed);
        // The editor stays open over the rounds, so the row of an accepted PIN is removed to free
        // code 5 for the next one.
        run(QStringLiteral("DELETE FROM Operatore WHERE CodOperatore = 5"));
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        type(w->txtFields[0], QStringLiteral("5"));
        type(w->txtFields[1], QStringLiteral("Luca"));
        // Typed, or put in whole where a test keyboard has no such key.
        const QString pin = QString::fromUtf8(c.typed);
        // Equal just for plain ASCII: toLatin1() replaces what it cannot hold, and accented
        // letters take two bytes in UTF-8.
        if (pin.toLatin1() == pin.toUtf8())
            type(w->txtPin(), pin);
        else
            w->txtPin()->setText(pin);
        // The box must have taken the whole text, so that a refusal comes from Applica's check and
        // not from characters lost on the way.
        ASSERT_EQ(w->txtPin()->text(), QString::fromUtf8(c.typed));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        if (c.accepted) {
            EXPECT_TRUE(notifier.seen.empty()) << lastSeen().toStdString();
            EXPECT_EQ(column("PIN", 5).toString(), QString::fromUtf8(c.typed));
            EXPECT_EQ(w->txtPin()->text(), QString::fromUtf8(c.typed));
        } else {
            ASSERT_EQ(notifier.seen.size(), 1u);
            EXPECT_EQ(notifier.seen[0].title, text(65523));
            EXPECT_EQ(lastSeen(), QStringLiteral("Il PIN deve essere un valore numerico"));
            // Invalid, not merely empty: no operator 5 exists after the refusal.
            EXPECT_FALSE(column("PIN", 5).isValid());
        }
    }
    // The box takes four characters and hides them but while they are typed.
    type(w->txtPin(), QStringLiteral("12345"));
    EXPECT_EQ(w->txtPin()->text(), QStringLiteral("1234"));
    EXPECT_EQ(w->txtPin()->echoMode(), QLineEdit::PasswordEchoOnEdit);
}

TEST_F(OperatorTest, ChecksInOrderCodeNameBarThenPin)
{
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // The proposed code is valid, so of the two faults here, the bar and the PIN, the bar must be
    // named first.
    type(w->txtFields[1], QStringLiteral("A|B"));
    type(w->txtPin(), QStringLiteral("x"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), text(65526));
    // The box keeps three characters here: cut to two, the code would be 10 and would pass.
    type(w->txtFields[0], QStringLiteral("100"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), QStringLiteral("Il codice dell'Operatore non rispetta i vincoli previsti: deve essere un numero da 1 a 99"));
    type(w->txtFields[0], QStringLiteral("1"));
    type(w->txtFields[1], QStringLiteral("AB"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(lastSeen(), text(5900));
    // The name takes twelve characters.
    type(w->txtFields[1], QStringLiteral("Massimiliano Rossi"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Massimiliano"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Operatore")).toInt(), 1);
}

TEST_F(OperatorTest, NullLevelAndPinLoadAsZeroAndEmptyAndAreSavedSo)
{
    run(QStringLiteral("INSERT INTO Operatore (CodOperatore, NomeOperatore, CodSettore, Stato, Istruzione, "
                       "SecurityLev, PIN) VALUES (8, 'Anna', 0, 1, 0, NULL, NULL)"));
    auto w = open();
    w->moveTo(1);
    EXPECT_EQ(w->cmbLivello->currentIndex(), 0);
    EXPECT_EQ(w->txtPin()->text(), QString());
    EXPECT_TRUE(mode(*w, 1));
    EXPECT_TRUE(mode(*w, 2));
    // The name edited and typed back as it was: the row is applied as shown.
    type(w->txtFields[1], QStringLiteral("Annab"));
    type(w->txtFields[1], QStringLiteral("Anna"));
    ASSERT_TRUE(w->cmdUpdate->isEnabled());
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_TRUE(notifier.seen.empty()) << lastSeen().toStdString();
    // isNull() is asked separately because toInt() and toString() read NULL as 0 and as an empty
    // text, the very values expected.
    EXPECT_FALSE(column("SecurityLev", 8).isNull());
    EXPECT_EQ(column("SecurityLev", 8).toInt(), 0);
    EXPECT_FALSE(column("PIN", 8).isNull());
    EXPECT_EQ(column("PIN", 8).toString(), QString());
    EXPECT_EQ(column("Stato", 8).toInt(), 1);
    EXPECT_EQ(column("Istruzione", 8).toInt(), 0);
}

TEST_F(OperatorTest, TheListPrintsNoPin)
{
    // Stato 1 and Istruzione 0 are the opposite of a new operator's options, so the words looked
    // for in the page do not come from defaults.
    run(QStringLiteral("INSERT INTO Operatore (CodOperatore, NomeOperatore, CodSettore, Stato, Istruzione, "
                       "SecurityLev, PIN) VALUES (1, 'Mario', 1, 1, 0, 3, '4711')"));
    auto w = open();
    w->Stampa(1);
    const QString pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Tabella degli Operatori alla data"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Mario"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Istruzione"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Non Collegato"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("4711"))) << pdf.toStdString();
    EXPECT_EQ(w->report().Formulas(6), QStringLiteral("06_Pagina= 'Pagina'"));
}

// ---- Find ----------------------------------------------------------------------

struct FindCase
{
    const char *name;
    std::function<std::unique_ptr<ArchiveForm>(Database &, const reports::ReportContext &)> open;
    // Index in lstCampo: 0 searches the code, 1 the name or description.
    int field;      // in the find window's list
    int criterion;
    const char *value;
    // Position counted from zero with the code-0 row, so it can differ from the code: group 12 is
    // found at 2.
    int found;      // the row made current ...
    const char *code;  // ... and its code
};

// Opens an editor behind the base type, so one table can hold different editors. It sets no
// notifier; the caller has to.
template <class Form>
std::unique_ptr<ArchiveForm> make(Database &db, const reports::ReportContext &context)
{
    return std::make_unique<Form>(db, context);
}

TEST_F(TableRulesTest, FindMakesTheFoundRowCurrent)
{
    run(QStringLiteral("INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc) VALUES (3, 'Carni'), (12, 'Pesce'), "
                       "(20, 'Formaggi')"));
    run(QStringLiteral("INSERT INTO Operatore (CodOperatore, NomeOperatore) VALUES (1, 'Mario'), (2, 'Giulia'), "
                       "(3, 'Giuseppe')"));
    // "formag" finds "Formaggi", so that search ignores case and accepts part of the text. "Giu"
    // fits both Giulia and Giuseppe, and the first in row order is expected.
    const FindCase cases[] = {
        {"GroupByCode", make<frmGruppoMerc>, 0, 0, "12", 2, "12"},
        {"GroupByDescription", make<frmGruppoMerc>, 1, 0, "formag", 3, "20"},
        {"OperatorByName", make<frmOperatore>, 1, 1, "Giu", 2, "2"},
        {"OperatorByCode", make<frmOperatore>, 0, 1, "3", 3, "3"},
    };
    for (const FindCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = c.open(db(), context());
        w->setNotifier(&notifier);
        CFind *find = w->cFindPar();
        ASSERT_NE(find, nullptr);
        // Fields 0 and 1 both answer below, so Count() is the last index here, not the number of
        // fields.
        ASSERT_EQ(find->Count(), 1);
        EXPECT_EQ(find->TypeField(0), QStringLiteral("0"));
        EXPECT_EQ(find->TypeField(1), QStringLiteral("1"));
        // The find window works on the editor's own CFind and moves that editor. Declared after w,
        // it is destroyed before it.
        frmTrova trova(find);
        trova.lstCampo->setCurrentRow(c.field);
        trova.cmbCrit->setCurrentIndex(c.criterion);
        trova.txtVal->setText(QString::fromUtf8(c.value));
        QTest::mouseClick(trova.cmdFirst, Qt::LeftButton);
        EXPECT_EQ(w->position(), c.found);
        EXPECT_EQ(w->txtFields[0]->text(), QString::fromLatin1(c.code));
        EXPECT_FALSE(w->cmdUpdate->isEnabled());
    }
    // The second "Giu" follows the first.
    auto w = openEditor<frmOperatore>();
    frmTrova trova(w->cFindPar());
    trova.lstCampo->setCurrentRow(1);
    trova.cmbCrit->setCurrentIndex(1);
    trova.txtVal->setText(QStringLiteral("Giu"));
    QTest::mouseClick(trova.cmdFirst, Qt::LeftButton);
    // A second click on the same button goes on from the row found, past Giulia to Giuseppe,
    // instead of starting again from the top.
    QTest::mouseClick(trova.cmdFirst, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Giuseppe"));
}

TEST_F(TableRulesTest, OnlyGroupsAndOperatorsAreSearched)
{
    // Each editor is a temporary that lives until the end of its statement; the pointer is
    // compared and not followed or kept.
    EXPECT_EQ(openEditor<frmMesPubblicita>()->cFindPar(), nullptr);
    EXPECT_EQ(openEditor<frmIva>()->cFindPar(), nullptr);
    EXPECT_EQ(openEditor<frmCliente>()->cFindPar(), nullptr);
    EXPECT_NE(openEditor<frmGruppoMerc>()->cFindPar(), nullptr);
}

} // namespace
