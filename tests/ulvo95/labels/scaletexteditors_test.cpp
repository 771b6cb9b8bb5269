// The scale-text editors: promotional periods, receipt texts and label
// messages. Saving the three forms of a text, the code and date checks, the
// family-0 rows, the receipt's one row, Trasmetti and the prints.
#include "tests/ulvo95/labels/barcodefixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/labels/frmmesetichetta.h"
#include "ulvo95/labels/frmscontrino.h"
#include "ulvo95/labels/frmtimeperiod.h"
#include "ulvo95/scaletext/scaletext.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>

#include <memory>

using namespace ulvo;
using namespace ulvo::labels;

namespace {

// Tests drive the editors through simulated keys and clicks, then read the saved rows back with
// SQL, so each check covers the box, the save and the stored form together.
class ScaleTextEditorsTest : public labels::test::BarCodeTest
{
protected:
    // Replaces a box's text as typed, with Enter between lines.
    static void typeText(ScaleTextEdit *box, const QString &text)
    {
        // Keys are sent instead of setting the text, so that whatever the box does on key input
        // takes part. Select-all and Backspace remove the old text first; an empty text then
        // splits into one empty line and leaves the box empty.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Return goes before every line but the first, so "a\nb" gives one Return and no empty
            // line at the end.
            if (i > 0)
                QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClicks(box, lines[i]);
        }
    }
    static void centreAll(ScaleTextEdit *box, ScaleTextTools *tools)
    {
        // This cursor is separate from the box's own: selecting the document has no effect on the
        // box until setTextCursor hands the selection over, which must come before the click.
        QTextCursor all(box->document());
        all.select(QTextCursor::Document);
        box->setTextCursor(all);
        tools->cmdAlign->click();
    }
    // A new period with the given code, text and moments.
    void newPeriod(frmTimePeriod &w, const QString &code, const QString &text, const QString &start,
                   const QString &end)
    {
        // Nuovo must come first, since the fields are then typed into the new record. The day
        // boxes are left as Nuovo sets them, and the outcome is not checked here: callers look at
        // seen() or the table.
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        type(w.txtFields[0], code);
        typeText(w.txtFieldsRTF0, text);
        type(w.txtFields[1], start);
        type(w.txtFields[2], end);
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    }
    // One string for the whole row: description, start and end separated by "|", then seven digits
    // from Monday to Sunday. A NULL column would make the whole concatenation NULL, so a match
    // also proves that none is NULL.
    static QString periodRow(int id)
    {
        return value(QStringLiteral("SELECT DesTimePeriod || '|' || StartTimePeriod || '|' || EndTimePeriod || '|' || "
                                    "LUN || MAR || MER || GIO || VEN || SAB || DOM FROM TabTimePeriod "
                                    "WHERE IdTimePeriod = %1").arg(id))
            .toString();
    }
};

TEST_F(ScaleTextEditorsTest, PeriodMomentsRoundTripAndNewPeriodsApplyEveryDay)
{
    auto w = openEditor<frmTimePeriod>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Periodo promozionale"));
    // The delivered "none" period 0 is not shown.
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Periodo promozionale:0/0"));
    // The end is typed with a two-digit year: 35 is stored as 2035 and shown again with four
    // digits. Both moments are stored with seconds 00.
    newPeriod(*w, QStringLiteral("1"), QStringLiteral("Saldi di Natale"), QStringLiteral("12/12/2000 17:50"),
              QStringLiteral("31/12/35 23:59"));
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(periodRow(1), QStringLiteral("Saldi di Natale|2000-12-12 17:50:00|2035-12-31 23:59:00|1111111"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("12/12/2000 17:50"));
    EXPECT_EQ(w->txtFields[2]->text(), QStringLiteral("31/12/2035 23:59"));

    // A date alone is midnight; unticked days are saved so.
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // The proposed code is the highest in use plus one, here 1 + 1.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("2"));
    // The day boxes are numbered 1 for Monday to 7 for Sunday, so unticking 6 and 7 gives 1111100
    // in the row.
    for (int day : {6, 7})
        w->chkFields[day]->click();
    type(w->txtFields[1], QStringLiteral("01/03/2030"));
    type(w->txtFields[2], QStringLiteral("2/3/30 8:05"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // No text was typed for this period: it is accepted and stored as an empty description, hence
    // the leading "|".
    EXPECT_EQ(periodRow(2), QStringLiteral("|2030-03-01 00:00:00|2030-03-02 08:05:00|1111100"));

    // The sender reads the stored form: a table of the 100 codes is written.
    EXPECT_EQ(seen(), QStringList());
}

// A code typed into the code box and the message it must give, used for both periods and messages.
struct CodeCase
{
    // Text as typed, so it can also be empty or not a number.
    const char *code;
    const char *message;  // the refusal as shown
};

// A code out of its range is refused naming the range.
constexpr char kPeriodCode[] = "Il codice del periodo non rispetta i vincoli previsti: deve essere un numero da 1 a 99";
constexpr char kMessageCode[] = "Il codice del Messaggio non rispetta i vincoli previsti: deve essere un numero da 1 a 39";
// The accented letter is why the cases decode their messages with fromUtf8; fromLatin1 would split
// it into two characters.
constexpr char kCannotSave[] = "Non è possibile salvare i dati con questo formato";

TEST_F(ScaleTextEditorsTest, PeriodCodesPipeAndDatesAreCheckedInThatOrder)
{
    // The highest valid code is taken from the start, which serves both the proposal of 100 and
    // the last case, a code in range but already used.
    run(QStringLiteral("INSERT INTO TabTimePeriod (IdTimePeriod, DesTimePeriod) VALUES (99, 'Ultimo')"));
    auto w = openEditor<frmTimePeriod>();
    // With 99 in use Nuovo proposes 100, whole, and Applica refuses it.
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("100"));
    for (int day = 1; day <= 7; ++day)
        EXPECT_TRUE(w->chkFields[day]->isChecked()) << day;
    type(w->txtFields[1], QStringLiteral("01/01/2030 00:00"));
    type(w->txtFields[2], QStringLiteral("02/01/2030 00:00"));
    // The first five break the range rule; 99 passes it and fails only because it exists, so it
    // gets the other message.
    const CodeCase cases[] = {{"100", kPeriodCode}, {"0", kPeriodCode}, {"-1", kPeriodCode},
                               {"ab", kPeriodCode},  {"", kPeriodCode},  {"99", kCannotSave}};
    for (const CodeCase &c : cases) {
        // Cleared for every case, so that the comparison sees just the messages of this click.
        notifier.seen.clear();
        // In the first case the box already holds 100 from Nuovo and is left untouched, so the
        // proposed value itself is what gets refused.
        if (QString::fromLatin1(c.code) != w->txtFields[0]->text())
            type(w->txtFields[0], QString::fromLatin1(c.code));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(seen(), QStringList{QString::fromUtf8(c.message)}) << c.code;
    }
    // Code 5 is valid and free, so the check goes on to the text and the dates, which are both
    // wrong: "a|b" and day 32.
    type(w->txtFields[0], QStringLiteral("5"));
    typeText(w->txtFieldsRTF0, QStringLiteral("a|b"));
    type(w->txtFields[1], QStringLiteral("32/01/2030"));
    notifier.seen.clear();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // With the text corrected, the wrong date is the one thing left to refuse.
    typeText(w->txtFieldsRTF0, QStringLiteral("ab"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // One message per click: the first stops at the "|" and does not mention the date.
    EXPECT_EQ(seen(), (QStringList{text(65526), text(5992)}));
    // Still the delivered period 0 and the inserted 99: no refused save left a row behind.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TabTimePeriod")).toInt(), 2);
}

TEST_F(ScaleTextEditorsTest, SummariesAreTheFirstLineCutTo40And30)
{
    // The line has 49 characters, so both limits cut it. Character 30 is the blank after
    // "primavera": the message summary ends in that blank, and the test expects it to be kept.
    const QString longLine = QStringLiteral("Offerta speciale di primavera su tutti i formaggi");
    auto p = openEditor<frmTimePeriod>();
    newPeriod(*p, QStringLiteral("1"), longLine + QStringLiteral("\nseconda riga"), QStringLiteral("1/4/26"),
              QStringLiteral("30/4/26"));
    EXPECT_EQ(value(QStringLiteral("SELECT DesTimePeriod FROM TabTimePeriod WHERE IdTimePeriod = 1")).toString(),
              longLine.left(40));

    auto m = openEditor<frmMesEtichetta>();
    QTest::mouseClick(m->cmdAdd, Qt::LeftButton);
    typeText(m->txtFieldsRTF0, longLine + QStringLiteral("\nseconda riga"));
    QTest::mouseClick(m->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT DesMesEtichetta FROM MesEtichetta WHERE CodMesEtichetta = 1")).toString(),
              longLine.left(30));
    m->SSTab1->setCurrentIndex(1);
    QTreeWidgetItem *group = m->TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), QStringLiteral("Messaggi per etichetta"));
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("1 - ") + longLine.left(30));
}

TEST_F(ScaleTextEditorsTest, MessageCodesAreCheckedWithinFamilyZero)
{
    // The same table holds both families. Code 7 exists in family 1 only, to show that the form's
    // count, proposal and duplicate check look at family 0 alone.
    run(QStringLiteral("INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichetta) VALUES "
                       "(0, 3, 'Tre'), (1, 7, 'T422')"));
    auto w = openEditor<frmMesEtichetta>();
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Messaggi per etichetta:1/1"));
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // Highest code of family 0 plus one, 3 + 1; counting family 1 would give 8.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("4"));
    typeText(w->txtFieldsRTF0, QStringLiteral("Risparmi %%S"));
    const CodeCase cases[] = {{"0", kMessageCode}, {"40", kMessageCode}, {"ab", kMessageCode},
                               {"", kMessageCode},  {"3", kCannotSave}};
    for (const CodeCase &c : cases) {
        notifier.seen.clear();
        type(w->txtFields[0], QString::fromLatin1(c.code));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(seen(), QStringList{QString::fromUtf8(c.message)}) << c.code;
    }
    // Taken only in family 1: free in family 0.
    notifier.seen.clear();
    type(w->txtFields[0], QStringLiteral("7"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    QSqlQuery q = db().execSql(QStringLiteral(
        "SELECT DesMesEtichetta, DesMesEtichettaSend, DesMesEtichettaRTF, fEdit FROM MesEtichetta "
        "WHERE CodGroupScale = 0 AND CodMesEtichetta = 7"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Risparmi %%S"));
    // Only the end is compared, because scale codes may stand before the text in the form that is
    // sent.
    EXPECT_TRUE(q.value(1).toString().endsWith(QStringLiteral("Risparmi %%S")));
    EXPECT_TRUE(q.value(2).toString().contains(QStringLiteral("Risparmi %%S")));
    EXPECT_EQ(q.value(3).toInt(), 1);
    // The save must name the family as well as the code, or this row with the same code 7 would be
    // changed too.
    EXPECT_EQ(value(QStringLiteral("SELECT DesMesEtichetta FROM MesEtichetta WHERE CodGroupScale = 1")).toString(),
              QStringLiteral("T422"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Messaggi per etichetta:2/2"));
}

// Elimina on an empty table, whose code box is empty: the code message.
TEST_F(ScaleTextEditorsTest, MessageEliminaWithoutACodeGivesTheCodeMessage)
{
    auto w = openEditor<frmMesEtichetta>();
    EXPECT_EQ(w->txtFields[0]->text(), QString());
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{text(519)});
    // The code is checked before the confirmation, so the user is asked nothing.
    EXPECT_TRUE(notifier.asked.empty());
}

TEST_F(ScaleTextEditorsTest, ReceiptKeepsOneRowOfItsThreeForms)
{
    auto w = openEditor<frmScontrino>();
    EXPECT_EQ(w->SSTab1->count(), 2);
    EXPECT_EQ(w->SSTab1->tabText(1), QStringLiteral("Testo di coda"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // The first save creates the row and the second must update it, not add another.
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    // The count followed by four empty texts gives just "1". A NULL in one of them would make the
    // whole result NULL, so this also proves that empty boxes are stored as empty strings.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) || CLICHE || CODA || ClicheText || CodaText FROM Scontrino"))
                  .toString(),
              QStringLiteral("1"));

    typeText(w->boxes[0], QStringLiteral("Salumeria\nDa Mario\nGrazie"));
    centreAll(w->boxes[0], w->tools[0]);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    const QString c = scaletext::ScaleCode::centred();
    const QString a = scaletext::ScaleCode::font(QStringLiteral("A"));
    EXPECT_EQ(value(QStringLiteral("SELECT ClicheText FROM Scontrino")).toString(),
              QStringLiteral("Salumeria\r\nDa Mario\r\nGrazie"));
    // In the form for the scales the centring code opens each line and takes the place of the line
    // break, while the font code comes once, before the first line.
    EXPECT_EQ(value(QStringLiteral("SELECT CLICHE FROM Scontrino")).toString(),
              c + a + QStringLiteral("Salumeria") + c + QStringLiteral("Da Mario") + c + QStringLiteral("Grazie"));

    // "|" in the trailer alone: neither text is stored.
    typeText(w->boxes[0], QStringLiteral("Nuova"));
    // The header is valid and only the trailer is wrong, which shows that both texts are checked
    // before either is written.
    typeText(w->boxes[1], QStringLiteral("a|b"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{text(65526)});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) || ClicheText FROM Scontrino")).toString(),
              QStringLiteral("1Salumeria\r\nDa Mario\r\nGrazie"));
    // Annulla shows the stored texts again, centred.
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    EXPECT_EQ(w->boxes[0]->toPlainText(), QStringLiteral("Salumeria\nDa Mario\nGrazie"));
    // The alignment value can carry vertical flags too, so it is masked down to the horizontal
    // part.
    EXPECT_EQ(w->boxes[0]->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(w->boxes[1]->toPlainText(), QString());
}

TEST_F(ScaleTextEditorsTest, ReceiptNullTextsLoadEmptyAndTheHeaderStopsAt75)
{
    run(QStringLiteral("INSERT INTO Scontrino (CLICHE) VALUES (NULL)"));
    auto w = openEditor<frmScontrino>();
    EXPECT_EQ(w->boxes[0]->toPlainText(), QString());
    EXPECT_FALSE(w->tools[0]->chkFont->isChecked());
    QTest::keyClicks(w->boxes[0], QString(80, QLatin1Char('x')));
    // The trailer takes all 200 characters, so the limit of 75 belongs to the header box alone.
    QTest::keyClicks(w->boxes[1], QString(200, QLatin1Char('y')));
    EXPECT_EQ(w->boxes[0]->toPlainText().size(), 75);
    EXPECT_EQ(w->boxes[1]->toPlainText().size(), 200);
}

TEST_F(ScaleTextEditorsTest, ReceiptTrasmettiWithoutAStoredRowSendsNothingAndSaysSo)
{
    withScales();
    auto w = openEditor<frmScontrino>();
    typeText(w->boxes[1], QStringLiteral("a|b"));
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    // Trasmetti tries to save first: the "|" is refused, and as no row exists the second message
    // follows.
    EXPECT_EQ(seen(), (QStringList{text(65526), text(5995)}));
    EXPECT_EQ(jobs(), std::vector<QString>());
    // Once a row is stored, a refused save still sends it.
    typeText(w->boxes[1], QStringLiteral("Arrivederci"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    typeText(w->boxes[1], QStringLiteral("a|b"));
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    // One press gives two jobs, and they come from the last press alone, since the first sent
    // nothing.
    EXPECT_EQ(jobs().size(), 2u);
}

TEST_F(ScaleTextEditorsTest, TrasmettiSendsKlThenVeldra)
{
    withScales();
    auto p = openEditor<frmTimePeriod>();
    newPeriod(*p, QStringLiteral("1"), QStringLiteral("Estate"), QStringLiteral("1/6/26"), QStringLiteral("31/8/26"));
    QTest::mouseClick(p->cmbSend, Qt::LeftButton);
    auto m = openEditor<frmMesEtichetta>();
    QTest::mouseClick(m->cmdAdd, Qt::LeftButton);
    typeText(m->txtFieldsRTF0, QStringLiteral("Risparmi %%S"));
    QTest::mouseClick(m->cmdUpdate, Qt::LeftButton);
    QTest::mouseClick(m->cmbSend, Qt::LeftButton);
    auto r = openEditor<frmScontrino>();
    typeText(r->boxes[0], QStringLiteral("Benvenuti"));
    // There is no Applica before this: Trasmetti saves the typed header itself, and without that
    // save there would be no row to send.
    QTest::mouseClick(r->cmbSend, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    const std::vector<QString> names = jobs();
    // Three forms with two jobs each. The test stops here if the number differs, before it reads
    // the commands.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_TRUE(command(QStringLiteral("Command.041")).contains("Estate"));
    EXPECT_TRUE(command(QStringLiteral("Command.036")).contains("Risparmi %%S"));
    EXPECT_TRUE(command(QStringLiteral("Command.334")).contains("Benvenuti"));
}

TEST_F(ScaleTextEditorsTest, EachListPrints)
{
    run(QStringLiteral("INSERT INTO TabTimePeriod (IdTimePeriod, DesTimePeriod) VALUES (4, 'Estate')"));
    auto p = openEditor<frmTimePeriod>();
    p->Stampa(1);
    QString pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Tabella periodi promozionali alla data del ")
                             + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
        << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Estate"))) << pdf.toStdString();

    run(QStringLiteral("INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichetta) VALUES (0, 2, 'Bio')"));
    auto m = openEditor<frmMesEtichetta>();
    m->Stampa(1);
    // Read again after each print, or the check would look at the text of the previous list.
    pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Bio"))) << pdf.toStdString();

    // Only the plain texts are filled and the forms for the scales are left out, so the print has
    // to take its text from ClicheText.
    run(QStringLiteral("INSERT INTO Scontrino (ClicheText, CodaText) VALUES ('Da Mario', 'Grazie')"));
    auto r = openEditor<frmScontrino>();
    r->Stampa(1);
    pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Da Mario"))) << pdf.toStdString();
}

} // namespace
