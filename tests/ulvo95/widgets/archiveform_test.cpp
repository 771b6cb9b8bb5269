// The archive-form template with a one-value editor of its own (a rate
// table), as the store table editors declare themselves: numbers in the
// Italian format, the empty table, the group node of the tree, a send.
#include "tests/ulvo95/widgets/archivefixture.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/widgets/archiveform.h"
#include "ulvo95/widgets/archivemodel.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <vector>

using namespace ulvo;

namespace {

// Add writes the code through :CodIva, while Set and Del only look a row up through :Key, so an
// update cannot change the code of a stored row. In sorts by CodIva, and the tests count on that
// order when they compare positions: codes 0, 1, 2 sit at positions 0, 1, 2.
const NamedQuery kRateQueries[] = {
    {"qryProvaRateIn", "SELECT CodIva, ValoreIva FROM Iva ORDER BY CodIva"},
    {"qryProvaRateMax", "SELECT MAX(CodIva) FROM Iva"},
    {"qryProvaRateAdd", "INSERT INTO Iva (CodIva, ValoreIva, fEdit, LastEdit) VALUES (:CodIva, :ValoreIva, :fEdit, :LastEdit)"},
    {"qryProvaRateSet", "UPDATE Iva SET ValoreIva = :ValoreIva, fEdit = :fEdit, LastEdit = :LastEdit WHERE CodIva = :Key"},
    {"qryProvaRateDel", "DELETE FROM Iva WHERE CodIva = :Key"},
};
// The names are given by position: read, highest code, insert, update, delete. They must match the
// names registered from kRateQueries, and the log test also looks for qryProvaRateAdd in the
// warning text.
const ArchiveQueries kRate = {"qryProvaRateIn", "qryProvaRateMax", "qryProvaRateAdd", "qryProvaRateSet",
                              "qryProvaRateDel"};

// Counts the runs of the send callbacks in kRateSpec and kSingleSpec. It outlives a single test,
// so a test that checks it sets it to 0 first.
int sends = 0;

// The order of .fields fixes the box indexes the tests use: txtFields[0] is CodIva, txtFields[1]
// is ValoreIva. The closing 2 of the second field is its number of decimals, so zero shows as
// "0,00" and 22.5 as "22,50". Being a template argument by reference, the spec must stay an object
// with static storage.
const ArchiveSpec kRateSpec = {
    .windowName = "frmProvaRate",
    .caption = 65523,
    .icon = 30006,
    .width = 6015,
    .height = 4140,
    .helpId = 7,
    .codeMessage = 65521,
    .confirmMessage = 65523,
    .refusalMessage = 65526,
    .codeMin = 1,
    .codeMax = 9,
    .protectedCode = 0,
    .reportFile = nullptr,
    .formulas = {},
    .fields = {{"CodIva", 65436, BoxKind::Integer}, {"ValoreIva", 65435, BoxKind::Number, 50, 2}},
    .groupNode = true,
    .send = [] { ++sends; },
};

// Binds the store to the key column and the five rate queries, so that both the editors and the
// model test can build it from a database alone.
class RateStore : public ArchiveStore
{
public:
    explicit RateStore(Database &db)
        : ArchiveStore(db, QStringLiteral("CodIva"), kRate)
    {
    }
};

// An editor over the rate table, its captions, fields and buttons from Spec.
template <const ArchiveSpec &Spec>
class frmProva : public ArchiveForm
{
public:
    // The base class is constructed before m_store, so ArchiveForm receives a reference to a store
    // that does not exist yet. Its constructor may keep that reference but must not read through
    // it.
    frmProva(Database &db, const reports::ReportContext &report)
        : ArchiveForm(Spec, m_store, report, nullptr)
        , m_store(db)
    {
        // Runs in the body because only here is m_store constructed. Moving this call into the
        // base constructor would let it reach a store whose lifetime has not begun.
        build();
    }

private:
    // Destroyed before the ArchiveForm part of the object, so the base destructor must not use the
    // store either.
    RateStore m_store;
};
using frmProvaRate = frmProva<kRateSpec>;

// A tare-like editor: whole grams shown with the thousands separator, the
// page keys, the position caption spaced.
const ArchiveSpec kGramsSpec = {
    .windowName = "frmProvaGrammi",
    .caption = 65523,
    .icon = 30013,
    .width = 5925,
    .height = 4155,
    .helpId = 11,
    .codeMessage = 65521,
    .confirmMessage = 65523,
    .refusalMessage = 65526,
    .codeMin = 1,
    .codeMax = 39,
    .protectedCode = 0,
    .reportFile = nullptr,
    .formulas = {},
    .fields = {{"CodIva", 65436, BoxKind::Integer}, {"ValoreIva", 65435, BoxKind::Integer, 50, 0, true}},
    .groupNode = true,
    .pageKeys = true,
    .positionSeparator = " : ",
    .send = {},
};

using frmProvaGrammi = frmProva<kGramsSpec>;

// A single-record editor over the same table: it shows the first row only.
const ArchiveSpec kSingleSpec = {
    .windowName = "frmProvaSingolo",
    .caption = 65523,
    .icon = 30006,
    .width = 6015,
    .height = 4140,
    .helpId = 7,
    .codeMessage = 65521,
    .confirmMessage = 65523,
    .refusalMessage = 65526,
    .codeMin = 0,
    .codeMax = 9,
    .protectedCode = 0,
    .reportFile = nullptr,
    .formulas = {},
    .fields = {{"CodIva", 65436, BoxKind::Integer}, {"ValoreIva", 65435, BoxKind::Number, 50, 2}},
    .groupNode = true,
    .treeGroup = 65433,
    .positionWord = 65433,
    .send = [] { ++sends; },
    .singleRecord = true,
    .closeButton = false,
};

using frmProvaSingolo = frmProva<kSingleSpec>;

// An editor whose list report is missing from the report folder.
const ArchiveSpec kMissingReportSpec = {
    .windowName = "frmProvaStampa",
    .caption = 65523,
    .icon = 30006,
    .width = 6015,
    .height = 4140,
    .helpId = 7,
    .codeMessage = 65521,
    .confirmMessage = 65523,
    .refusalMessage = 65526,
    .codeMin = 1,
    .codeMax = 9,
    .protectedCode = 0,
    .reportFile = "TabMancante.rpt",
    .formulas = {},
    .fields = {{"CodIva", 65436, BoxKind::Integer}, {"ValoreIva", 65435, BoxKind::Number, 50, 2}},
    .send = {},
};

using frmProvaStampa = frmProva<kMissingReportSpec>;

// The warnings the program logs while a test runs.
class LogCapture
{
public:
    // Clears what an earlier capture left, then takes over the handler for the whole process.
    // While the object lives, messages are not passed on to the previous handler. The lines are
    // shared, so a nested capture would empty the outer one's.
    LogCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&LogCapture::handler); }
    // Puts the previous handler back on every way out of the scope, including the early return a
    // failed ASSERT makes.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    static const QStringList &lines() { return s_lines; }

private:
    // Static because qInstallMessageHandler takes a plain function pointer with no room for an
    // object, which is also why s_lines is static. Messages of other types are dropped, so debug
    // output cannot upset a test that counts lines.
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            s_lines.append(text);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Opens editors on the shared database with the rate queries registered. Tests act through the
// widgets, then check three places: the boxes, the table by SQL, and the notifier's messages.
class ArchiveFormTest : public test::EditorTest
{
protected:
    static void SetUpTestSuite()
    {
        // The registry is global, and this runs once for each suite built on the fixture,
        // ArchiveFormValueTest included. The check keeps the second suite from adding the same
        // names again.
        if (!NamedQueries::global().contains(QStringLiteral("qryProvaRateIn")))
            NamedQueries::global().add(kRateQueries);
    }
    std::unique_ptr<frmProvaRate> open() { return openEditor<frmProvaRate>(); }
    // Returns the texts of all messages since the test began, without their titles. Comparing the
    // whole list with one entry therefore also proves that no second message appeared.
    QStringList seen() const
    {
        QStringList texts;
        for (const auto &m : notifier.seen)
            texts.append(m.text);
        return texts;
    }
};

TEST_F(ArchiveFormTest, AnEmptyTableShowsZerosAndTakesTheFirstRowWithoutNuovo)
{
    // The table comes with a row of code 0, so it has to be emptied to reach the 0/0 state.
    run(QStringLiteral("DELETE FROM Iva"));
    auto w = open();
    EXPECT_EQ(w->Data1->text(), LoadResString(65523) + QStringLiteral(":0/0"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w->NewCodice(), 1);
    // With no row to delete, the click only brings up message 65521.
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{LoadResString(65521)});

    // cmdAdd is deliberately not clicked: on an empty table the boxes already stand for a new row,
    // and the save has to insert it.
    type(w->txtFields[0], QStringLiteral("4"));
    type(w->txtFields[1], QStringLiteral("22,5"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // typeof tells a bound number from bound text. "22,5" must arrive as the real 22.5, and the
    // box then shows the stored value again with two decimals.
    QSqlQuery q = db().execSql(QStringLiteral("SELECT CodIva, ValoreIva, typeof(ValoreIva) FROM Iva"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 22.5);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("real"));  // never the typed text
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("22,50"));
    EXPECT_EQ(w->Data1->text(), LoadResString(65523) + QStringLiteral(":1/1"));
}

struct ValueCase
{
    // Read as Latin-1 and typed into the ValoreIva box key by key.
    const char *typed;
    // True when the save must create the row without a message; false when it must leave no row,
    // show message 65521 and keep the typed text in the box.
    bool stored;
};

class ArchiveFormValueTest : public ArchiveFormTest, public ::testing::WithParamInterface<ValueCase>
{
};

// A number that does not parse in the Italian format is refused rather than
// stored as text.
TEST_P(ArchiveFormValueTest, ValueIsParsedBeforeBinding)
{
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // The highest code in the table is 0, from the row it comes with, so the new record is offered
    // code 1. The count further down looks for exactly that code.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
    type(w->txtFields[1], QString::fromLatin1(GetParam().typed));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    QSqlQuery q = db().execSql(QStringLiteral("SELECT COUNT(*) FROM Iva WHERE CodIva = 1"));
    q.next();
    EXPECT_EQ(q.value(0).toInt(), GetParam().stored ? 1 : 0);
    EXPECT_EQ(notifier.seen.empty(), GetParam().stored);
    if (!GetParam().stored) {
        EXPECT_EQ(seen(), QStringList{LoadResString(65521)});
        EXPECT_EQ(w->txtFields[1]->text(), QString::fromLatin1(GetParam().typed));
    }
}

// In the Italian format the comma marks decimals and the point groups thousands. So "4,5" is four
// and a half, while "4.5" is refused because a single digit after the point is no thousands group.
// An empty box is refused too and does not count as zero.
INSTANTIATE_TEST_SUITE_P(Values, ArchiveFormValueTest,
                         ::testing::Values(ValueCase{"4", true}, ValueCase{"4,5", true}, ValueCase{"4.5", false},
                                           ValueCase{"quattro", false}, ValueCase{"", false}));

TEST_F(ArchiveFormTest, TreeHangsRowsUnderTheGroupNodeAndTrasmettiSends)
{
    run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 4), (2, 10)"));
    auto w = open();
    w->SSTab1->setCurrentIndex(1);
    // The tree has three levels: a root, the group node, and the rows below it. The two inserted
    // rows and the existing row 0 make three children, so child(2) is code 2.
    QTreeWidgetItem *group = w->TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), LoadResString(65523));
    ASSERT_EQ(group->childCount(), 3);
    EXPECT_EQ(group->child(2)->text(0), QStringLiteral("2 - 10,00"));
    EXPECT_EQ(w->TreeView1->currentItem(), group->child(0));
    // The group node stands for no record. Selecting it and going back to the first tab must leave
    // the editor on the row it had, position 0.
    w->TreeView1->setCurrentItem(group);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->position(), 0);

    sends = 0;
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_EQ(sends, 1);
}

TEST_F(ArchiveFormTest, SaveStampsTheMomentAsTheDatabaseKeepsMomentsAndLogsARefusedWrite)
{
    run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva, LastEdit) VALUES (1, 4, NULL)"));
    auto w = open();
    {
        LogCapture log;
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        // Code 1 is already taken by the row inserted above, so the insert breaks the key's
        // uniqueness in the database, not a check on the typed format.
        type(w->txtFields[0], QStringLiteral("1"));
        type(w->txtFields[1], QStringLiteral("5"));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        // The user reads the format message; the log keeps what the database said.
        EXPECT_EQ(seen(), QStringList{LoadResString(65521)});
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().contains(QStringLiteral("qryProvaRateAdd")));
        EXPECT_TRUE(log.lines().first().contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive));
        EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
    }

    // The stamp holds whole seconds, so a save at 10:00:05.700 is kept as 10:00:05 and would seem
    // older than a start taken at 10:00:05.600. The second subtracted here allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The refused record is still pending as a new one. Changing only its code to 3 and saving
    // again inserts it, with no second click on cmdAdd.
    type(w->txtFields[0], QStringLiteral("3"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    // Row 3 checks the stamp of an insert and row 1 that of an update. Row 1 is saved inside the
    // loop, after the upper limit was taken, so the second added to that limit has to cover this
    // save as well.
    for (const int code : {3, 1}) {
        if (code == 1) {
            // Positions count from 0 in code order: with codes 0, 1 and 3, position 1 is code 1.
            w->moveTo(1);
            type(w->txtFields[1], QStringLiteral("6"));
            QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        }
        const QString stamp = value(QStringLiteral("SELECT LastEdit FROM Iva WHERE CodIva = %1").arg(code)).toString();
        const QDateTime moment = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        ASSERT_TRUE(moment.isValid()) << qPrintable(stamp);
        EXPECT_GE(moment, before);
        EXPECT_LE(moment, after);
        EXPECT_EQ(value(QStringLiteral("SELECT fEdit FROM Iva WHERE CodIva = %1").arg(code)).toInt(), 1);
    }
}

// Applica on a full disk (the data file may grow no further: SQLite's own
// answer of a full disk) says the disk is full, not that the data has a
// wrong format, and the table keeps its rows as they were.
TEST_F(ArchiveFormTest, ApplicaOnAFullDiskSaysTheDiskIsFullAndKeepsTheRows)
{
    // Caps the file at its present number of pages. Free space inside those pages can still take
    // rows, which is why the loop below has to use it up.
    run(QStringLiteral("PRAGMA dati.max_page_count = %1").arg(value(QStringLiteral("PRAGMA dati.page_count")).toLongLong()));
    // Rows smaller than the editor's, until the file is full: none of its rows fits.
    for (int code = 100;; ++code) {
        // Codes start at 100 to leave 7 free for the editor. Zeros and a NULL stamp keep these
        // rows smaller than the one the editor writes with its date text.
        QSqlQuery add = db().prepareSql(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva, fEdit, LastEdit) "
                                                       "VALUES (?, 0, 0, NULL)"));
        add.addBindValue(code);
        if (!add.exec())
            break;
        // Ends the test rather than looping on if the page limit has no effect.
        ASSERT_LT(code, 1000000) << "the file never filled";
    }
    // Joins all rows into one text such as "100=0,101=0", so that a single comparison after the
    // failed save shows any row added, lost or changed.
    const QVariant rows = value(QStringLiteral("SELECT group_concat(CodIva || '=' || ValoreIva) FROM Iva"));
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    type(w->txtFields[0], QStringLiteral("7"));
    type(w->txtFields[1], QStringLiteral("22"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{QStringLiteral("Il disco è pieno: i dati non sono stati salvati e l'archivio è rimasto "
                                                 "com'era. Liberare spazio sul disco, poi premere di nuovo Applica.")});
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(CodIva || '=' || ValoreIva) FROM Iva")), rows);
    // What was typed stays for the next Applica.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("7"));
}

TEST_F(ArchiveFormTest, GramsShowTheThousandsSeparatorAndPageKeysMove)
{
    run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 1500), (2, 20)"));
    auto w = openEditor<frmProvaGrammi>();
    // The caption counts from 1 while position() counts from 0: the first of the three rows reads
    // 1/3 here and is position 0.
    EXPECT_EQ(w->Data1->text(), LoadResString(65523) + QStringLiteral(" : 1/3"));
    QTest::keyClick(w->txtFields[1], Qt::Key_PageDown);
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("1.500"));
    // The shown text saves the same grams again.
    type(w->txtFields[0], QStringLiteral("1"));
    // Retyping the same code marks the record as edited without altering it. The save then has to
    // read the shown "1.500" back as 1500, not as one and a half.
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT ValoreIva FROM Iva WHERE CodIva = 1")).toDouble(), 1500.0);
    // The page keys must also work with the focus on a button. Two presses from position 1 end on
    // position 2, the last of three rows, and not beyond it.
    QTest::keyClick(w->cmdAdd, Qt::Key_PageDown);
    QTest::keyClick(w->cmdClose, Qt::Key_PageDown);
    EXPECT_EQ(w->position(), 2);
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("20"));
    QTest::keyClick(w->SSTab1->tabBar(), Qt::Key_PageUp);
    EXPECT_EQ(w->position(), 1);
}

TEST_F(ArchiveFormTest, AScopedStoreReadsAndWritesTheRowsOfItsOwner)
{
    // ValoreIva plays the owner column here. Every query carries :Owner, so the store's scope
    // decides which rows are read, inserted or deleted.
    const NamedQuery scoped[] = {
        {"qryProvaScopeIn", "SELECT CodIva, ValoreIva FROM Iva WHERE ValoreIva = :Owner ORDER BY CodIva"},
        {"qryProvaScopeMax", "SELECT MAX(CodIva) FROM Iva WHERE ValoreIva = :Owner"},
        {"qryProvaScopeAdd", "INSERT INTO Iva (CodIva, ValoreIva) VALUES (:CodIva, :Owner)"},
        {"qryProvaScopeSet", "UPDATE Iva SET CodIva = CodIva WHERE CodIva = :Key AND ValoreIva = :Owner"},
        {"qryProvaScopeDel", "DELETE FROM Iva WHERE CodIva = :Key AND ValoreIva = :Owner"},
    };
    // Keeps the names from being added twice when the test is repeated within one process.
    if (!NamedQueries::global().contains(QStringLiteral("qryProvaScopeIn")))
        NamedQueries::global().add(scoped);
    run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 7), (2, 8), (5, 7)"));
    ArchiveStore store(db(), QStringLiteral("CodIva"),
                      {"qryProvaScopeIn", "qryProvaScopeMax", "qryProvaScopeAdd", "qryProvaScopeSet", "qryProvaScopeDel"});
    // With owner 7 in scope the store sees codes 1 and 5 but not 2. That gives two rows, and the
    // next code is 5 + 1 = 6.
    store.setScope({{QStringLiteral("Owner"), 7}});
    EXPECT_EQ(store.rows().size(), 2u);
    EXPECT_EQ(store.nextCode(), 6);
    // A record's own value never moves a row to another owner.
    store.insert({{QStringLiteral("CodIva"), 6}, {QStringLiteral("Owner"), 8}});
    EXPECT_EQ(value(QStringLiteral("SELECT ValoreIva FROM Iva WHERE CodIva = 6")).toInt(), 7);
    // Row 2 belongs to owner 8, so the delete matches nothing and the row stays. Row 5 is the
    // store's own and goes.
    store.remove(2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Iva WHERE CodIva = 2")).toInt(), 1);
    store.remove(5);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Iva WHERE CodIva = 5")).toInt(), 0);
}

TEST_F(ArchiveFormTest, SingleRecordFormShowsTheFirstRowWithEveryButtonOn)
{
    run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 4), (2, 10)"));
    auto w = openEditor<frmProvaSingolo>();
    // A single-record editor does not create these buttons at all, so code that handles them has
    // to allow for null pointers.
    EXPECT_EQ(w->cmdAdd, nullptr);
    EXPECT_EQ(w->cmdElimina, nullptr);
    EXPECT_EQ(w->cmdClose, nullptr);
    for (QToolButton *arrow : w->Data1Arrows)
        EXPECT_FALSE(arrow->isVisibleTo(w.get()));
    // Unlike the editor of kMissingReportSpec, this one names no report file.
    EXPECT_FALSE(w->canPrint());
    // The navigator's word is not the window caption.
    EXPECT_EQ(w->Data1->text(), LoadResString(65433) + QStringLiteral(":1/1"));
    EXPECT_EQ(w->windowTitle(), LoadResString(65523));
    // Row 0 comes first in code order, and it is the only one shown: the caption reads 1/1
    // although the table holds three rows.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("0"));
    for (QPushButton *button : {w->cmdAnnulla, w->cmdUpdate, w->cmbSend})
        EXPECT_TRUE(button->isEnabled());

    type(w->txtFields[1], QStringLiteral("7,5"));
    EXPECT_TRUE(w->changed());
    for (QPushButton *button : {w->cmdAnnulla, w->cmdUpdate, w->cmbSend})
        EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    // The save must reach row 0 alone. The count of three rows then shows that it updated that row
    // and added none.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ValoreIva FROM Iva WHERE CodIva = 0")).toDouble(), 7.5);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Iva")).toInt(), 3);
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->Data1->text(), LoadResString(65433) + QStringLiteral(":1/1"));

    w->SSTab1->setCurrentIndex(1);
    QTreeWidgetItem *group = w->TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), LoadResString(65433));
    // The tree follows the single record too, with one child despite the three rows in the table.
    EXPECT_EQ(group->childCount(), 1);
}

TEST_F(ArchiveFormTest, AFailedPrintIsToldToTheUser)
{
    run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 4)"));
    auto w = openEditor<frmProvaStampa>();
    // Naming a report is enough for printing to be offered. That the file is absent only comes out
    // when Stampa runs, and the user is then told its name.
    ASSERT_TRUE(w->canPrint());
    w->Stampa(1);
    EXPECT_EQ(seen(), QStringList{QStringLiteral("Il report TabMancante.rpt non esiste")});
}

TEST_F(ArchiveFormTest, SingleRecordFormStoresItsRowAtTheFirstSave)
{
    run(QStringLiteral("DELETE FROM Iva"));
    auto w = openEditor<frmProvaSingolo>();
    EXPECT_EQ(w->Data1->text(), LoadResString(65433) + QStringLiteral(":0/0"));
    type(w->txtFields[1], QStringLiteral("3"));
    // There is no cmdAdd in this editor, so the first save on an empty table must insert by
    // itself. Only the value was typed; the row gets code 0, the spec's lowest.
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Iva WHERE CodIva = 0 AND ValoreIva = 3")).toInt(), 1);
    EXPECT_EQ(w->Data1->text(), LoadResString(65433) + QStringLiteral(":1/1"));
    // A second save changes that row, never adds one.
    type(w->txtFields[1], QStringLiteral("4"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Iva")).toInt(), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ValoreIva FROM Iva")).toDouble(), 4.0);
}

TEST_F(ArchiveFormTest, ModelReadsABatchAtATime)
{
    QString values;
    // Builds one INSERT with the value list "(1, 1), (2, 1), ..." and codes without gaps, ten more
    // than a batch holds, so that a single fetch cannot read them all.
    for (int code = 1; code <= ArchiveModel::kBatch + 10; ++code)
        values += QStringLiteral("%1(%2, 1)").arg(values.isEmpty() ? QString() : QStringLiteral(", ")).arg(code);
    run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva) VALUES ") + values);
    RateStore store(db());
    ArchiveModel model(store);
    model.reload();
    // reload() delivers no rows by itself. They arrive with fetchMore(), one batch a call, or with
    // fetchAll(), which reads to the end.
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(model.canFetchMore());
    model.fetchMore();
    EXPECT_EQ(model.rowCount(), ArchiveModel::kBatch);
    model.fetchAll();
    EXPECT_EQ(model.rowCount(), ArchiveModel::kBatch + 11);  // the delivered row 0 too
    EXPECT_FALSE(model.canFetchMore());
    // With codes running from 0 without a gap, the row number equals the code, so key 5 is found
    // in row 5.
    EXPECT_EQ(model.rowOfKey(5), 5);
    EXPECT_EQ(model.data(model.index(5, 1)).toDouble(), 1.0);
}

} // namespace
