// The find definition of an archive window and the find window that moves
// the window to the matching records.
#include "tests/ulvo95/shell/messagescript.h"

#include "ulvo95/find/frmtrova.h"
#include "ulvo95/widgets/cfind.h"
#include "ulvo95/widgets/childwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::find;
using ulvotest::MessageScript;

namespace {

// Tests the search from the list of fields to the record the archive window ends on. ArchiveWindow
// stands in for a real editor: it owns the records and the current row, and its CFind lists the
// fields that can be searched. frmTrova takes a field, a criterion and a value, looks for the next
// match after the current row and moves the archive window there, or shows one of these two
// messages and leaves it where it was. Windows that close are deleted later, so the tests deliver
// the deferred deletions themselves.
const QString kNotFound = QStringLiteral("Nessun elemento trovato");
// Shown when the search cannot be carried out: a value that is no number, a field the records
// lack, or a definition that is gone. A valid search without a match gives the other message.
const QString kInvalid = QStringLiteral("Elemento di ricerca non valido");

// An archive window: its products, the one it shows, and its find definition.
class ArchiveWindow : public QWidget, public FindableChild, public DataControl
{
public:
    ArchiveWindow()
    {
        // The headers are the field names by which the find definition is matched to the columns.
        model.setHorizontalHeaderLabels({QStringLiteral("CodPlu"), QStringLiteral("DesPlu"), QStringLiteral("fAttivo")});
        find = new CFind(this);
        // The third argument is the kind of field: "0" a number, "1" text, "3" a flag with
        // captions.
        find->Add(QStringLiteral("CodPlu"), QStringLiteral("Codice"), QStringLiteral("0"));
        find->Add(QStringLiteral("DesPlu"), QStringLiteral("Descrizione"), QStringLiteral("1"));
        // The place of a caption is the stored value it stands for: Attivo 0, Da Cancellare 1, Non
        // Attivo 2.
        find->Add(QStringLiteral("fAttivo"), QStringLiteral("Stato Plu"), QStringLiteral("3"), QStringLiteral("Attivo"),
                  QStringLiteral("Da Cancellare"), QStringLiteral("Non Attivo"));
        // The model has no such column on purpose; the unknownField case searches for it.
        find->Add(QStringLiteral("Sconosciuto"), QStringLiteral("Altro"), QStringLiteral("1"));
        find->setDataControl(this);
    }
    void add(const QVariant &code, const QVariant &description, int state)
    {
        auto *c = new QStandardItem;
        // Set through EditRole so that the item keeps the type of the value: 1.5 stays a number
        // and a null description stays null.
        c->setData(code, Qt::EditRole);
        auto *d = new QStandardItem;
        d->setData(description, Qt::EditRole);
        auto *s = new QStandardItem;
        s->setData(state, Qt::EditRole);
        model.appendRow({c, d, s});
    }

    CFind *cFindPar() const override { return find; }
    // The interface asks for a model that can be changed from a const method, hence the cast.
    QAbstractItemModel *records() const override { return const_cast<QStandardItemModel *>(&model); }
    int currentRecord() const override { return current; }
    // This is how a search moves the archive window, so the tests read its outcome from current.
    void setCurrentRecord(int row) override { current = row; }

    QStandardItemModel model;
    CFind *find = nullptr;
    int current = 0;
};

class FindTest : public ::testing::Test
{
protected:
    // The expected rows of the search cases rest on this order: row 0 is 1/ABC, row 1 is 1.5/CAB,
    // row 2 is 3/AB, and row 3 is 4 with no description. State 2 occurs twice, in rows 1 and 3.
    FindTest()
    {
        archive.add(1, QStringLiteral("ABC"), 0);
        archive.add(1.5, QStringLiteral("CAB"), 2);
        archive.add(3, QStringLiteral("AB"), 1);
        archive.add(4, QVariant(), 2);
    }
    // Opens the find window, chooses field, criterion and value, and searches.
    void search(int field, int criterion, const QString &value)
    {
        openWindow();
        // The field comes first, because choosing it refills the criteria and can empty and
        // disable the value box.
        window->lstCampo->setCurrentRow(field);
        window->cmbCrit->setCurrentIndex(criterion);
        if (window->txtVal->isEnabled())
            window->txtVal->setText(value);
        window->cmdFirst->click();
    }
    void openWindow()
    {
        // Reuses the window while it lives. The QPointer turns null once the window is deleted,
        // and the next call then makes a new one.
        if (!window)
            window = new frmTrova(archive.find);
    }
    // The archive window shown with the keyboard in its box code (holding
    // text), and the find window opened over it, active.
    void openOverEditor(const QString &text, QLineEdit *&code, QPointer<frmTrova> &open)
    {
        code = new QLineEdit(text, &archive);
        archive.show();
        // A widget gets the keyboard focus only in the active window, so each window must be
        // active before the focus is relied on. The assertions return from this method alone;
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&archive));
        code->setFocus();
        open = frmTrova::Open(nullptr, &archive);
        ASSERT_TRUE(open);
        ASSERT_TRUE(QTest::qWaitForWindowActive(open));
    }

    ArchiveWindow archive;
    QPointer<frmTrova> window;
};

TEST(CFindTest, KeepsAtMostTwentyOneFields)
{
    CFind find;
    // Count gives the highest index, not the number of fields: -1 when empty and 20 for 21 fields.
    // The 22nd Add is dropped, and index 20 still holds F20.
    EXPECT_EQ(find.Count(), -1);
    for (int i = 0; i < 22; ++i)
        find.Add(QStringLiteral("F%1").arg(i), QStringLiteral("Campo %1").arg(i), QStringLiteral("0"));
    EXPECT_EQ(find.Count(), 20);
    EXPECT_EQ(find.NameField(20), QStringLiteral("F20"));
    EXPECT_EQ(find.DescField(0), QStringLiteral("Campo 0"));
}

TEST(CFindTest, OutOfRangeReadsAsEmpty)
{
    CFind find;
    find.Add(QStringLiteral("fAttivo"), QStringLiteral("Stato"), QStringLiteral("3"), QStringLiteral("Attivo"));
    EXPECT_EQ(find.TypeField(0), QStringLiteral("3"));
    EXPECT_EQ(find.ValFlag(0, 0), QStringLiteral("Attivo"));
    // One field before and one after the valid range, then a caption index on either side of 0 to
    // 5.
    for (const auto &[i, k] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 6}})
        EXPECT_TRUE(find.ValFlag(i, k).isEmpty()) << i << "," << k;
    EXPECT_TRUE(find.NameField(1).isEmpty());
    EXPECT_TRUE(find.DescField(-1).isEmpty());
    // The type is the exception: out of range it reads as "1", the text type, and not as empty.
    EXPECT_EQ(find.TypeField(1), QStringLiteral("1"));
    // Again the highest index, so a flag field has six captions.
    EXPECT_EQ(CFind::CountFlag(), 5);
}

// Records of a query are found by field name even under Italian headers.
TEST(DataControlTest, QueryFieldsAreFoundByNameNotCaption)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("find"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT 1 AS CodPlu, 'x' AS DesPlu"), db);
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Codice"));
        // The name is compared without regard to case, and the caption set above does not hide it.
        EXPECT_EQ(DataControl::fieldColumn(model, QStringLiteral("codplu")), 0);
        EXPECT_EQ(DataControl::fieldColumn(model, QStringLiteral("DesPlu")), 1);
        EXPECT_EQ(DataControl::fieldColumn(model, QStringLiteral("Codice")), -1);
    }
    // The connection may be removed only after the database handle and the model are gone, which
    // is why they live in the inner block.
    QSqlDatabase::removeDatabase(QStringLiteral("find"));
}

struct SearchCase
{
    const char *name;
    int start;      // the record the archive window shows
    int field;      // 0 code, 1 description, 2 state, 3 a field the records lack
    // Index in the criteria list, whose meaning depends on the field. Numbers: 0 equal, 1 greater
    // or equal, 2 less or equal. Text: 0 contains, 1 begins with, 2 ends with, 3 equals. For a
    // flag it is the caption looked for.
    int criterion;
    const char *value;
    int found;      // the record shown after the search; -1 not found, -2 invalid
};

class FindSearchTest : public FindTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(FindSearchTest, MovesToTheNextMatchOrSaysWhy)
{
    const SearchCase &c = GetParam();
    archive.current = c.start;
    // Has to exist before the search, so that it catches the message the search shows.
    MessageScript messages;
    search(c.field, c.criterion, QString::fromUtf8(c.value));
    if (c.found >= 0) {
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
        EXPECT_EQ(archive.current, c.found);
    } else {
        EXPECT_EQ(messages.texts, QStringList{c.found == -1 ? kNotFound : kInvalid});
        // A search that fails must not move the archive window.
        EXPECT_EQ(archive.current, c.start);
    }
}

// The search starts after the shown record, wraps at the end and tries the shown record last.
// "lessOrEqualWraps" starts at row 2, passes row 3 (4 is more than 1.5) and stops at row 0;
// "flagWrapsToItself" comes back to row 2, the one row with state 1. Numbers take a decimal comma
// but no thousands separator. Quote, percent and underscore are plain characters: as a pattern
// "A_" would match AB, but it finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Criteria, FindSearchTest,
    ::testing::Values(SearchCase{"decimalComma", 0, 0, 0, "1,5", 1},
                      SearchCase{"thousandsSeparator", 0, 0, 0, "1.000,5", -2},
                      SearchCase{"emptyNumber", 0, 0, 0, "", -2},
                      SearchCase{"notANumber", 0, 0, 0, "abc", -2},
                      SearchCase{"greaterOrEqual", 0, 0, 1, "3", 2},
                      SearchCase{"lessOrEqualWraps", 2, 0, 2, "1,5", 0},
                      SearchCase{"numberNotFound", 0, 0, 0, "7", -1},
                      SearchCase{"beginsWith", 0, 1, 1, "AB", 2},
                      SearchCase{"beginsWithWrapsToABC", 2, 1, 1, "AB", 0},
                      SearchCase{"endsWith", 0, 1, 2, "AB", 1},
                      SearchCase{"equalsAnyCase", 0, 1, 3, "ab", 2},
                      SearchCase{"containsFromTheStart", 3, 1, 0, "B", 0},
                      SearchCase{"quoteIsText", 0, 1, 0, "'", -1},
                      SearchCase{"percentIsText", 0, 1, 0, "%", -1},
                      SearchCase{"underscoreIsText", 0, 1, 3, "A_", -1},
                      SearchCase{"thirdFlagCaption", 0, 2, 2, "", 1},
                      SearchCase{"flagWrapsToItself", 2, 2, 1, "", 2},
                      SearchCase{"unknownField", 0, 3, 0, "x", -2}),
    [](const ::testing::TestParamInfo<SearchCase> &p) { return std::string(p.param.name); });

TEST_F(FindTest, RepeatedSearchWalksTheMatchesAndWraps)
{
    std::vector<int> seen;
    // State 2 is in rows 1 and 3. Each further click starts from the row now shown, so the walk is
    // 1, 3 and then 1 again.
    search(2, 2, QString());
    seen.push_back(archive.current);
    for (int i = 0; i < 2; ++i) {
        window->cmdFirst->click();
        seen.push_back(archive.current);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 1}));
}

TEST_F(FindTest, FlagFieldOffersSixCaptionsAndNoValue)
{
    openWindow();
    // Passes through a text field first, so that there is a value for the flag field to clear.
    window->lstCampo->setCurrentRow(1);
    window->txtVal->setText(QStringLiteral("resto"));
    window->lstCampo->setCurrentRow(2);
    // All six places are listed although three captions were defined; the unused ones are empty,
    // and the criterion index still equals the flag value.
    ASSERT_EQ(window->cmbCrit->count(), 6);
    EXPECT_EQ(window->cmbCrit->itemText(1), QStringLiteral("Da Cancellare"));
    EXPECT_TRUE(window->cmbCrit->itemText(5).isEmpty());
    EXPECT_TRUE(window->txtVal->text().isEmpty());
    EXPECT_FALSE(window->txtVal->isEnabled());

    window->lstCampo->setCurrentRow(0);
    EXPECT_EQ(window->cmbCrit->count(), 3);
    EXPECT_EQ(window->cmbCrit->itemText(1), QStringLiteral("maggiore ="));
    EXPECT_TRUE(window->txtVal->isEnabled());
}

TEST_F(FindTest, EmptyRecordsFindNothing)
{
    archive.model.removeRows(0, archive.model.rowCount());
    // With no records there is no current row either. The search has to end with "not found"
    // instead of wrapping without end.
    archive.current = -1;
    MessageScript messages;
    search(1, 0, QStringLiteral("A"));
    EXPECT_EQ(messages.texts, QStringList{kNotFound});
}

TEST_F(FindTest, ReopeningRestoresTheLastSearch)
{
    search(1, 2, QStringLiteral("AB"));
    window->cmdNext->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Does nothing if the window was already deleted by the deferred deletion, since the pointer
    // is then null.
    delete window;

    openWindow();
    // A new window shows the old choices, so they must be kept outside the window; the definition
    // that outlives it holds the last value.
    EXPECT_EQ(window->lstCampo->currentRow(), 1);
    EXPECT_EQ(window->cmbCrit->currentIndex(), 2);
    EXPECT_EQ(window->txtVal->text(), QStringLiteral("AB"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trova"));
    EXPECT_EQ(window->cmdFirst->text(), QStringLiteral("&Trova"));
    delete window;
}

TEST_F(FindTest, SearchOverAClosedWindowIsInvalid)
{
    openWindow();
    // Takes the definition away while the find window is still open; the next click must notice
    // that and not use it.
    delete archive.find;
    MessageScript messages;
    window->cmdFirst->click();
    EXPECT_EQ(messages.texts, QStringList{kInvalid});
    delete window;
}

// Closing the searched window closes the find window with it, so the next
// window's find lists that window's own fields.
TEST_F(FindTest, ClosesWithTheWindowItSearches)
{
    auto *first = new ArchiveWindow;
    QPointer<frmTrova> open = frmTrova::Open(nullptr, first);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isVisible());
    delete first;
    // The find window goes away by deferred deletion, which has to be delivered before the pointer
    // can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());

    ArchiveWindow second;
    second.find->Add(QStringLiteral("Extra"), QStringLiteral("Ultimo campo"), QStringLiteral("1"));
    frmTrova *next = frmTrova::Open(nullptr, &second);
    ASSERT_NE(next, nullptr);
    // Four fields from the constructor and one added here. A leftover window of the first archive
    // would list four.
    ASSERT_EQ(next->lstCampo->count(), 5);
    EXPECT_EQ(next->lstCampo->item(4)->text(), QStringLiteral("Ultimo campo"));
    next->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FindTest, OpenNeedsADefinitionAndKeepsOneWindowOnTop)
{
    QWidget plain;
    // A plain widget offers no find definition, so no window is made.
    EXPECT_EQ(frmTrova::Open(nullptr, &plain), nullptr);
    frmTrova *first = frmTrova::Open(nullptr, &archive);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(frmTrova::Open(nullptr, &archive), first);
    first->close();
    // Open returns a window that already exists, so this one has to be really gone before another
    // test calls it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opened over an editor that has the keyboard, the window takes it in its
// value box: typing, Tab and Esc are the window's, not the editor's.
TEST_F(FindTest, OpensWithTheKeyboardInItsValueBoxAndClosesOnEsc)
{
    QLineEdit *code = nullptr;
    QPointer<frmTrova> open;
    ASSERT_NO_FATAL_FAILURE(openOverEditor(QString(), code, open));
    EXPECT_EQ(QApplication::focusWidget(), open->txtVal);
    // The keys go to whichever widget has the focus, not to the value box by name, so a wrong
    // focus would put the text into the editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("AB"));
    EXPECT_EQ(open->txtVal->text(), QStringLiteral("AB"));
    EXPECT_TRUE(code->text().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->window(), open.data());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
    // Closing with Esc keeps the typed value for the next time, although no search was made.
    EXPECT_EQ(archive.find->LastValue(), QStringLiteral("AB"));
    archive.hide();
}

// The answer to "Nessun elemento trovato" (or to an invalid search) gives
// the keyboard back to the value box: the next digit typed changes the
// value searched for, never the editor's record behind.
TEST_F(FindTest, AfterItsMessageTheKeyboardIsBackInTheValueBox)
{
    QLineEdit *code = nullptr;
    QPointer<frmTrova> open;
    ASSERT_NO_FATAL_FAILURE(openOverEditor(QStringLiteral("0"), code, open));
    // The code is a numeric field, which makes "7" a valid search without a match and "x" an
    // invalid one.
    open->lstCampo->setCurrentRow(0);
    // A code no record has, then a value that is no number.
    for (const char *value : {"7", "x"}) {
        open->txtVal->clear();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(value));
        {
            // Limited to the search itself, so that the script is gone before the focus is
            // checked.
            MessageScript messages;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_EQ(messages.texts, QStringList{*value == '7' ? kNotFound : kInvalid});
        }
        ASSERT_TRUE(QTest::qWaitForWindowActive(open)) << value;
        EXPECT_EQ(QApplication::focusWidget(), open->txtVal) << value;
        // A digit typed straight after the message: the value becomes "77" or "x7", and the
        // editor's code stays "0".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        EXPECT_EQ(code->text(), QStringLiteral("0")) << value;
        EXPECT_EQ(open->txtVal->text(), QString::fromLatin1(value) + QLatin1Char('7'));
    }
    open->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    archive.hide();
}

} // namespace
