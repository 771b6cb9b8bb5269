// The VAT, discount, tare, fixed-weight, customer, merchandise group and
// operator editors: one table of cases over them for the rules they share
// with the template (empty table, full range, refused input, deletion,
// print), then each editor's own display formats, tree texts and keys.
#include "tests/ulvo95/widgets/archivefixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/tables/tableeditors.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <ostream>

using namespace ulvo;
using namespace ulvo::tables;

namespace {

// One editor as the cases see it.
struct Editor
{
    const char *name;
    std::function<std::unique_ptr<ArchiveForm>(Database &, const reports::ReportContext &)> open;
    const char *table, *key, *value;
    int caption;
    int codeMessage, confirmMessage, refusalMessage;
    qint64 lastCode;          // 0: no upper limit
    const char *emptyValue;   // the value box of an empty table and of a new row
    const char *typedValue;   // a value typed into a new row ...
    double storedValue;       // ... and what it stores
    const char *shownValue;   // ... and how it shows after Applica
    const char *productColumn;  // the product field that refers to the code; nullptr: none
    bool groupNode;
    bool sends;
    const char *title;        // the report's title, as the PDF reads it
    const char *separator = ":";  // between the navigator's word and the position
};

void PrintTo(const Editor &e, std::ostream *os)
{
    *os << e.name;
}

template <class Form>
std::unique_ptr<ArchiveForm> make(Database &db, const reports::ReportContext &context)
{
    return std::make_unique<Form>(db, context);
}

const Editor kEditors[] = {
    {"Iva", make<frmIva>, "Iva", "CodIva", "ValoreIva", 160, 165, 163, 164, 9, "0", "22", 22, "22,00", "CodIva1",
     true, true, "Tabella dei codici Iva alla data"},
    {"Sconto", make<frmSconto>, "Sconto", "CodSconto", "ValoreSconto", 230, 235, 233, 234, 9, "0", "5", 5, "5,00",
     "CodSconto1", true, true, "Tabella degli sconti alla data"},
    {"Tara", make<frmTara>, "Tara", "CodTara", "ValoreTara", 240, 245, 243, 244, 39, "0", "1.500", 1500, "1.500",
     "CodTara", true, true, "Tabella Codici Tara alla data"},
    {"PesoFisso", make<frmPesoFisso>, "PesoFisso", "CodPesoFisso", "ValPesoFisso", 170, 175, 173, 174, 39, "0",
     "1000", 1000, "1.000", "CodPesoFix", true, true, "Tabella Pesi fissi alla data"},
    {"Cliente", make<frmCliente>, "Cliente", "CodCliente", "DesCliente", 190, 195, 193, 194, 0, "", "Rossi | figli", 0,
     "Rossi | figli", "CodCustomer", false, false, "Tabella dei Clienti alla data"},
    {"GruppoMerc", make<frmGruppoMerc>, "GruppoMerc", "CodGruppoMerc", "DesGruppoMerc", 150, 156, 154, 155, 99, "",
     "Frutta secca", 0, "Frutta secca", "CodGruppo", true, true, "Tabella dei Gruppi Merceologici alla data", ": "},
    {"Operatore", make<frmOperatore>, "Operatore", "CodOperatore", "NomeOperatore", 200, 228, 226, 227, 99, "", "Anna",
     0, "Anna", nullptr, true, true, "Tabella degli Operatori alla data"},
};

class TableEditorTest : public test::EditorTest, public ::testing::WithParamInterface<Editor>
{
protected:
    const Editor &e() const { return GetParam(); }
    std::unique_ptr<ArchiveForm> open()
    {
        auto w = e().open(db(), context());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setNotifier(&notifier);
        return w;
    }
    QString table() const { return QString::fromLatin1(e().table); }
    int rows() const { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table()).toInt(); }
    QVariant stored(qint64 code) const
    {
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                         .arg(QLatin1String(e().value), table(), QLatin1String(e().key))
                         .arg(code));
    }
    void insertCodes(qint64 from, qint64 to) const
    {
        for (qint64 c = from; c <= to; ++c)
            run(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                    .arg(table(), QLatin1String(e().key), QLatin1String(e().value))
                    .arg(c)
                    .arg(e().storedValue == 0 ? QStringLiteral("'Nome %1'").arg(c) : QString::number(c)));
    }
    bool isText() const { return e().storedValue == 0; }
    void expectStoredAsTyped(qint64 code) const
    {
        if (isText())
            EXPECT_EQ(stored(code).toString(), QString::fromUtf8(e().typedValue));
        else
            EXPECT_DOUBLE_EQ(stored(code).toDouble(), e().storedValue);
    }
    QString caption() const { return text(e().caption); }
    // Applica's refusal of a code: the editor's code message, with the range
    // a ranged table takes.
    QString codeRefusal() const
    {
        return e().lastCode == 0 ? text(e().codeMessage)
                                 : text(e().codeMessage) + QStringLiteral(": deve essere un numero da 1 a %1").arg(e().lastCode);
    }
};

TEST_P(TableEditorTest, EmptyTableShowsCodeZeroAndApplicaAddsWithoutNuovo)
{
    shared().gDesNegozio = QStringLiteral("Negozio");
    run(QStringLiteral("DELETE FROM ") + table());
    auto w = open();
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->txtFields[1]->text(), QString::fromLatin1(e().emptyValue));
    EXPECT_EQ(w->Data1->text(), caption() + QLatin1String(e().separator) + QStringLiteral("0/0"));
    EXPECT_EQ(w->NewCodice(), 1);

    // Elimina answers with the code message, before any question.
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, text(e().codeMessage));
    EXPECT_EQ(notifier.seen[0].title, text(65523));
    EXPECT_TRUE(notifier.asked.empty());
    notifier.seen.clear();

    // The tree: the root, and the group node where the editor has one.
    w->SSTab1->setCurrentIndex(1);
    ASSERT_EQ(w->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w->TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Negozio"));
    if (e().groupNode) {
        ASSERT_EQ(root->childCount(), 1);
        EXPECT_EQ(root->child(0)->text(0), caption());
        EXPECT_EQ(root->child(0)->childCount(), 0);
    } else {
        EXPECT_EQ(root->childCount(), 0);
    }
    w->SSTab1->setCurrentIndex(0);

    const qint64 code = e().lastCode == 0 ? 1000 : 1;
    type(w->txtFields[0], QString::number(code));
    type(w->txtFields[1], QString::fromUtf8(e().typedValue));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(rows(), 1);
    expectStoredAsTyped(code);
    EXPECT_EQ(value(QStringLiteral("SELECT fEdit FROM ") + table()).toInt(), 1);
    EXPECT_EQ(w->txtFields[0]->text(), QString::number(code));
    EXPECT_EQ(w->txtFields[1]->text(), QString::fromUtf8(e().shownValue));
    EXPECT_EQ(w->Data1->text(), caption() + QLatin1String(e().separator) + QStringLiteral("1/1"));
    EXPECT_TRUE(w->cmdElimina->isEnabled());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
}

TEST_P(TableEditorTest, NuovoProposesTheCodeAfterTheLastAndApplicaRefusesOutOfRange)
{
    if (e().lastCode == 0) {
        // No upper limit, and no 16-bit one either.
        run(QStringLiteral("INSERT INTO Cliente (CodCliente, DesCliente) VALUES (40000, 'Grossista')"));
        auto w = open();
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("40001"));
        EXPECT_EQ(w->txtFields[1]->text(), QString());
        type(w->txtFields[1], QStringLiteral("Bianchi"));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_TRUE(notifier.seen.empty());
        EXPECT_EQ(stored(40001).toString(), QStringLiteral("Bianchi"));
        return;
    }
    insertCodes(1, e().lastCode);
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[0]->text(), QString::number(e().lastCode + 1));
    EXPECT_EQ(w->txtFields[1]->text(), QString::fromLatin1(e().emptyValue));
    EXPECT_TRUE(w->isNew());
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, codeRefusal());
    EXPECT_EQ(notifier.seen[0].title, text(65523));
    EXPECT_EQ(rows(), int(e().lastCode) + 1);
    EXPECT_TRUE(w->isNew());
}

// Nuovo gives the keyboard to the code box with the proposed code selected,
// also when the keyboard was there already: what is typed replaces it, and
// a code refused says the rule it breaks.
TEST_P(TableEditorTest, NuovoSelectsTheProposedCodeAndTheRefusalGivesTheRule)
{
    insertCodes(1, 3);
    auto w = open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->txtFields[0]->setFocus();
    w->txtFields[0]->end(false);
    // Alt+N as the system delivers it: its button is pressed a moment later.
    QSignalSpy pressed(w->cmdAdd, &QPushButton::clicked);
    QTest::keyClick(w->windowHandle(), Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(pressed.count() == 1 || pressed.wait());
    EXPECT_TRUE(w->isNew());
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields[0]);
    EXPECT_EQ(w->txtFields[0]->selectedText(), QStringLiteral("4"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ab"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("Ab"));
    if (e().lastCode == 0)
        return;
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, codeRefusal());
}

struct RefusedInput
{
    const char *name;
    const char *code;   // "" : the next code
    const char *value;  // nullptr: the editor's typed value
    bool codeMessage;   // the editor's code message, titled; else 65521 untitled
};

const RefusedInput kRefused[] = {
    {"DuplicateCode", "1", nullptr, false},
    {"CodeZero", "0", nullptr, true},
    {"NegativeCode", "-3", nullptr, true},
    {"LettersInCode", "x1", nullptr, false},
    {"LettersInValue", "", "dodici", false},
    {"EmptyValue", "", "", false},
};

TEST_P(TableEditorTest, RefusedInputIsKeptAndNothingWritten)
{
    insertCodes(1, 2);
    for (const RefusedInput &r : kRefused) {
        SCOPED_TRACE(r.name);
        // The customer's name is any text: no value it refuses.
        if (isText() && r.value)
            continue;
        // Letters in a code of a ranged table are outside its range.
        const bool codeMessage = r.codeMessage || (e().lastCode != 0 && QByteArray(r.code) == "x1");
        notifier.seen.clear();
        auto w = open();
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        if (*r.code)
            type(w->txtFields[0], QString::fromLatin1(r.code));
        const QString typed = QString::fromUtf8(r.value ? r.value : e().typedValue);
        type(w->txtFields[1], typed);
        const QString code = w->txtFields[0]->text();
        const QString shown = w->txtFields[1]->text();  // as far as the box takes it
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(notifier.seen.size(), 1u);
        EXPECT_EQ(notifier.seen[0].text, codeMessage ? codeRefusal() : text(65521));
        EXPECT_EQ(notifier.seen[0].title, codeMessage ? text(65523) : QString());
        EXPECT_EQ(rows(), 3);
        EXPECT_EQ(w->txtFields[0]->text(), code);
        EXPECT_EQ(w->txtFields[1]->text(), shown);
        EXPECT_TRUE(w->isNew());
        EXPECT_TRUE(w->cmdUpdate->isEnabled());
    }
}

TEST_P(TableEditorTest, ACodeTypedOverAStoredRowKeepsTheStoredCode)
{
    insertCodes(1, 3);
    auto w = open();
    w->moveTo(2);
    ASSERT_EQ(w->txtFields[0]->text(), QStringLiteral("2"));
    type(w->txtFields[0], QStringLiteral("3"));
    type(w->txtFields[1], QString::fromUtf8(e().typedValue));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());
    expectStoredAsTyped(2);
    EXPECT_EQ(stored(3).toString(), isText() ? QStringLiteral("Nome 3") : QStringLiteral("3"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("2"));
}

struct DeleteCase
{
    const char *name;
    int row;          // 0: the delivered code-0 row
    bool used;        // a product refers to the code
    Notifier::Answer answer;
};

TEST_P(TableEditorTest, Elimina)
{
    const DeleteCase cases[] = {
        {"CodeZero", 0, false, Notifier::Answer::Yes},
        {"AnsweredNo", 1, false, Notifier::Answer::No},
        {"UsedByAProduct", 1, true, Notifier::Answer::Yes},
        {"Unused", 1, false, Notifier::Answer::Yes},
    };
    insertCodes(1, 2);
    for (const DeleteCase &d : cases) {
        SCOPED_TRACE(d.name);
        if (d.used && !e().productColumn)
            continue;
        notifier.seen.clear();
        notifier.asked.clear();
        run(QStringLiteral("DELETE FROM Plu"));
        if (d.used)
            run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, %1) VALUES (0, 77, 1)")
                    .arg(QLatin1String(e().productColumn)));
        const int before = rows();
        auto w = open();
        w->moveTo(d.row);
        ASSERT_EQ(w->txtFields[0]->text(), QString::number(d.row));
        notifier.answers.push_back(d.answer);
        QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
        notifier.answers.clear();
        if (d.row == 0) {
            EXPECT_TRUE(notifier.asked.empty());
            ASSERT_EQ(notifier.seen.size(), 1u);
            EXPECT_EQ(notifier.seen[0].text, text(e().codeMessage));
            EXPECT_EQ(rows(), before);
            continue;
        }
        ASSERT_EQ(notifier.asked.size(), 1u);
        EXPECT_EQ(notifier.asked[0].text, text(e().confirmMessage));
        EXPECT_EQ(notifier.asked[0].title, text(65523));
        const bool deleted = d.answer == Notifier::Answer::Yes && !d.used;
        if (d.used) {
            ASSERT_EQ(notifier.seen.size(), 1u);
            EXPECT_EQ(notifier.seen[0].text, text(e().refusalMessage));
            EXPECT_EQ(notifier.seen[0].title, QString());
        } else {
            EXPECT_TRUE(notifier.seen.empty());
        }
        EXPECT_EQ(rows(), deleted ? before - 1 : before);
        EXPECT_EQ(w->count(), rows());
    }
}

TEST_P(TableEditorTest, PrintsTheStoredRowsUnderItsTitle)
{
    insertCodes(1, 2);
    auto w = open();
    type(w->txtFields[1], QStringLiteral("777"));  // unsaved input is not printed
    w->Stampa(1);
    const QString pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QString::fromUtf8(e().title))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(text(e().caption == 190 ? 1271 : 1151))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(isText() ? QStringLiteral("Nome 2") : QStringLiteral("2"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("777"))) << pdf.toStdString();
}

TEST_P(TableEditorTest, TrasmettiOnlyWhereTheTableGoesToTheScales)
{
    auto w = open();
    EXPECT_EQ(w->cmbSend != nullptr, e().sends);
}

// Esc closes an editor as its Chiudi does, once nothing is left to cancel:
// a row typed over is first put back as stored, the window still open, and
// the next Esc closes it; nothing typed is written.
TEST_P(TableEditorTest, EscCancelsAnEditFirstThenClosesTheWindow)
{
    KeyboardRules::install();
    insertCodes(1, 1);
    const QVariant before = stored(1);
    const int count = rows();
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    QPointer<ArchiveForm> w = open().release();
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> sub = area->addSubWindow(w);
    main.show();
    sub->show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const QString shown = w->txtFields[1]->text();
    w->txtFields[1]->setFocus();
    type(w->txtFields[1], QString::fromUtf8(e().typedValue));
    ASSERT_TRUE(w->changed());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(sub.isNull()) << "the edit is cancelled, the window stays";
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->txtFields[1]->text(), shown);
    EXPECT_FALSE(w->cmdAnnulla->isEnabled());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull()) << "nothing left to cancel: Esc is Chiudi";
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(stored(1), before);
    EXPECT_EQ(rows(), count);
    EXPECT_TRUE(notifier.seen.empty());
}

INSTANTIATE_TEST_SUITE_P(Editors, TableEditorTest, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<Editor> &p) { return std::string(p.param.name); });

// ---- Each editor's own shape ---------------------------------------------

class OwnRulesTest : public test::EditorTest
{
protected:
    QTreeWidgetItem *rowsNode(ArchiveForm &w)
    {
        w.SSTab1->setCurrentIndex(1);
        QTreeWidgetItem *root = w.TreeView1->topLevelItem(0);
        return root->childCount() == 1 && root->child(0)->data(0, Qt::UserRole).toString() == QLatin1String("g")
                   ? root->child(0)
                   : root;
    }
};

struct TreeCase
{
    const char *name;
    std::function<std::unique_ptr<ArchiveForm>(Database &, const reports::ReportContext &)> open;
    const char *rows;
    int position;        // the row shown
    const char *box;     // its value box
    const char *node;    // its node's text
    const char *stored;  // its stored value
    // What a save of the row shows and stores, where it is brought to what
    // the scales receive; nullptr: as it was.
    const char *boxAfter = nullptr;
    double storedAfter = 0;
};

TEST_F(OwnRulesTest, ValueBoxesAndTreeTexts)
{
    shared().gDesNegozio = QStringLiteral("Negozio");
    const TreeCase cases[] = {
        {"Iva", make<frmIva>, "INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 22), (4, 10)", 2, "10,00",
         "4 - 10,00 %", "SELECT ValoreIva FROM Iva WHERE CodIva = 4"},
        {"Sconto", make<frmSconto>, "INSERT INTO Sconto (CodSconto, ValoreSconto) VALUES (2, 10), (3, 15)", 1,
         "10,00", "2 - Sconto 10,00 %", "SELECT ValoreSconto FROM Sconto WHERE CodSconto = 2"},
        {"Tara", make<frmTara>, "INSERT INTO Tara (CodTara, ValoreTara) VALUES (5, 1250)", 1, "1.250",
         "5 -  1.250 gr.", "SELECT ValoreTara FROM Tara WHERE CodTara = 5"},
        // A stored fraction of a gram is shown, so that saving does not round it.
        {"TaraFraction", make<frmTara>, "INSERT INTO Tara (CodTara, ValoreTara) VALUES (6, 2.5)", 1, "2,5",
         "6 -  2,5 gr.", "SELECT ValoreTara FROM Tara WHERE CodTara = 6"},
        // Wider than the five characters the user may type: shown whole.
        {"TaraWiderThanItsBox", make<frmTara>, "INSERT INTO Tara (CodTara, ValoreTara) VALUES (7, 12000)", 1,
         "12.000", "7 -  12.000 gr.", "SELECT ValoreTara FROM Tara WHERE CodTara = 7"},
        {"PesoFisso", make<frmPesoFisso>, "INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso) VALUES (3, 1000)", 1,
         "1.000", "3 - Peso Fisso. 1.000", "SELECT ValPesoFisso FROM PesoFisso WHERE CodPesoFisso = 3"},
        // A fixed weight goes to the scales in whole grams: a stored fraction
        // is shown, and saved as the whole grams the scales receive.
        {"PesoFissoFraction", make<frmPesoFisso>,
         "INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso) VALUES (4, 250.75)", 1, "250,75",
         "4 - Peso Fisso. 250,75", "SELECT ValPesoFisso FROM PesoFisso WHERE CodPesoFisso = 4", "251", 251.0},
        {"Cliente", make<frmCliente>, "INSERT INTO Cliente (CodCliente, DesCliente) VALUES (7, 'Rossi')", 1, "Rossi",
         "Rossi", "SELECT DesCliente FROM Cliente WHERE CodCliente = 7"},
    };
    for (const TreeCase &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM Tara WHERE CodTara > 0"));
        run(QStringLiteral("DELETE FROM PesoFisso WHERE CodPesoFisso > 0"));
        run(QString::fromLatin1(c.rows));
        auto w = c.open(db(), context());
        w->setNotifier(&notifier);
        w->moveTo(c.position);
        EXPECT_EQ(w->txtFields[1]->text(), QString::fromUtf8(c.box));
        const QString code = w->txtFields[0]->text();
        QTreeWidgetItem *parent = rowsNode(*w);
        ASSERT_GT(parent->childCount(), c.position);
        EXPECT_EQ(parent->child(c.position)->text(0), QString::fromUtf8(c.node));
        EXPECT_EQ(w->TreeView1->currentItem(), parent->child(c.position));
        w->SSTab1->setCurrentIndex(0);

        // Loading and saving a row never changes its stored value, but to
        // bring it to what the scales receive: the value is edited and put
        // back as it was shown, then applied.
        const QVariant before = value(QString::fromLatin1(c.stored));
        const QString shown = w->txtFields[1]->text();
        w->txtFields[1]->setText(shown + QStringLiteral("1"));
        w->MarkChanged();
        w->txtFields[1]->setText(shown);
        ASSERT_TRUE(w->cmdUpdate->isEnabled());
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_TRUE(notifier.seen.empty());
        if (c.boxAfter) {
            EXPECT_DOUBLE_EQ(value(QString::fromLatin1(c.stored)).toDouble(), c.storedAfter);
        } else {
            EXPECT_EQ(value(QString::fromLatin1(c.stored)), before);
        }
        EXPECT_EQ(w->txtFields[0]->text(), code);
        EXPECT_EQ(w->txtFields[1]->text(), QString::fromUtf8(c.boxAfter ? c.boxAfter : c.box));
    }
}

// A rate or a weight typed with more decimals than the scales receive is
// stored rounded once, and the box then shows what is stored and sent.
TEST_F(OwnRulesTest, ATypedValueIsStoredAsItIsShownAndSent)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<ArchiveForm>(Database &, const reports::ReportContext &)> open;
        const char *typed;
        const char *stored;  // the query of the new row's value
        double value;
        const char *shown;
    };
    const Case cases[] = {
        {"Iva", make<frmIva>, "22,555", "SELECT ValoreIva FROM Iva WHERE CodIva = 1", 22.56, "22,56"},
        {"Sconto", make<frmSconto>, "12,345", "SELECT ValoreSconto FROM Sconto WHERE CodSconto = 1", 12.35, "12,35"},
        {"Tara", make<frmTara>, "2,57", "SELECT ValoreTara FROM Tara WHERE CodTara = 1", 2.6, "2,6"},
        {"PesoFisso", make<frmPesoFisso>, "250,5", "SELECT ValPesoFisso FROM PesoFisso WHERE CodPesoFisso = 1", 251,
         "251"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM Iva WHERE CodIva > 0"));
        run(QStringLiteral("DELETE FROM Sconto WHERE CodSconto > 0"));
        run(QStringLiteral("DELETE FROM Tara WHERE CodTara > 0"));
        run(QStringLiteral("DELETE FROM PesoFisso WHERE CodPesoFisso > 0"));
        auto w = c.open(db(), context());
        w->setNotifier(&notifier);
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        type(w->txtFields[0], QStringLiteral("1"));
        type(w->txtFields[1], QString::fromUtf8(c.typed));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_TRUE(notifier.seen.empty());
        EXPECT_EQ(value(QString::fromLatin1(c.stored)).toDouble(), c.value);
        EXPECT_EQ(w->txtFields[1]->text(), QString::fromUtf8(c.shown));
    }
}

// A control character pasted into a name or a message is refused as the
// import refuses it, naming the box; nothing is written.
TEST_F(OwnRulesTest, PastedControlCharactersAreRefused)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<ArchiveForm>(Database &, const reports::ReportContext &)> open;
        const char *table;
        const char *message;
    };
    const Case cases[] = {
        {"Operatore", make<frmOperatore>, "Operatore WHERE CodOperatore > 0",
         "Nome: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può salvare né inviare alle bilance"},
        {"GruppoMerc", make<frmGruppoMerc>, "GruppoMerc WHERE CodGruppoMerc > 0",
         "Descrizione: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può salvare né inviare alle "
         "bilance"},
        {"Cliente", make<frmCliente>, "Cliente WHERE CodCliente > 0",
         "Nome: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può salvare né inviare alle bilance"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.seen.clear();
        auto w = c.open(db(), context());
        w->setNotifier(&notifier);
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        type(w->txtFields[0], QStringLiteral("7"));
        w->txtFields[1]->setText(QStringLiteral("\x1b<FA>Riga\acon\x01"));
        w->MarkChanged();
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(notifier.seen.size(), 1u);
        EXPECT_EQ(notifier.seen[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(c.table)).toInt(), 0);
        EXPECT_TRUE(w->isNew());
    }
}

TEST_F(OwnRulesTest, TheFixedWeightCodeBoxTakesTwoCharacters)
{
    auto w = openEditor<frmPesoFisso>();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    type(w->txtFields[0], QStringLiteral("100"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("10"));
    type(w->txtFields[0], QStringLiteral("99"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Il codice del Peso non rispetta i vincoli previsti: deve essere un numero da 1 a 39"));
    // The value box of a tare or a weight takes five.
    type(w->txtFields[1], QStringLiteral("123456"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("12345"));
}

TEST_F(OwnRulesTest, PageKeysMoveBetweenTaresOnly)
{
    run(QStringLiteral("INSERT INTO Tara (CodTara, ValoreTara) VALUES (1, 10), (2, 20)"));
    run(QStringLiteral("INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso) VALUES (1, 10), (2, 20)"));
    auto tara = openEditor<frmTara>();
    QTest::keyClick(tara->txtFields[1], Qt::Key_PageDown);
    EXPECT_EQ(tara->position(), 1);
    QTest::keyClick(tara->cmdAdd, Qt::Key_PageDown);
    EXPECT_EQ(tara->position(), 2);
    // On the last row Page Down does nothing, and unsaved input goes with a move.
    type(tara->txtFields[1], QStringLiteral("99"));
    QTest::keyClick(tara->txtFields[1], Qt::Key_PageDown);
    EXPECT_EQ(tara->position(), 2);
    EXPECT_EQ(tara->txtFields[1]->text(), QStringLiteral("99"));
    QTest::keyClick(tara->txtFields[0], Qt::Key_PageUp);
    EXPECT_EQ(tara->position(), 1);
    EXPECT_EQ(tara->txtFields[1]->text(), QStringLiteral("10"));
    EXPECT_FALSE(tara->changed());
    QTest::keyClick(tara->txtFields[0], Qt::Key_PageUp);
    QTest::keyClick(tara->txtFields[0], Qt::Key_PageUp);
    EXPECT_EQ(tara->position(), 0);

    auto peso = openEditor<frmPesoFisso>();
    QTest::keyClick(peso->txtFields[1], Qt::Key_PageDown);
    QTest::keyClick(peso->cmdAdd, Qt::Key_PageDown);
    EXPECT_EQ(peso->position(), 0);
}

TEST_F(OwnRulesTest, TheTareReportTakesItsFormulasByName)
{
    auto w = openEditor<frmTara>();
    w->Stampa(1);
    EXPECT_EQ(w->report().Formulas(0), QStringLiteral("F_CODICE= 'Codice'"));
    EXPECT_EQ(w->report().Formulas(1), QStringLiteral("F_TITOLO= 'Tabella Codici Tara alla data'"));
    EXPECT_EQ(w->report().Formulas(2), QStringLiteral("F_VALORE= 'Valore'"));
}

TEST_F(OwnRulesTest, ChiudiResetsTheReportExceptForCustomers)
{
    auto tara = openEditor<frmTara>();
    tara->Stampa(1);
    QTest::mouseClick(tara->cmdClose, Qt::LeftButton);
    EXPECT_EQ(tara->report().Formulas(0), QString());
    auto cliente = openEditor<frmCliente>();
    cliente->Stampa(1);
    QTest::mouseClick(cliente->cmdClose, Qt::LeftButton);
    EXPECT_EQ(cliente->report().Formulas(0), QStringLiteral("00_Titolo= 'Tabella dei Clienti alla data  '"));
}

} // namespace
