// The receipt barcode editor: row 0 only, the hidden code, the print
// target, buttons always on, Annulla and Esc closing, Trasmetti saving and then
// sending whatever the save's outcome.
#include "tests/ulvo95/labels/barcodefixture.h"
#include "ulvo95/labels/frmbarcodescontrino.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace ulvo;
using namespace ulvo::labels;

namespace {

// Exercises the receipt barcode editor, which works on row 0 of the table and leaves the label
// formats beside it alone. Tests store rows, open the window, act on it by mouse and keyboard, and
// compare the stored row, the messages and the files sent. The print target links most of them:
// buttons 1, 2 and 3 stand for the stored values 0, 1 and 2, and checkedOption() reads back which
// button is set. Sending differs from the label editor in that it first tries to save the form.
class ScontrinoTest : public labels::test::BarCodeTest
{
protected:
    std::unique_ptr<frmBarCodeScontrino> open() { return openEditor<frmBarCodeScontrino>(); }
    static int checkedOption(const frmBarCodeScontrino &w)
    {
        // The buttons are indexed from 1, which leaves 0 free to mean that none is checked.
        for (int i = 1; i <= 3; ++i) {
            if (w.opnPrint[i]->isChecked())
                return i;
        }
        return 0;
    }
};

// A label format is stored, yet the editor counts 0/0, because row 0 is the one it looks for. The
// form then offers type 1, UPC13, the first print target and an empty mask, and the save inserts
// row 0 beside the label's row.
TEST_F(ScontrinoTest, AnEmptyTableShowsTheDefaultsAndItsFirstSaveAddsRowZero)
{
    formats(QStringLiteral("(1, 'Peso', 0, '2AAAAAWWWWWWC', 0)"));
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Barcode scontrino"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("BarCode:0/0"));
    EXPECT_FALSE(w->txtFields[0]->isVisibleTo(w.get()));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->txtFields[1]->text(), QString());
    EXPECT_EQ(w->cmbFields->currentText(), QStringLiteral("UPC13"));
    EXPECT_EQ(checkedOption(*w), 1);
    EXPECT_EQ(w->opnPrint[1]->text(), QStringLiteral("Scontrino e talon"));
    EXPECT_EQ(w->maskValue(), QString());

    type(w->txtFields[1], QStringLiteral("Totale"));
    // Thirteen characters in mixed case, which the save stores in capitals.
    typeMask(*w, QStringLiteral("2nnnnnpppppPc"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    QSqlQuery q = db().execSql(QStringLiteral(
        "SELECT CodBarCode, DesBarCode, TipoBarCode, ValBarCode, TipoStampa, fEdit FROM BarCode ORDER BY CodBarCode"));
    // The query is ordered by code, so the new row 0 comes before the label's row 1.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Totale"));
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2NNNNNPPPPPPC"));
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(w->Data1->text(), QStringLiteral("BarCode:1/1"));
}

// Applica waits for a change, as in the label barcode editor; Annulla, the
// window's way out, and Trasmetti stay on.
TEST_F(ScontrinoTest, ApplicaWaitsForAChangeAnnullaAndTrasmettiStayOn)
{
    formats(QStringLiteral("(0, 'Totale', 1, '2NNNNNPPPPPPC', 1), (1, 'Peso', 0, '2AAAAAWWWWWWC', 0)"));
    auto w = open();
    // These three buttons do not exist in this window and their pointers are null, so code that
    // handles them has to check first.
    EXPECT_EQ(w->cmdAdd, nullptr);
    EXPECT_EQ(w->cmdElimina, nullptr);
    EXPECT_EQ(w->cmdClose, nullptr);
    // The arrows do exist but are hidden, as there is a single row to show.
    for (QToolButton *arrow : w->Data1Arrows)
        EXPECT_FALSE(arrow->isVisibleTo(w.get()));
    EXPECT_FALSE(w->canPrint());
    EXPECT_EQ(w->Data1->text(), QStringLiteral("BarCode:1/1"));
    for (QPushButton *button : {w->cmdAnnulla, w->cmbSend})
        EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(w->cmdUpdate->isEnabled()) << "nothing changed yet";
    // The stored target 1 is shown by button 2, so a click on button 3 is a real change and
    // enables Applica.
    w->opnPrint[3]->click();
    EXPECT_TRUE(w->changed());
    for (QPushButton *button : {w->cmdAnnulla, w->cmdUpdate, w->cmbSend})
        EXPECT_TRUE(button->isEnabled());
    // The legend leaves out what only labels carry: the article and the count.
    ASSERT_EQ(w->Label2.size(), 12u);
    for (const QLabel *line : w->Label2) {
        EXPECT_FALSE(line->text().startsWith(QLatin1Char('A')));
        EXPECT_FALSE(line->text().startsWith(QLatin1Char('I')));
    }
    EXPECT_EQ(w->fraValues1->title(), QStringLiteral("Stampa Barcode su:"));

    w->SSTab1->setCurrentIndex(1);
    QTreeWidgetItem *group = w->TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(group, nullptr);
    // One leaf for two stored rows: the label format with code 1 is left out of this tree.
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("0 - Totale"));
    w->SSTab1->setCurrentIndex(0);
    // The tree's current row did not change, so returning to the tab does not reload the form and
    // the unsaved target is kept.
    EXPECT_EQ(checkedOption(*w), 3);  // the input stays
}

// A stored print target, the button it must show and the value a save writes back. The saved value
// is the button's index minus one.
struct TargetCase
{
    int stored;
    int shown;  // opnPrint index
    int saved;
};

class ScontrinoTargetTest : public ScontrinoTest, public ::testing::WithParamInterface<TargetCase>
{
};

// Receipt only and talon only are kept; any other value shows and saves both.
TEST_P(ScontrinoTargetTest, StoredTargetShownAndSavedBack)
{
    const TargetCase &c = GetParam();
    formats(QStringLiteral("(0, 'Totale', 0, '2NNNNNPPPPPPC', %1)").arg(c.stored));
    auto w = open();
    EXPECT_EQ(checkedOption(*w), c.shown);
    // Saved as it is shown (Applica waits for a change; Trasmetti saves first).
    w->SaveRecord();
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(value(QStringLiteral("SELECT TipoStampa FROM BarCode WHERE CodBarCode = 0")).toInt(), c.saved);
}

// The values 0, 1 and 2 come back as they were. Of the unknown ones, 7 lies above the range and -1
// below it, and both fall back to button 1.
INSTANTIATE_TEST_SUITE_P(Targets, ScontrinoTargetTest,
                         ::testing::Values(TargetCase{0, 1, 0}, TargetCase{1, 2, 1}, TargetCase{2, 3, 2},
                                           TargetCase{7, 1, 0}, TargetCase{-1, 1, 0}));

TEST_F(ScontrinoTest, ChosenTargetIsSaved)
{
    formats(QStringLiteral("(0, 'Totale', 0, '2NNNNNPPPPPPC', 0)"));
    auto w = open();
    // The order matters: button 1 is already checked at the start, so beginning with 2 and ending
    // with 1 makes each click a change, without which Applica would stay disabled.
    for (const auto &[option, saved] : {std::pair{2, 1}, std::pair{3, 2}, std::pair{1, 0}}) {
        w->opnPrint[option]->click();
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(value(QStringLiteral("SELECT TipoStampa FROM BarCode WHERE CodBarCode = 0")).toInt(), saved);
        EXPECT_EQ(checkedOption(*w), option);
    }
    EXPECT_EQ(seen(), QStringList());
}

// Both fields are wrong at the first save and just the mask is reported. Once the mask is
// complete, the description typed earlier is still in its box and brings the second message, so
// the list shows the order of the checks.
TEST_F(ScontrinoTest, ChecksMaskThenDescription)
{
    formats(QStringLiteral("(0, 'Totale', 1, '2NNNNNPPPPPPC', 0)"));
    auto w = open();
    type(w->txtFields[1], QStringLiteral("a|b"));
    typeMask(*w, QStringLiteral("2NNN"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    typeMask(*w, QStringLiteral("2NNNNNPPPPPPC"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), (QStringList{text(278), text(65526)}));
    EXPECT_EQ(notifier.seen[1].title, QStringLiteral("Attenzione"));
    EXPECT_EQ(value(QStringLiteral("SELECT DesBarCode FROM BarCode WHERE CodBarCode = 0")).toString(),
              QStringLiteral("Totale"));
}

TEST_F(ScontrinoTest, TrasmettiSavesFirst)
{
    withScales();
    formats(QStringLiteral("(0, 'Totale', 1, '2NNNNNPPPPPPC', 2), (3, 'Pezzi', 3, '2AAAIIIC', 0)"));
    auto w = open();
    // The stored target 2 becomes 1 in the form alone. The files must already carry the new value,
    // which requires the save to be finished before the formats are read for sending.
    w->opnPrint[2]->click();
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    // The query joins target and fEdit, so 1 1 means that the new target was stored and the row
    // was marked as edited.
    EXPECT_EQ(value(QStringLiteral("SELECT TipoStampa || ' ' || fEdit FROM BarCode WHERE CodBarCode = 0")).toString(),
              QStringLiteral("1 1"));
    EXPECT_EQ(command(QStringLiteral("Command.043")), rq740ol::test::ExpectedFile(QStringLiteral("receipt_kl.txt")));
    EXPECT_EQ(command(QStringLiteral("CommandVEL.043")), rq740ol::test::ExpectedFile(QStringLiteral("receipt_veldra.txt")));
    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. BARCODE KL"), QStringLiteral("AGG. BARCODE SERIE R")}));
}

// The user saw the refusal; the stored formats still go out as they are.
TEST_F(ScontrinoTest, TrasmettiWithAnIncompleteMaskRefusesTheSaveAndStillSends)
{
    withScales();
    // The target is already 1 here, which makes the stored rows match those of the test above
    // after its save. That is why the same expected file serves for both.
    formats(QStringLiteral("(0, 'Totale', 1, '2NNNNNPPPPPPC', 1), (3, 'Pezzi', 3, '2AAAIIIC', 0)"));
    auto w = open();
    typeMask(*w, QStringLiteral("2NN"));
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{text(278)});
    EXPECT_EQ(value(QStringLiteral("SELECT ValBarCode FROM BarCode WHERE CodBarCode = 0")).toString(),
              QStringLiteral("2NNNNNPPPPPPC"));
    EXPECT_EQ(command(QStringLiteral("Command.043")), rq740ol::test::ExpectedFile(QStringLiteral("receipt_kl.txt")));
    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. BARCODE KL"), QStringLiteral("AGG. BARCODE SERIE R")}));
    // The refused save leaves the short mask in the box, so the user can complete it.
    EXPECT_EQ(w->maskValue(), QStringLiteral("2NN"));
}

// The window has no Chiudi: its Annulla is the way out, by the mouse or by
// Esc from wherever the keyboard stands, edited or not.
struct ClosingCase
{
    const char *name;
    bool edit;      // a description typed first
    bool escape;    // Esc in the description box instead of a click on Annulla
};

class ScontrinoClosingTest : public ScontrinoTest, public ::testing::WithParamInterface<ClosingCase>
{
protected:
    // Runs once before the first case, so the keyboard rules are in place when a case presses Esc.
    static void SetUpTestSuite() { KeyboardRules::install(); }
};

// Closing drops the edit without saving it: the window must be gone, the stored description
// unchanged and no message shown.
TEST_P(ScontrinoClosingTest, AnnullaDropsTheInputAndClosesTheWindow)
{
    formats(QStringLiteral("(0, 'Totale', 1, '2NNNNNPPPPPPC', 1)"));
    QMdiArea area;
    // Ownership leaves the unique_ptr here. The subwindow takes the form over, and a smart pointer
    // still holding it would delete it a second time.
    frmBarCodeScontrino *w = open().release();
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A QPointer turns null when its object is destroyed, which lets the test ask about the
    // subwindow after it may be gone.
    QPointer<QMdiSubWindow> sub = area.addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    sub->show();
    if (GetParam().edit)
        type(w->txtFields[1], QStringLiteral("Cambiato"));
    if (GetParam().escape)
        QTest::keyClick(w->txtFields[1], Qt::Key_Escape);
    else
        QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    // Deleting on close is deferred to the event loop, and none is running in the test. Without
    // delivering these events by hand the subwindow would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT DesBarCode FROM BarCode WHERE CodBarCode = 0")).toString(),
              QStringLiteral("Totale"));
    EXPECT_TRUE(notifier.seen.empty());
}

// The edited form is closed both ways. The case with nothing typed covers Esc on an untouched
// form, where Applica is still disabled.
INSTANTIATE_TEST_SUITE_P(Ways, ScontrinoClosingTest,
                         ::testing::Values(ClosingCase{"ClickAfterAnEdit", true, false},
                                           ClosingCase{"EscAfterAnEdit", true, true},
                                           ClosingCase{"EscWithNothingTyped", false, true}),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
