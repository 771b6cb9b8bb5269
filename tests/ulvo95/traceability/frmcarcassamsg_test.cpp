// The six editors of Non-Preset traceability texts, driven by their kind
// rows: captions, numbering and saving within the kind, the refusals of the
// save, delete, the summary tree and the print of the kind alone.
#include "tests/ulvo95/reports/reportfixture.h"
#include "tests/ulvo95/widgets/archivefixture.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/traceability/frmcarcassamsg.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <ostream>

using namespace ulvo;
using namespace ulvo::traceability;

namespace {

// What each window shows, written out from the table of the six kinds.
struct KindCase
{
    // The enumerator's numeric value is the TipoCarcassa stored in the table. digit() casts it,
    // and the texts seeded by SetUp carry the same number, such as "TIPO7 TRE".
    CarcassTextKind kind;
    const char *window;
    const char *caption;
    // The part after the colon depends on the two rows SetUp stores for each kind, so seeding a
    // third row would change every one of these strings.
    const char *position;   // navigator over the two stored texts
    const char *group;      // tree group node
    const char *title;      // print title before the date
    // Counted in characters. It is checked both in the label under the box and by typing five
    // characters more than it allows.
    int limit;
    const char *codeLabel;
    const char *rangeMessage;
};

// These strings are compared exactly, spaces included: the Breed label has a blank before its
// colon, and each print title ends in a blank because the date is appended straight after it.
const KindCase kKinds[] = {
    {CarcassTextKind::Origin, "frmCarcassaOrigine", "Tabella origine", "Origine:1/2", "Origine",
     "Tabella origine per carcassa Non-Preset al ", 30, "Codice:", "Il codice non rispetta i vincoli previsti"},
    {CarcassTextKind::CuttingReference, "frmCarcassaTaglio", "Tabella rif. taglio", "Messaggi rif. taglio:1/2",
     "Messaggi Rif. Taglio", "Tabella rif. taglio per carcassa Non-Preset al ", 40, "Codice:",
     "Il codice non rispetta i vincoli previsti"},
    {CarcassTextKind::SlaughterReference, "frmCarcassaMacel", "Tabella rif. macellazione", "Rif. macellazione:1/2",
     "Rif. macellazione", "Tabella rif. macellazione per carcassa Non-Preset al ", 40, "Codice:",
     "Il codice non rispetta i vincoli previsti"},
    {CarcassTextKind::Category, "frmCarcassaCategoria", "Tabella categoria", "Categoria:1/2", "Categoria",
     "Tabella categorie per carcassa Non-Preset al ", 40, "Codice:", "Il codice non rispetta i vincoli previsti"},
    {CarcassTextKind::Breed, "frmCarcassaRazza", "Tabella razza", "Razza:1/2", "Razza",
     "Tabella razza per carcassa Non-Preset al ", 40, "Codice :", "Il codice del non rispetta i vincoli previsti"},
    {CarcassTextKind::Sex, "frmCarcassaTipo", "Tabella genere", "Genere:1/2", "Genere",
     "Tabella genere per carcassa Non-Preset al ", 40, "Codice:", "Il codice non rispetta i vincoli previsti"},
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of KindCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << c.window;
}

// Every kind holds codes 3 and 7 with texts naming kind and code; kind 4,
// which no window shows, holds a code 8 of its own.
class CarcassaMsgTest : public test::EditorTest, public ::testing::WithParamInterface<KindCase>
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The numbers must match the values digit() returns, or a window would open on an empty
        // kind. One arg() call fills every %1, so kind 2 gets (2, 3, 'TIPO2 TRE') and (2, 7,
        // 'TIPO2 SETTE').
        for (const int kind : {1, 2, 3, 7, 8, 9})
            run(QStringLiteral("INSERT INTO CarcassaMsg (TipoCarcassa, CodMsgCarcassa, DesMsgCarcassa) VALUES "
                               "(%1, 3, 'TIPO%1 TRE'), (%1, 7, 'TIPO%1 SETTE')")
                    .arg(kind));
        run(QStringLiteral("INSERT INTO CarcassaMsg VALUES (4, 8, 'ALTRO')"));
    }

    std::unique_ptr<frmCarcassaMsg> open()
    {
        auto w = std::make_unique<frmCarcassaMsg>(carcassKind(GetParam().kind), db(), context());
        // The unique_ptr owns the window. If closing also deleted it, it would be destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Messages and questions land in the fixture's notifier, which outlives the single window.
        // Its lists keep growing across windows until a test clears them.
        w->setNotifier(&notifier);
        return w;
    }
    int digit() const { return static_cast<int>(GetParam().kind); }
    // Returns a count, so that a save writing two rows for one code would show as 2 and not pass
    // as "present".
    int stored(int code) const
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM CarcassaMsg WHERE TipoCarcassa = %1 AND CodMsgCarcassa = %2")
                         .arg(digit())
                         .arg(code))
            .toInt();
    }
    // An empty result does not prove that a row exists, since a text may be stored empty. That is
    // why SaveTable checks stored() as well.
    QString textOf(int code) const
    {
        return value(QStringLiteral("SELECT DesMsgCarcassa FROM CarcassaMsg WHERE TipoCarcassa = %1 "
                                    "AND CodMsgCarcassa = %2")
                         .arg(digit())
                         .arg(code))
            .toString();
    }
    // A new text typed as a user does; Enter in the text box types a line break.
    void typeNew(frmCarcassaMsg &w, const QString &code, const QString &text)
    {
        // The new text has to be started first: a code typed over a stored text is not taken as
        // its code, as AStoredTextKeepsItsCodeAndAnnullaRestores shows.
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        type(w.txtFields[0], code);
        w.txtDescrizione->setFocus();
        const QStringList lines = text.split(QLatin1Char('\n'));
        // "RIGA\nDUE" splits into two parts with one Return between them. An empty text splits
        // into a single empty part, so no key is pressed at all.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(w.txtDescrizione, Qt::Key_Return);
            QTest::keyClicks(w.txtDescrizione, lines[i]);
        }
    }
};

TEST_P(CarcassaMsgTest, OpensOnTheKindsFirstTextWithItsWords)
{
    const KindCase &c = GetParam();
    auto w = open();
    EXPECT_EQ(w->objectName(), QLatin1String(c.window));
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(w->Data1->text(), QString::fromUtf8(c.position));
    EXPECT_EQ(w->lblLabels[0]->text(), QString::fromUtf8(c.codeLabel));
    EXPECT_EQ(w->lblLimit->text(), QStringLiteral("Lunghezza massima %1 caratteri").arg(c.limit));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(w->txtDescrizione->toPlainText(), QStringLiteral("TIPO%1 TRE").arg(digit()));
    // One more than 7, the highest code of this kind. Kind 4 already holds an 8, so numbering over
    // the whole table would give 9.
    EXPECT_EQ(w->NewCodice(), 8);
    EXPECT_TRUE(w->cmdElimina->isEnabled());
    // A text just loaded has nothing to save. The button comes on with a change, while Elimina
    // goes off.
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
}

TEST_P(CarcassaMsgTest, TheBoxTakesNoMoreThanTheKindsLimit)
{
    const int limit = GetParam().limit;
    auto w = open();
    // For the kind with limit 30 this types 35 letters. The box keeps the first 30, and the save
    // then goes through without a message.
    typeNew(*w, QStringLiteral("9"), QString(limit + 5, QLatin1Char('A')));
    EXPECT_EQ(w->txtDescrizione->toPlainText(), QString(limit, QLatin1Char('A')));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(textOf(9), QString(limit, QLatin1Char('A')));
    // Only the part after the colon is compared, because the words before it differ by kind. Code
    // 9 sorts after 3 and 7, so the window stands on the third of three rows.
    EXPECT_EQ(w->Data1->text().section(QLatin1Char(':'), 1), QStringLiteral("3/3"));
}

struct SaveCase
{
    // Names the row in a failure message, since the whole table runs inside one test for each
    // kind.
    const char *name;
    const char *code;
    const char *text;
    const char *message;   // "": saved; "range": the kind's range message
};

// The accepted codes run up to 9999, with 0 and 10000 as the nearest refused ones on either side.
// An empty text is allowed, an empty code is not.
const SaveCase kSaves[] = {
    {"Saved", "12", "NUOVO", ""},
    {"EmptyTextSaved", "12", "", ""},
    {"HighestCode", "9999", "NUOVO", ""},
    {"CodeZero", "0", "NUOVO", "range"},
    {"CodeTenThousand", "10000", "NUOVO", "range"},
    {"Letters", "ab", "NUOVO", "range"},
    {"EmptyCode", "", "NUOVO", "range"},
    {"NotWhole", "2,5", "NUOVO", "range"},
    // The code is checked first, then the bar, then the line break.
    {"CodeBeforeBar", "0", "A|B", "range"},
    {"Bar", "12", "A|B", "Il carattere speciale < | > non è ammesso"},
    {"BarBeforeLineBreak", "12", "A|\nB", "Il carattere speciale < | > non è ammesso"},
    {"LineBreak", "12", "RIGA\nDUE", "Il ritorno a capo non è consentito"},
    {"CodeUsedInTheKind", "7", "DOPPIO", "Non è possibile salvare i dati con questo formato"},
    // Kind 4 holds 8; no window's kind does.
    {"CodeUsedInAnotherKind", "8", "ALTRO TIPO", ""},
};

TEST_P(CarcassaMsgTest, SaveTable)
{
    for (const SaveCase &s : kSaves) {
        SCOPED_TRACE(s.name);
        // Removes what earlier rows saved, so that code 12 can be new more than once. A code added
        // to the table must be added here too. Kind 4 is spared because the last case needs its
        // code 8.
        run(QStringLiteral("DELETE FROM CarcassaMsg WHERE CodMsgCarcassa IN (12, 9999, 0, 10000, 2, 8) "
                           "AND TipoCarcassa <> 4"));
        notifier.seen.clear();
        // A fresh window for each row reads the cleaned table and holds no input left over from a
        // refused save.
        auto w = open();
        const QString typed = QString::fromUtf8(s.text);
        typeNew(*w, QString::fromUtf8(s.code), typed);
        // Counted after the cleanup and just before the save, so an equal count afterwards shows
        // that the refusal added no row.
        const int before = value(QStringLiteral("SELECT COUNT(*) FROM CarcassaMsg")).toInt();
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        const QString expected = QString::fromUtf8(s.message);
        if (expected.isEmpty()) {
            // The text after << is evaluated only when the expectation fails, which is when seen
            // has a first element to read.
            EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
            EXPECT_EQ(stored(QString::fromUtf8(s.code).toInt()), 1);
            EXPECT_EQ(textOf(QString::fromUtf8(s.code).toInt()), typed);
            EXPECT_FALSE(w->isNew());
            EXPECT_EQ(w->txtFields[0]->text(), QString::fromUtf8(s.code));
            continue;
        }
        // ASSERT and not EXPECT, because the following lines read seen[0]. A failure here leaves
        // the test, so the remaining rows are not run for that kind.
        ASSERT_EQ(notifier.seen.size(), 1u);
        // The word stands for the kind's own message, since the Breed window words it differently
        // from the others.
        const bool range = expected == QLatin1String("range");
        EXPECT_EQ(notifier.seen[0].text, range ? QString::fromUtf8(GetParam().rangeMessage) : expected);
        // The database's refusal bears no title; the checks bear "Attenzione".
        const bool database = expected == text(65521);
        EXPECT_EQ(notifier.seen[0].title, database ? QString() : text(65523));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CarcassaMsg")).toInt(), before);
        // Matters most for CodeUsedInTheKind, where code 7 is typed with the text "DOPPIO": the
        // refused save must not overwrite the stored text.
        EXPECT_EQ(textOf(7), QStringLiteral("TIPO%1 SETTE").arg(digit()));
        // Nothing lost: the input stays for the user to correct.
        EXPECT_EQ(w->txtFields[0]->text(), QString::fromUtf8(s.code));
        EXPECT_EQ(w->txtDescrizione->toPlainText(), typed);
        EXPECT_TRUE(w->isNew());
        EXPECT_TRUE(w->cmdUpdate->isEnabled());
    }
}

TEST_P(CarcassaMsgTest, AStoredTextKeepsItsCodeAndAnnullaRestores)
{
    auto w = open();
    // The last arrow goes to the last row, here code 7. Working there shows that the edit hits the
    // shown row and not just the first.
    QTest::mouseClick(w->Data1Arrows[3], Qt::LeftButton);
    w->txtDescrizione->setFocus();
    // Ctrl+End puts the cursor behind the stored text, so the typed character is appended. The
    // endsWith check further down relies on the same step.
    QTest::keyClick(w->txtDescrizione, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->txtDescrizione, QStringLiteral("X"));
    EXPECT_TRUE(w->changed());
    EXPECT_FALSE(w->cmdElimina->isEnabled());
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    EXPECT_EQ(w->txtDescrizione->toPlainText(), QStringLiteral("TIPO%1 SETTE").arg(digit()));
    EXPECT_FALSE(w->changed());

    // Here no new text was started, so the typed 50 is dropped by the save: the text goes to row 7
    // and the box shows 7 again.
    type(w->txtFields[0], QStringLiteral("50"));
    QTest::keyClick(w->txtDescrizione, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->txtDescrizione, QStringLiteral("!"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(stored(50), 0);
    EXPECT_TRUE(textOf(7).endsWith(QLatin1Char('!'))) << textOf(7).toStdString();
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("7"));
    // The same code of the other kinds is untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CarcassaMsg WHERE DesMsgCarcassa LIKE '%!'")).toInt(), 1);
}

TEST_P(CarcassaMsgTest, EliminaDeletesTheShownTextOfTheKindOnly)
{
    auto w = open();
    // Answers are queued before the click, because the question is asked while the click is being
    // handled.
    notifier.answers.push_back(Notifier::Answer::No);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.asked.size(), 1u);
    EXPECT_EQ(notifier.asked[0].text,
              QStringLiteral("L'operazione eliminerà il testo dall'archivio. Sei sicuro di voler continuare?"));
    EXPECT_EQ(notifier.asked[0].title, text(65523));
    EXPECT_EQ(stored(3), 1);

    notifier.answers.push_back(Notifier::Answer::Yes);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(stored(3), 0);
    // Six kinds held a code 3 and only the shown kind lost it, which leaves five. A delete by code
    // alone would leave none.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CarcassaMsg WHERE CodMsgCarcassa = 3")).toInt(), 5);
    EXPECT_EQ(w->Data1->text().section(QLatin1Char(':'), 1), QStringLiteral("1/1"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("7"));

    notifier.answers.push_back(Notifier::Answer::Yes);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    // The empty kind shows code 0, which Elimina refuses.
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Data1->text().section(QLatin1Char(':'), 1), QStringLiteral("0/0"));
    // With no rows left in the kind, numbering starts again at 1, although the other kinds still
    // hold codes.
    EXPECT_EQ(w->NewCodice(), 1);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Il codice del testo non rispetta i vincoli previsti"));
    // The three questions are the No and the two Yes. The last click was refused by the code check
    // before any question was asked.
    EXPECT_EQ(notifier.asked.size(), 3u);
}

TEST_P(CarcassaMsgTest, SummaryTreeOfTheKind)
{
    shared().gDesNegozio = QStringLiteral("Negozio");
    auto w = open();
    // Moving to the second row first makes the later check on currentItem() meaningful: the tree
    // must select the shown text, not simply its first node.
    QTest::mouseClick(w->Data1Arrows[3], Qt::LeftButton);
    w->SSTab1->setCurrentIndex(1);
    QTreeWidgetItem *root = w->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("Negozio"));
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem *group = root->child(0);
    EXPECT_EQ(group->text(0), QString::fromUtf8(GetParam().group));
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("3 -  TIPO%1 TRE").arg(digit()));
    EXPECT_EQ(w->TreeView1->currentItem(), group->child(1));

    // No node chosen: the shown text stays.
    w->TreeView1->setCurrentItem(nullptr);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->position(), 1);
    // A node past the rows (a tree older than the rows): the shown text stays.
    w->SSTab1->setCurrentIndex(1);
    // The group is fetched again after each return to the summary, so the test does not rely on a
    // node from before the switch.
    group = w->TreeView1->topLevelItem(0)->child(0);
    auto *stale = new QTreeWidgetItem(group);
    // The node's row is read from the number behind the slash. Only rows 0 and 1 exist, so 5
    // points past the end and the position must stay at 1.
    stale->setData(0, Qt::UserRole, QStringLiteral("/5"));
    w->TreeView1->setCurrentItem(stale);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->position(), 1);
    // The group node reads as the first text.
    w->SSTab1->setCurrentIndex(1);
    // The position was 1 until now, so ending at 0 shows that the group node really moved the
    // window.
    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(0)->child(0));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->position(), 0);
}

TEST_P(CarcassaMsgTest, PrintsTheKindAlone)
{
    auto w = open();
    w->Stampa(1);
    EXPECT_TRUE(notifier.seen.empty());
    const QString pdf = reports::test::pdfText(pdfPath());
    const QString title = QString::fromUtf8(GetParam().title) + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(pdf.contains(title)) << pdf.toStdString();
    // All six kinds are searched, and each text must be present exactly when it is the window's
    // own. A print without the filter on the kind would fail for the other five.
    for (const int kind : {1, 2, 3, 7, 8, 9}) {
        const bool own = kind == digit();
        EXPECT_EQ(pdf.contains(QStringLiteral("TIPO%1 SETTE").arg(kind)), own) << kind << pdf.toStdString();
    }
    EXPECT_FALSE(pdf.contains(QStringLiteral("ALTRO")));
}

// GoogleTest needs names that are unique and made of letters, digits and underscores. The window
// names meet this, so a new row needs one that does too.
INSTANTIATE_TEST_SUITE_P(Kinds, CarcassaMsgTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase> &p) { return std::string(p.param.window); });

// A print that cannot run says so.
class CarcassaMsgPrintTest : public test::EditorTest
{
};

// Uses a fixture without a parameter, so the failure is tried once and not for each kind.
TEST_F(CarcassaMsgPrintTest, AFailedPrintShowsAMessage)
{
    reports::ReportContext c = context();
    // c is a copy, so the changed folder affects only this window. It has to be set before the
    // window is built from it.
    c.reportFolder = QStringLiteral("/nessuna/cartella");
    frmCarcassaMsg w(carcassKind(CarcassTextKind::Origin), db(), c);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setNotifier(&notifier);
    w.Stampa(1);
    ASSERT_EQ(notifier.seen.size(), 1u);
    // Only the presence of a message is fixed here, not its wording.
    EXPECT_FALSE(notifier.seen[0].text.isEmpty());
}

} // namespace
