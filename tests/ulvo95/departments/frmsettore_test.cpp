// The sector editor, and through it the archive-form template: codes,
// saving, deleting, button states, navigator, summary tree and print.
#include "tests/ulvo95/widgets/archivefixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/departments/frmsettore.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace ulvo;
using namespace ulvo::departments;

namespace {

// Runs the sector editor on a small Settore table and checks each action both in the form and in
// the stored rows. Codes 1 and 2 are inserted here beside a row with code 0 that is already
// present, so the form starts with three rows whose zero-based position equals their code. Tests
// reach a row with moveTo, the arrows or the summary tree, then type and press buttons. The
// parameterised suites repeat one sequence for a table of codes or deletions.
class SettoreTest : public test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        run(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (1, 'Banco'), (2, 'Gastronomia')"));
    }
    std::unique_ptr<frmSettore> open() { return openEditor<frmSettore>(); }
};

TEST_F(SettoreTest, NewCodiceIsTheLargestPlusOne)
{
    auto w = open();
    EXPECT_EQ(w->NewCodice(), 3);
    run(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (5, 'Pane')"));
    // The new code follows the largest one and does not fill gaps: with 0, 1, 2 and 5 it is 6, not
    // 3. The row was inserted behind the open form, so the table is read again at each call.
    EXPECT_EQ(w->NewCodice(), 6);
}

TEST_F(SettoreTest, OpensOnTheFirstRowWithThePositionInTheNavigator)
{
    auto w = open();
    // The navigator counts from 1, while position() and moveTo count from 0.
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Settore:1/3"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("0"));
    QTest::mouseClick(w->Data1Arrows[3], Qt::LeftButton);
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Settore:3/3"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Gastronomia"));
    // An untouched row can be deleted but has nothing to save; the first edit swaps the two
    // buttons.
    EXPECT_TRUE(w->cmdElimina->isEnabled());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
}

struct CodeCase
{
    const char *code;
    int message;  // 0: saved
    // Whether the message box carries the title of string 65523; otherwise its title is empty.
    bool titled;
};

class SettoreCodeTest : public SettoreTest, public ::testing::WithParamInterface<CodeCase>
{
};

TEST_P(SettoreCodeTest, NewCodeIsCheckedBeforeWriting)
{
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // Replaces the code that Nuovo proposed.
    type(w->txtFields[0], QString::fromLatin1(GetParam().code));
    type(w->txtFields[1], QStringLiteral("Nuovo"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // The row is looked up by its description, because a refused code such as 2 may belong to a
    // row that exists.
    const QVariant stored = value(QStringLiteral("SELECT COUNT(*) FROM Settore WHERE DesSettore = 'Nuovo'"));
    if (GetParam().message == 0) {
        EXPECT_TRUE(notifier.seen.empty());
        EXPECT_EQ(stored.toInt(), 1);
        EXPECT_FALSE(w->isNew());
        EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Nuovo"));
        return;
    }
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, text(GetParam().message));
    EXPECT_EQ(notifier.seen[0].title, GetParam().titled ? text(65523) : QString());
    EXPECT_EQ(stored.toInt(), 0);
    // Nothing lost: the user corrects and applies again.
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Nuovo"));
    // The form stays in its new-record state with the button on, so a corrected code can be
    // applied without pressing Nuovo again.
    EXPECT_TRUE(w->isNew());
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
}

// Codes below 1 give the titled message 185; text, nothing and the taken code 2 give 65521. Code 0
// is taken as well, yet it gives 185, so the range is checked before duplicates. 1000 shows that
// three digits are no limit.
INSTANTIATE_TEST_SUITE_P(Codes, SettoreCodeTest,
                         ::testing::Values(CodeCase{"3", 0, false}, CodeCase{"1000", 0, false},
                                           CodeCase{"0", 185, true}, CodeCase{"-1", 185, true},
                                           CodeCase{"abc", 65521, false}, CodeCase{"", 65521, false},
                                           CodeCase{"2", 65521, false}));

TEST_F(SettoreTest, SavingAnExistingRowKeepsItsCode)
{
    auto w = open();
    w->moveTo(1);
    // The code of a stored row is its key: the typed 9 is ignored by the save, and the field shows
    // 1 again afterwards.
    type(w->txtFields[0], QStringLiteral("9"));
    type(w->txtFields[1], QStringLiteral("Banco carni"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(value(QStringLiteral("SELECT DesSettore FROM Settore WHERE CodSettore = 1")).toString(),
              QStringLiteral("Banco carni"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Settore WHERE CodSettore = 9")).toInt(), 0);
    // A save also marks the row as edited, with fEdit and the moment in LastEdit.
    EXPECT_EQ(value(QStringLiteral("SELECT fEdit FROM Settore WHERE CodSettore = 1")).toInt(), 1);
    // Stamped as the database keeps every moment.
    const QString stamp = value(QStringLiteral("SELECT LastEdit FROM Settore WHERE CodSettore = 1")).toString();
    EXPECT_TRUE(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << qPrintable(stamp);
    EXPECT_TRUE(stamp.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->cmdElimina->isEnabled());
}

TEST_F(SettoreTest, FirstKeyPressStartsAnEditAndAnnullaRestores)
{
    auto w = open();
    w->moveTo(2);
    // Real key presses, since it is the first of them that puts the form into its editing state.
    QTest::keyClicks(w->txtFields[1], QStringLiteral("xy"));
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->cmdAnnulla->isEnabled());
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    EXPECT_FALSE(w->cmdElimina->isEnabled());
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Gastronomia"));
    EXPECT_FALSE(w->changed());
    EXPECT_TRUE(w->cmdElimina->isEnabled());
}

TEST_F(SettoreTest, NuovoProposesTheNextCodeAndMovingAwayDropsTheInput)
{
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(w->txtFields[1]->text(), QString());
    EXPECT_TRUE(w->isNew());
    // The arrow leaves the new record without a question or a message. It counts from the row
    // shown before Nuovo, position 0, and so arrives at code 1.
    QTest::mouseClick(w->Data1Arrows[2], Qt::LeftButton);
    EXPECT_FALSE(w->isNew());
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
}

struct DeleteCase
{
    const char *name;
    // Zero-based position, which equals the sector code in the seeded table.
    int row;
    bool usedByDepartment;
    Notifier::Answer answer;
    // Whether the confirmation is expected at all; a refusal can come before it.
    bool asked;
    int message;  // 0: none
    int rowsLeft;
};

class SettoreDeleteTest : public SettoreTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(SettoreDeleteTest, Elimina)
{
    const DeleteCase &c = GetParam();
    // Sector 2 gets a department that refers to it, which is what must stop its deletion.
    if (c.usedByDepartment)
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, CodSettore) VALUES (5, 'Salumi', 2)"));
    auto w = open();
    w->moveTo(c.row);
    // The answer is queued in every case, even where no question is expected; the number of
    // questions is checked separately.
    notifier.answers.push_back(c.answer);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(notifier.asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(notifier.asked[0].text, text(183));
    }
    if (c.message == 0) {
        EXPECT_TRUE(notifier.seen.empty());
    } else {
        ASSERT_EQ(notifier.seen.size(), 1u);
        EXPECT_EQ(notifier.seen[0].text, text(c.message));
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Settore")).toInt(), c.rowsLeft);
    // The form has to drop the deleted row from its own records too, not just from the table.
    EXPECT_EQ(w->count(), c.rowsLeft);
}

// Sector 1 is refused with 185 before any question, while a sector in use is refused with 184
// after the user has said Yes. The names become parts of the test names, where googletest does not
// accept blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettoreDeleteTest,
    ::testing::Values(DeleteCase{"Unused", 2, false, Notifier::Answer::Yes, true, 0, 2},
                      DeleteCase{"AnsweredNo", 2, false, Notifier::Answer::No, true, 0, 3},
                      DeleteCase{"SectorOne", 1, false, Notifier::Answer::Yes, false, 185, 3},
                      DeleteCase{"UsedByADepartment", 2, true, Notifier::Answer::Yes, true, 184, 3}),
    [](const ::testing::TestParamInfo<DeleteCase> &p) { return std::string(p.param.name); });

TEST_F(SettoreTest, SummaryTreeChoosesTheRow)
{
    // Set before the form opens, as the root of the summary tree takes its text from here.
    shared().gDesNegozio = QStringLiteral("Negozio");
    auto w = open();
    w->moveTo(1);
    w->SSTab1->setCurrentIndex(1);
    // The form itself is never shown, so isVisible would be false in any case; isVisibleTo tells
    // whether the buttons would appear with it.
    EXPECT_FALSE(w->frmCommand->isVisibleTo(w.get()));
    ASSERT_EQ(w->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w->TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Negozio"));
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(2)->text(0), QStringLiteral("Gastronomia"));
    EXPECT_EQ(w->TreeView1->currentItem(), root->child(1));

    // Choosing a node does not have to move the form at once; the position is checked after the
    // return to the first page.
    w->TreeView1->setCurrentItem(root->child(2));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(w->frmCommand->isVisibleTo(w.get()));
    EXPECT_EQ(w->position(), 2);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("2"));

    w->SSTab1->setCurrentIndex(1);
    // The root stands for the store and not for a sector, so it leads to the first row. It is
    // looked up again, because filling the page a second time may have replaced the item.
    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(0));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->position(), 0);
}

TEST_F(SettoreTest, PrintsTheStoredSectors)
{
    auto w = open();
    w->Stampa(1);
    const QString pdf = reports::test::pdfText(pdfPath());
    // The resource string is trimmed, so blanks around it need not appear in the printed text.
    EXPECT_TRUE(pdf.contains(text(1230).trimmed())) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Gastronomia"))) << pdf.toStdString();
}

} // namespace

namespace {

// Chiudi ends the whole child window, frame included, not just its content.
TEST_F(SettoreTest, ChiudiClosesTheChildWindow)
{
    QMdiArea area;
    // Ownership leaves the unique_ptr here: the form now belongs to the child window and is
    // deleted with it, so a second owner would delete it twice.
    frmSettore *w = open().release();
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> sub = area.addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    sub->show();
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    // Deletion on close is deferred to the event loop, which does not run here. Without this call
    // the child window would still exist and the pointer would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
}

} // namespace
