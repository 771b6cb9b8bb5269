// The carcass label format editor: the saved lengths with a line break
// counting two, "|" first, the size arrows and "Senza    Font" on the format,
// Annulla, Trasmetti and the print.
#include "tests/ulvo95/labels/barcodefixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/traceability/frmcarcassaformato.h"
#include "ulvo95/scaletext/scaletext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <memory>

using namespace ulvo;
using namespace ulvo::traceability;

namespace {

// Drives the editor through its widgets as a user would, then compares the notices raised, the row
// in CarcassaFrm, the jobs queued or the printed PDF with what is expected. Text goes in through
// setText, a click on Aggiorna's button or Trasmetti takes it to the database, and stored reads it
// back from there rather than from the window. The tests that read stored therefore save first,
// and a refused save shows as a notice.
class CarcassaFormatoTest : public labels::test::BarCodeTest
{
protected:
    std::unique_ptr<frmCarcassaFormato> open() { return openEditor<frmCarcassaFormato>(); }
    static void setText(ScaleTextEdit *box, const QString &text) { box->setPlainText(text); }
    static QString stored(const char *column)
    {
        // A column name cannot be a bound value, so it is put into the SQL text; callers pass
        // fixed names. With no WHERE, the answer is only definite while the table holds one row.
        return value(QStringLiteral("SELECT %1 FROM CarcassaFrm").arg(QLatin1String(column))).toString();
    }
};

// texts follow the order of the editor's boxes: format, barcode, customised barcode. message is
// the number of the only notice expected.
struct LengthCase
{
    const char *name;
    QString texts[3];
    int message;  // 0: saved
};

// One window serves all the cases, so every case refills all three boxes and clears the notices;
// otherwise a text refused earlier would carry over. The break is counted at the limit: 298
// letters, a break and one letter make 298 + 2 + 1 = 301 and are refused, while 297 + 2 + 1 = 300
// is saved. The "|" case is also 301 long, yet only 65526 is expected, which fixes the order of
// the checks.
TEST_F(CarcassaFormatoTest, SavedLengthsCountALineBreakAsTwoAndPipeComesFirst)
{
    const QString f300(300, QLatin1Char('f'));
    const QString b40(40, QLatin1Char('b'));
    const QString p30(30, QLatin1Char('p'));
    const LengthCase cases[] = {
        {"exactly 300, 40 and 30", {f300, b40, p30}, 0},
        {"301 in the format", {f300 + QLatin1Char('f'), b40, p30}, 6027},
        {"41 in the barcode", {f300, b40 + QLatin1Char('b'), p30}, 6027},
        {"31 in the customised barcode", {f300, b40, p30 + QLatin1Char('p')}, 6027},
        {"a line break counts two", {f300.left(298) + QLatin1Char('\n') + QLatin1Char('f'), b40, p30}, 6027},
        {"298 and a line break", {f300.left(297) + QLatin1Char('\n') + QLatin1Char('f'), b40, p30}, 0},
        {"| before the lengths", {f300 + QStringLiteral("|"), b40, p30}, 65526},
    };
    auto w = open();
    EXPECT_EQ(w->SSTab1->count(), 3);
    EXPECT_EQ(w->SSTab1->tabText(2), QStringLiteral(" Barcode personal."));
    for (const LengthCase &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.seen.clear();
        for (int i = 0; i < 3; ++i)
            setText(w->boxes[i], c.texts[i]);
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(seen(), c.message ? QStringList{text(c.message)} : QStringList());
        if (c.message == 0) {
            // replace changes the string in place, so it works on a copy of the const case. The
            // break is stored as CR LF, which is why it counts two.
            QString plain = c.texts[0];
            EXPECT_EQ(stored("FormatoText"), plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
            EXPECT_EQ(stored("BarcodeText"), c.texts[1]);
        }
    }
    // Two of the cases save, yet one row remains: a second save must not add another.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CarcassaFrm")).toInt(), 1);
}

TEST_F(CarcassaFormatoTest, SizeStepsLettersAndSenzaFont)
{
    auto w = open();
    ScaleTextEdit *format = w->boxes[0];
    ScaleTextTools *tools = w->tools[0];
    EXPECT_FALSE(w->tools[1]->isVisibleTo(w.get()));
    // The whole text at size points, selected.
    const auto selectAllAt = [format](double size) {
        // Drops the selection first, so that setting it again at the end is a real change even
        // when the whole text was already selected. The sizes are merged through a separate
        // cursor, which leaves the box's own selection alone.
        format->moveCursor(QTextCursor::Start);
        QTextCursor all(format->document());
        all.select(QTextCursor::Document);
        QTextCharFormat f;
        f.setFontPointSize(size);
        all.mergeCharFormat(f);
        format->setTextCursor(all);
    };
    setText(format, QStringLiteral("Carne bovina"));
    selectAllAt(12);
    for (int i = 0; i < 8; ++i)
        tools->UpDwFont[0]->click();
    EXPECT_EQ(tools->txtFont->text(), QStringLiteral("1"));
    selectAllAt(12);
    for (int i = 0; i < 20; ++i)
        tools->UpDwFont[1]->click();
    EXPECT_EQ(tools->txtFont->text(), QStringLiteral("Z"));
    EXPECT_TRUE(w->changed());

    // Mixed sizes show no letter.
    QTextCursor first(format->document());
    // The anchor stays at 0, so only the "C" gets 10 points and the rest keeps the size the clicks
    // left.
    first.setPosition(1, QTextCursor::KeepAnchor);
    QTextCharFormat ten;
    ten.setFontPointSize(10);
    first.mergeCharFormat(ten);
    // Deselects before selecting all, so the letter shown is worked out again for the mixed text.
    format->moveCursor(QTextCursor::Start);
    format->selectAll();
    EXPECT_EQ(tools->txtFont->text(), QString());

    // With "Senza    Font" the saved format holds no font code.
    tools->chkFont->click();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    // The text still has two sizes here, so a code left in by the save would break this exact
    // match.
    EXPECT_EQ(stored("FORMATO"), scaletext::ScaleCode::left() + QStringLiteral("Carne bovina"));
    EXPECT_TRUE(tools->chkFont->isChecked());
    EXPECT_FALSE(tools->UpDwFont[0]->isEnabled());
}

// The sized format is saved first, to have codes that could be lost. Ticking the box and then
// Annulla must restore the tick as well as leave the row alone.
TEST_F(CarcassaFormatoTest, AnnullaAfterTickingSenzaFontKeepsTheStoredSizes)
{
    auto w = open();
    setText(w->boxes[0], QStringLiteral("Taglio"));
    QTextCursor all(w->boxes[0]->document());
    all.select(QTextCursor::Document);
    // The size arrow works on the selection, so the whole text is selected before the click.
    w->boxes[0]->setTextCursor(all);
    w->tools[0]->UpDwFont[1]->click();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    const QString saved = stored("FORMATO");
    EXPECT_TRUE(saved.contains(scaletext::ScaleCode::font(QStringLiteral("B")))) << saved.toStdString();

    w->tools[0]->chkFont->click();
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    EXPECT_FALSE(w->tools[0]->chkFont->isChecked());
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    // Read after closing, so that a write by either Annulla or the closing would be caught.
    EXPECT_EQ(stored("FORMATO"), saved);
}

// Trasmetti first tries to save the boxes, then sends the stored row. The "|" makes that save fail
// with 65526, and as no row exists 6026 follows and no job is queued; with "2001" the save
// succeeds and there is something to send.
TEST_F(CarcassaFormatoTest, TrasmettiSendsTheStoredRowOrSaysNothingIsStored)
{
    withScales();
    run(QStringLiteral("UPDATE Reparto SET fCarcassa = 1"));
    // An earlier row would still be there to send after the refused save, and 6026 would not
    // appear.
    run(QStringLiteral("DELETE FROM CarcassaFrm"));
    auto w = open();
    setText(w->boxes[1], QStringLiteral("a|b"));
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_EQ(seen(), (QStringList{text(65526), text(6026)}));
    EXPECT_EQ(jobs(), std::vector<QString>());

    setText(w->boxes[1], QStringLiteral("2001"));
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_FALSE(jobs().empty());
}

TEST_F(CarcassaFormatoTest, PrintsWithTodaysDate)
{
    auto w = open();
    setText(w->boxes[0], QStringLiteral("Formato di prova"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // Prints by a direct call, after the save; the heading is then looked for in the text
    // extracted from the PDF.
    w->Stampa(1);
    const QString pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Formato per carcassa Non-Preset al ")
                             + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
        << pdf.toStdString();
}

} // namespace
