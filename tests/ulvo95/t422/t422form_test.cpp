// The T422 editor windows offscreen: what a stored row shows, the button
// states, the text and row-length checks, the moves, the customer variants of
// a base product and the weight-range table, and the summary trees.
#include "platform/error.h"
#include "resources/strings/stringtable.h"
#include "tests/ulvo95/t422/t422fixture.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/t422/t422form.h"
#include "ulvo95/t422/t422rangeform.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <utility>

namespace ulvo::t422::test {

namespace {

// Answers every question with answer.
class AnsweringNotifier : public TextNotifier
{
public:
    Answer question(const QString &text, const QString &, Answer) override
    {
        texts << text;
        return answer;
    }
    Answer answer = Answer::Yes;
};

class T422FormTest : public T422Test
{
protected:
    void SetUp() override
    {
        T422Test::SetUp();
        Notifier::install(&answering);
        run(QStringLiteral("UPDATE Reparto SET DesReparto = 'Macelleria' WHERE CodReparto = 8"));
    }

    std::unique_ptr<T422Form> open()
    {
        T422Services services{[this](int d, const QString &c) { sent << QStringLiteral("%1/%2").arg(d).arg(c); },
                              [this](int d, int dest) { printed << QStringLiteral("%1/%2").arg(d).arg(dest); },
                              [this](QWidget *w) { opened.reset(w); }};
        auto w = std::make_unique<T422Form>(kDepartment, services);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // A base product; extra columns as "name = value" pairs.
    static void product(int code, const QString &extra = QString(), int customer = 0)
    {
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, CodArticolo, DesPlu, PzUnita, "
                           "DataAttivoA, fAttivo, EtichVal, PrintLabPrg, PrintLabPos, PrintPlungerFor) "
                           "VALUES (8, %1, %2, 'A%1', 'Prodotto %1', %1.5, '2100-01-01', 0, 1, 1, 47, 75)")
                .arg(code)
                .arg(customer));
        if (!extra.isEmpty())
            run(QStringLiteral("UPDATE Plu SET %1 WHERE CodReparto = 8 AND CodPlu = %2 AND CodCustomer = %3")
                    .arg(extra)
                    .arg(code)
                    .arg(customer));
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static void leave(QWidget *input)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(input, &out);
    }
    static void enter(QWidget *input)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(input, &in);
    }
    static QString keyOf(const QTreeWidgetItem *item) { return item->data(0, Qt::UserRole).toString(); }
    static QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &key)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (keyOf(*it) == key)
                return *it;
        return nullptr;
    }
    static void showSummary(EditorFrame &w) { w.SSTab1->setCurrentIndex(w.summaryTab()); }

    AnsweringNotifier answering;
    QStringList sent;
    QStringList printed;
    std::unique_ptr<QWidget> opened;
};

TEST_F(T422FormTest, LoadsAStoredRowAsTheRecordDisplayMapsIt)
{
    product(3, QStringLiteral("fAttivo = 2, PesoCheckMode = 0, PesoCheckLow = 10, PesoCheckUpper = 20, "
                              "PesoCheckFix = 15, fBarcode = 0, BarCodeVal = 7, CostoIniziale = 1234.56, "
                              "TipoData1 = 2, DurataData1 = 9, Totale2 = NULL, EAN = NULL"));
    product(4, QStringLiteral("DataAttivoA = '2024-03-15', \"Peso-Confezione\" = 1, PesoFissoVal = 250, "
                              "PesoCheckMode = 3, PesoCheckLow = 100, PesoCheckUpper = 300, PesoCheckFix = 200"));
    product(5);
    auto w = open();
    // Not active selects the disabled option.
    EXPECT_TRUE(w->opnAttivo[Option::NotActive]->isChecked());
    EXPECT_FALSE(w->opnAttivo[Option::NotActive]->isEnabled());
    EXPECT_EQ(w->boxText(Box::State), LoadResString(633));
    // Check mode 0 shows no limits, whatever is stored.
    for (const int b : {Box::CheckLow, Box::CheckUpper, Box::CheckFixed}) {
        EXPECT_EQ(w->boxText(b), QStringLiteral("0"));
        EXPECT_FALSE(w->txtFields[b]->isEnabled());
    }
    // A product without barcode still shows its code, disabled.
    EXPECT_EQ(w->boxText(Box::BarCode), QStringLiteral("7"));
    EXPECT_FALSE(w->txtFields[Box::BarCode]->isEnabled());
    // Ten characters: the cost is not cut.
    EXPECT_EQ(w->boxText(Box::Cost), QStringLiteral("1.234,56"));
    // A packing-date kind the window does not offer: no option chosen.
    for (const int o : {Option::PackingNone, Option::PackingDays, Option::PackingMonths})
        EXPECT_FALSE(w->option(o));
    EXPECT_EQ(w->boxText(Box::Total2), QStringLiteral("0"));
    EXPECT_EQ(w->boxText(Box::Ean), QStringLiteral("0"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Macelleria : 1/3"));
    // The stored product's code is its key.
    EXPECT_TRUE(w->txtFields[Box::Code]->isReadOnly());

    w->MoveByKey(Qt::Key_PageDown);
    EXPECT_EQ(w->boxText(Box::ActiveUntil), QStringLiteral("15/03/2024"));
    EXPECT_TRUE(w->opnAttivo[Option::Packaged]->isChecked());
    EXPECT_EQ(w->boxText(Box::FixedWeight), QStringLiteral("250"));
    EXPECT_EQ(w->boxText(Box::Tare), QStringLiteral("0"));
    EXPECT_EQ(w->boxText(Box::CheckFixed), QStringLiteral("200"));
    EXPECT_TRUE(w->txtFields[Box::CheckFixed]->isEnabled());
    EXPECT_EQ(w->Data1->text(), QStringLiteral("Macelleria : 2/3"));
    // 2100-01-01 is no end.
    w->MoveByKey(Qt::Key_PageDown);
    EXPECT_EQ(w->boxText(Box::ActiveUntil), QString());
}

// A value the group does not offer is saved unchanged, unless the user picks one.
TEST_F(T422FormTest, AnUnofferedOptionValueIsSavedUnchanged)
{
    product(3, QStringLiteral("TipoData1 = 2, DurataData1 = 9, PrintConvSpeed = 7"));
    auto w = open();
    w->SaveRecord();
    EXPECT_EQ(column(QStringLiteral("TipoData1"), 3).toInt(), 2);
    EXPECT_EQ(column(QStringLiteral("DurataData1"), 3).toInt(), 9);
    EXPECT_EQ(column(QStringLiteral("PrintConvSpeed"), 3).toInt(), 7);
    w->opnAttivo[Option::PackingMonths]->click();
    w->SaveRecord();
    EXPECT_EQ(column(QStringLiteral("TipoData1"), 3).toInt(), 1);
}

TEST_F(T422FormTest, ButtonsFollowTheRecordState)
{
    auto empty = open();
    // A department without products opens on a new one.
    EXPECT_TRUE(empty->isNew());
    EXPECT_TRUE(empty->cmdUpdate->isEnabled());
    EXPECT_FALSE(empty->cmbSend->isEnabled());
    EXPECT_FALSE(empty->txtFields[Box::Code]->isReadOnly());
    EXPECT_EQ(empty->boxText(Box::Code), QStringLiteral("1"));
    EXPECT_EQ(empty->Data1->text(), QStringLiteral("Macelleria : 0/0"));
    // Sub-Plu is refused while the product is new.
    empty->cmdSubPlu->click();
    EXPECT_EQ(answering.texts.last(), LoadResString(6041));
    EXPECT_EQ(opened, nullptr);

    product(5);
    auto w = open();
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_FALSE(w->cmdAnnulla->isEnabled());
    EXPECT_TRUE(w->cmbSend->isEnabled());
    w->cmbSend->click();
    EXPECT_EQ(sent, QStringList{QStringLiteral("8/5")});
    typeInto(w->txtFields[Box::Price], QStringLiteral("3"));
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    EXPECT_TRUE(w->changed());
    w->cmdSubPlu->click();
    EXPECT_EQ(opened, nullptr);
    w->cmdAnnulla->click();
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_EQ(w->boxText(Box::Price), QStringLiteral("5,50"));
    // Print is the window's department's.
    shared().gCodReparto = 99;
    w->Stampa(0);
    EXPECT_EQ(printed, QStringList{QStringLiteral("8/0")});
}

TEST_F(T422FormTest, TextsAndRowLengthAreChecked)
{
    product(5);
    auto w = open();
    QTextEdit *text = w->txtFieldsRTF[0];
    const auto lines = [](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << QStringLiteral("riga %1").arg(i);
        return l.join(QLatin1Char('\n'));
    };
    text->setPlainText(lines(100));
    EXPECT_TRUE(w->CheckText(0));
    EXPECT_EQ(w->boxText(Box::Description), QStringLiteral("riga 0"));
    text->setPlainText(lines(101));
    EXPECT_FALSE(w->CheckText(0));
    EXPECT_EQ(answering.texts.last(), LoadResString(65525));
    w->txtFieldsRTF[1]->setPlainText(QStringLiteral("a|b"));
    EXPECT_FALSE(w->CheckText(1));
    EXPECT_EQ(answering.texts.last(), LoadResString(65526));
    w->txtFieldsRTF[2]->setPlainText(QStringLiteral("Brânza ș"));
    EXPECT_FALSE(w->CheckText(2));
    EXPECT_EQ(answering.texts.last(),
              QStringLiteral("Testo per date: il carattere \"ș\" (U+0219) non può essere mostrato dalle bilance"));

    for (const char *refused : {"-1", "1", "4"}) {
        w->setBoxText(Box::RowLength, QString::fromLatin1(refused));
        EXPECT_FALSE(w->checkRowLength()) << refused;
    }
    for (const char *passes : {"0", "5", "6"}) {
        w->setBoxText(Box::RowLength, QString::fromLatin1(passes));
        EXPECT_TRUE(w->checkRowLength()) << passes;
    }
}

// Applica breaks the article lines at the row length before it stores them;
// with no row length the lines are stored as typed.
TEST_F(T422FormTest, ApplicaRewrapsTheTextsToTheRowLength)
{
    product(5);
    product(6);
    auto w = open();
    const auto apply = [&](const char *rowLength) {
        w->txtFieldsRTF[0]->setPlainText(QStringLiteral("Mela rossa del Trentino"));
        typeInto(w->txtFields[Box::RowLength], QString::fromLatin1(rowLength));
        ASSERT_TRUE(w->cmdUpdate->isEnabled());
        w->cmdUpdate->click();
    };
    apply("10");
    EXPECT_TRUE(w->txtFieldsRTF[0]->toPlainText().startsWith(QStringLiteral("Mela\nrossa del\nTrentino")))
        << w->txtFieldsRTF[0]->toPlainText().toStdString();
    EXPECT_TRUE(column(QStringLiteral("DesPlu"), 5).toString().startsWith(QStringLiteral("Mela|rossa del|Trentino|")))
        << column(QStringLiteral("DesPlu"), 5).toString().toStdString();

    w->moveTo(1);
    apply("0");
    EXPECT_TRUE(column(QStringLiteral("DesPlu"), 6).toString().startsWith(QStringLiteral("Mela rossa del Trentino|")))
        << column(QStringLiteral("DesPlu"), 6).toString().toStdString();
}

TEST_F(T422FormTest, PageKeysStopAtTheEnds)
{
    product(1);
    product(2);
    auto w = open();
    w->MoveByKey(Qt::Key_PageUp);
    EXPECT_EQ(w->position(), 0);
    w->MoveByKey(Qt::Key_PageDown);
    EXPECT_EQ(w->position(), 1);
    w->MoveByKey(Qt::Key_PageDown);
    EXPECT_EQ(w->position(), 1);
    EXPECT_EQ(w->boxText(Box::Code), QStringLiteral("2"));
}

// Two refused boxes one after the other: one message, the focus back in the
// first; the second box's check waits until the first has the focus back.
TEST_F(T422FormTest, TwoRefusedBoxesInARowGiveOneMessage)
{
    product(5);
    auto w = open();
    w->show();
    QApplication::setActiveWindow(w.get());
    w->setBoxText(Box::LabelFormat, QStringLiteral("0"));
    w->setBoxText(Box::LabelSubCode, QStringLiteral("999"));
    answering.texts.clear();
    leave(w->txtFields[Box::LabelFormat]);
    EXPECT_EQ(answering.texts, QStringList{LoadResString(695)});
    leave(w->txtFields[Box::LabelSubCode]);
    EXPECT_EQ(answering.texts.size(), 1);
    QCoreApplication::processEvents();
    enter(w->txtFields[Box::LabelFormat]);
    leave(w->txtFields[Box::LabelSubCode]);
    EXPECT_EQ(answering.texts.size(), 2);
}

TEST_F(T422FormTest, TreeShowsPricesInTheReferenceCurrency)
{
    product(5, QStringLiteral("fAttivo = 1"));
    product(6);
    shared().gDesNegozio = QStringLiteral("Negozio");
    for (const auto &[currency, sign] : {std::pair{CurrencyCode::Euro, "€."}, std::pair{CurrencyCode::Lire, "£"}}) {
        shared().gValutaRif = currency;
        auto w = open();
        showSummary(*w);
        QTreeWidgetItem *first = nodeOf(w->TreeView1, QStringLiteral("/5"));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->text(0).startsWith(QStringLiteral("5 - Prodotto 5 ") + QString::fromUtf8(sign)))
            << first->text(0).toStdString();
        EXPECT_TRUE(first->text(0).endsWith(QStringLiteral(" : ") + LoadResString(634)));
        EXPECT_EQ(w->TreeView1->currentItem(), first);
        // The department hangs under the store: the department has no sector.
        EXPECT_EQ(keyOf(nodeOf(w->TreeView1, QStringLiteral("g"))->parent()), QStringLiteral("r"));
        // Another product's node shows that product; any other node keeps it.
        w->TreeView1->setCurrentItem(nodeOf(w->TreeView1, QStringLiteral("/6")));
        w->SSTab1->setCurrentIndex(0);
        EXPECT_EQ(w->boxText(Box::Code), QStringLiteral("6"));
        showSummary(*w);
        w->TreeView1->setCurrentItem(nodeOf(w->TreeView1, QStringLiteral("r")));
        w->SSTab1->setCurrentIndex(0);
        EXPECT_EQ(w->boxText(Box::Code), QStringLiteral("6"));
    }
}

// No window for a department that is gone; no customer window for a product
// that cannot be saved.
TEST_F(T422FormTest, RefusedOpenings)
{
    EXPECT_THROW(T422Form(99, {}), Error);
    product(5);
    auto w = open();
    w->setBoxText(Box::LabelFormat, QStringLiteral("0"));
    w->cmdCustomer->click();
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(answering.texts.last(), LoadResString(695));
}

// A variant of a packaged product starts from the base window's values and
// is stored for its customer; the base window is off while it is open.
TEST_F(T422FormTest, VariantOfAPackagedProduct)
{
    product(5, QStringLiteral("\"Peso-Confezione\" = 1, PesoFissoVal = 500, "
                              "DesPluRTF1 = '{\\rtf1\\ansi Bistecca\\par}'"));
    auto w = open();
    w->cmdCustomer->click();
    auto *variant = qobject_cast<T422Form *>(opened.get());
    ASSERT_NE(variant, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(answering.texts.contains(LoadResString(707)));
    EXPECT_EQ(variant->windowTitle(), LoadResString(702));
    EXPECT_TRUE(variant->isNew());
    EXPECT_EQ(variant->boxText(Box::Code), QStringLiteral("5"));
    EXPECT_TRUE(variant->txtFields[Box::Code]->isReadOnly());
    EXPECT_TRUE(variant->opnAttivo[Option::Packaged]->isChecked());
    EXPECT_EQ(variant->boxText(Box::FixedWeight), QStringLiteral("500"));
    EXPECT_EQ(variant->boxText(Box::Ean), QStringLiteral("0"));
    EXPECT_TRUE(variant->cmbFields[List::Customer]->isEnabled());
    EXPECT_EQ(variant->Data1->text(), QStringLiteral("Macelleria : 0/0"));

    variant->cmbFields[List::Customer]->setCurrentIndex(variant->cmbFields[List::Customer]->findData(7));
    emit variant->cmbFields[List::Customer]->activated(variant->cmbFields[List::Customer]->currentIndex());
    variant->setBoxText(Box::Price, QStringLiteral("9,90"));
    variant->SaveRecord();
    EXPECT_EQ(column(QStringLiteral("Peso-Confezione"), 5, 7).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("PesoFissoVal"), 5, 7).toInt(), 500);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("PzUnita"), 5, 7).toDouble(), 9.9);
    EXPECT_EQ(variant->Data1->text(), QStringLiteral("Macelleria : 1/1"));
    EXPECT_FALSE(variant->cmbFields[List::Customer]->isEnabled());

    // A second variant for the same customer is refused.
    variant->cmdAdd->click();
    variant->setListValue(List::Customer, QStringLiteral("7"));
    variant->SaveRecord();
    EXPECT_EQ(answering.texts.last(), LoadResString(715));

    showSummary(*variant);
    QTreeWidgetItem *node = nodeOf(variant->TreeView1, QStringLiteral("/7"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(keyOf(node->parent()), QStringLiteral("g"));
    EXPECT_EQ(keyOf(node->parent()->parent()), QStringLiteral("m1"));
    EXPECT_TRUE(node->text(0).startsWith(QStringLiteral("7 - Rossi: ")));
    EXPECT_TRUE(node->parent()->text(0).startsWith(QStringLiteral("5 - Bistecca€.")))
        << node->parent()->text(0).toStdString();

    opened.reset();
    EXPECT_TRUE(w->isEnabled());
}

// The base product window names every box of its first row ("Articolo:",
// "Stato:") and opens with the keyboard in the first box that takes
// typing; the customer data open on their price, and Esc goes back from
// them to the base product once nothing is left to cancel, where the
// keyboard is again where it was.
TEST_F(T422FormTest, TheWindowsOpenOnTheirFirstInputAndEscReturns)
{
    KeyboardRules::install();
    product(5);
    product(5, QString(), 7);
    auto w = open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(w->lbltxtFields[Box::Article]->text(), QStringLiteral("Articolo:"));
    EXPECT_EQ(w->lbltxtFields[Box::State]->text(), QStringLiteral("Stato:"));
    EXPECT_TRUE(w->lbltxtFields[Box::Article]->isVisible());
    EXPECT_TRUE(w->lbltxtFields[Box::State]->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields[Box::Code]) << "the keyboard starts in the code";

    w->cmdCustomer->click();
    auto *variant = qobject_cast<T422Form *>(opened.get());
    ASSERT_NE(variant, nullptr);
    variant->setAttribute(Qt::WA_DeleteOnClose, false);
    variant->show();
    variant->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(variant));
    EXPECT_EQ(QApplication::focusWidget(), variant->txtFields[Box::Price]);
    // An edit to cancel: Esc cancels it first, then goes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    ASSERT_TRUE(variant->cmdAnnulla->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(variant->isVisible());
    EXPECT_FALSE(variant->changed());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(variant->isVisible());
    // Back in the base product, the keyboard is where it was.
    opened.reset();
    EXPECT_TRUE(w->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields[Box::Code]);
}

// The base product's own keys: the locked code is a Tab stop, Alt+L is
// "C&liente...", each option group one Tab stop with the arrows within; the
// weight table opens in its first box, has Alt+T and closes on Esc.
TEST_F(T422FormTest, EachControlIsReachedByItsOwnKeys)
{
    KeyboardRules::install();
    product(5);
    auto w = open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto focus = [] { return QApplication::focusWidget(); };
    ASSERT_EQ(focus(), w->txtFields[Box::Code]);
    EXPECT_TRUE(w->txtFields[Box::Code]->isReadOnly());
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), w->txtFields[Box::Article]);
    QTest::keyClick(focus(), Qt::Key_Backtab);
    EXPECT_EQ(focus(), w->txtFields[Box::Code]);

    // A peso / A confezione: Tab stops on the ticked one only; Down moves
    // the tick, as a click does, and the arrows never leave the group.
    QRadioButton *byWeight = w->opnAttivo[Option::ByWeight];
    QRadioButton *packaged = w->opnAttivo[Option::Packaged];
    ASSERT_TRUE(byWeight->isChecked());
    for (int i = 0; i < 12 && focus() != byWeight; ++i)
        QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_EQ(focus(), byWeight);
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_NE(focus(), packaged);
    QTest::keyClick(focus(), Qt::Key_Backtab);
    EXPECT_EQ(focus(), byWeight);
    QTest::keyClick(focus(), Qt::Key_Down);
    EXPECT_EQ(focus(), packaged);
    EXPECT_TRUE(packaged->isChecked());
    EXPECT_FALSE(byWeight->isChecked());
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->txtFields[Box::FixedWeight]->isEnabled()) << "the rules ran as for a click";
    QTest::keyClick(focus(), Qt::Key_Down);
    EXPECT_EQ(focus(), packaged);
    // Esc cancels the change: the stored tick comes back, and the keyboard with it.
    QTest::keyClick(focus(), Qt::Key_Escape);
    EXPECT_TRUE(byWeight->isChecked());
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(focus(), byWeight);

    // Alt+L as the system delivers it: the button is pressed a moment later.
    QSignalSpy pressed(w->cmdCustomer, &QPushButton::clicked);
    QTest::keyClick(focus(), Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(pressed.count() == 1 || pressed.wait()) << "Alt+L presses C&liente...";
    auto *variant = qobject_cast<T422Form *>(opened.get());
    ASSERT_NE(variant, nullptr);
    opened.reset();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    w->cmdSubPlu->click();
    auto *ranges = qobject_cast<T422RangeForm *>(opened.get());
    ASSERT_NE(ranges, nullptr);
    ranges->setAttribute(Qt::WA_DeleteOnClose, false);
    ranges->show();
    ranges->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ranges));
    EXPECT_EQ(focus(), ranges->txtFields[1]);
    EXPECT_EQ(ranges->cmdClose->text(), QStringLiteral("Ri&torna..."));
    // The first range is a new row: the first Esc cancels it, the next leaves.
    for (int i = 0; i < 2 && ranges->isVisible(); ++i)
        QTest::keyClick(focus(), Qt::Key_Escape);
    EXPECT_FALSE(ranges->isVisible());
}

// Keys that type nothing leave a shown variant and a shown weight range as
// they were (Tab goes on to the next box, no tab is typed): Annulla and
// Applica stay off; a key that types turns them on.
// Esc with nothing to cancel leaves the window instead (the test above).
TEST_F(T422FormTest, KeysThatTypeNothingLeaveTheRecordUnchanged)
{
    // As the program's start does: an Alt chord no control takes types nothing.
    KeyboardRules::install();
    product(5);
    product(5, QString(), 7);
    auto w = open();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool changes;
    } keys[] = {{Qt::Key_Left, Qt::NoModifier, false}, {Qt::Key_E, Qt::AltModifier, false},
                {Qt::Key_Home, Qt::NoModifier, false},  {Qt::Key_Tab, Qt::NoModifier, false},
                {Qt::Key_A, Qt::NoModifier, true}};
    const auto check = [&](EditorFrame &editor, const std::vector<QTextEdit *> &boxes) {
        for (QTextEdit *box : boxes) {
            for (const auto &k : keys) {
                SCOPED_TRACE(::testing::Message() << box->objectName().toStdString() << " key " << int(k.key));
                editor.moveTo(0);
                ASSERT_FALSE(editor.cmdAnnulla->isEnabled());
                box->setFocus();
                QTest::keyClick(box, k.key, k.modifiers);
                EXPECT_EQ(editor.cmdAnnulla->isEnabled(), k.changes);
                EXPECT_EQ(editor.cmdUpdate->isEnabled(), k.changes);
                EXPECT_EQ(editor.changed(), k.changes);
            }
        }
    };

    w->cmdCustomer->click();
    auto *variant = qobject_cast<T422Form *>(opened.get());
    ASSERT_NE(variant, nullptr);
    variant->show();
    ASSERT_EQ(variant->position(), 0) << "the stored variant is shown";
    check(*variant, std::vector<QTextEdit *>(std::begin(variant->txtFieldsRTF), std::end(variant->txtFieldsRTF)));
    opened.reset();

    w->cmdSubPlu->click();
    auto *ranges = qobject_cast<T422RangeForm *>(opened.get());
    ASSERT_NE(ranges, nullptr);
    ranges->show();
    ranges->txtFields[1]->setText(QStringLiteral("0"));
    ranges->txtFields[2]->setText(QStringLiteral("500"));
    ranges->txtFieldsRTF->setPlainText(QStringLiteral("Piccola"));
    ranges->SaveRecord();
    ASSERT_EQ(ranges->position(), 0) << "the stored range is shown";
    check(*ranges, {ranges->txtFieldsRTF});
}

TEST_F(T422FormTest, WeightRangesOfAProduct)
{
    product(5);
    auto w = open();
    w->cmdSubPlu->click();
    auto *ranges = qobject_cast<T422RangeForm *>(opened.get());
    ASSERT_NE(ranges, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(answering.texts.last(), LoadResString(714));
    EXPECT_TRUE(ranges->isNew());
    EXPECT_EQ(ranges->Data1->text(), QStringLiteral("Macelleria : 0/0"));

    const auto addRange = [&](const char *da, const char *a, const QString &text) {
        ranges->txtFields[1]->setText(QString::fromLatin1(da));
        ranges->txtFields[2]->setText(QString::fromLatin1(a));
        ranges->txtFieldsRTF->setPlainText(text);
        ranges->SaveRecord();
    };
    addRange("0", "500", QStringLiteral("Piccola"));
    EXPECT_EQ(column(QStringLiteral("CodTabPeso"), 5).toInt(), ranges->table());
    for (const auto &[da, a, text] : {std::tuple{"501", "1000", "Media"}, std::tuple{"1001", "2000", "Grande"}}) {
        ranges->cmdAdd->click();
        addRange(da, a, QString::fromLatin1(text));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TabPeso")), 3);
    EXPECT_EQ(ranges->Data1->text(), QStringLiteral("Macelleria : 3/3"));

    // Delete the second: marked, still listed, and no longer editable.
    ranges->moveTo(1);
    ranges->cmdElimina->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE fEditSubPlu = 3")), 1);
    ranges->moveTo(1);
    ranges->txtFields[1]->setText(QStringLiteral("600"));
    ranges->SaveRecord();
    EXPECT_EQ(answering.texts.last(), LoadResString(6044));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE fEditSubPlu = 3")), 1);

    showSummary(*ranges);
    QTreeWidgetItem *second = nodeOf(ranges->TreeView1, QStringLiteral("/2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(0), QStringLiteral("Da 501gr. A 1.000 gr. : Media : ") + LoadResString(634));
    EXPECT_EQ(keyOf(second->parent()), QStringLiteral("g"));

    // A weight out of range is refused with the weight message.
    ranges->show();
    ranges->txtFields[1]->setText(QStringLiteral("100000"));
    leave(ranges->txtFields[1]);
    EXPECT_EQ(answering.texts.last(), LoadResString(6042));

    // Twenty ranges, deleted ones counted: Nuovo refuses the twenty-first.
    for (int i = 4; i <= 20; ++i)
        T422Store::createRange(shared().gDatabase, kDepartment, 5, 0, T422Range{}, QDateTime::currentDateTime());
    ranges->cmdAdd->click();
    EXPECT_EQ(answering.texts.last(), LoadResString(718));

    opened.reset();
    EXPECT_TRUE(w->isEnabled());
}

// Every text of the T422 windows reaches the scales: Applica refuses a
// character they cannot show with one message naming the box and the
// character, and nothing is stored.
TEST_F(T422FormTest, ScaleTextsAreRefusedNamingTheBoxAndNothingIsStored)
{
    struct Case
    {
        const char *name;
        // Types the text into the window opened over product 5; the window that saves.
        std::function<EditorFrame *(T422Form &)> type;
        const char *message;
    };
    const Case cases[] = {
        {"BaseText1",
         [](T422Form &w) -> EditorFrame * {
             w.txtFieldsRTF[0]->setPlainText(QStringLiteral("Bistecca 漢"));
             return &w;
         },
         "Testo articolo: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance"},
        {"BaseCliche",
         [](T422Form &w) -> EditorFrame * {
             w.txtFieldsRTF[3]->setPlainText(QStringLiteral("Macelleria Győr"));
             return &w;
         },
         "Cliche etichetta: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
        {"BaseFlagNumber",
         [](T422Form &w) -> EditorFrame * {
             w.setBoxText(Box::FlagNumber, QStringLiteral("ő1"));
             return &w;
         },
         "Numero Flag: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
        {"CustomerVariantText2",
         [this](T422Form &w) -> EditorFrame * {
             w.cmdCustomer->click();
             auto *variant = qobject_cast<T422Form *>(opened.get());
             variant->setListValue(List::Customer, QStringLiteral("7"));
             variant->txtFieldsRTF[1]->setPlainText(QStringLiteral("Rossi ő"));
             return variant;
         },
         "Ingredienti: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
        {"WeightRangeText",
         [this](T422Form &w) -> EditorFrame * {
             w.cmdSubPlu->click();
             auto *ranges = qobject_cast<T422RangeForm *>(opened.get());
             ranges->txtFields[1]->setText(QStringLiteral("0"));
             ranges->txtFields[2]->setText(QStringLiteral("500"));
             ranges->txtFieldsRTF->setPlainText(QStringLiteral("Piccola 漢"));
             return ranges;
         },
         "Testo articolo: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM Plu"));
        run(QStringLiteral("DELETE FROM TabPeso"));
        product(5);
        auto w = open();
        EditorFrame *window = c.type(*w);
        ASSERT_NE(window, nullptr);
        // Opening a variant or the ranges stores the base product first.
        const QVariant text = column(QStringLiteral("DesPlu"), 5);
        const QVariant flag = column(QStringLiteral("FlagNumber"), 5);
        answering.texts.clear();
        window->SaveRecord();
        EXPECT_EQ(answering.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Plu")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TabPeso")), 0);
        EXPECT_EQ(column(QStringLiteral("DesPlu"), 5), text);
        EXPECT_EQ(column(QStringLiteral("FlagNumber"), 5), flag);
        opened.reset();
    }
}

} // namespace

// Annulla discards what the box holds: leaving a refused value for Annulla
// runs no check, and the stored values come back.
TEST_F(T422FormTest, AnnullaDiscardsARefusedValueWithoutCheckingIt)
{
    struct Case
    {
        const char *name;
        // Opens the window over a stored row; its box to type into.
        std::function<std::pair<EditorFrame *, QLineEdit *>(T422Form &)> open;
        const char *typed;
    };
    const Case cases[] = {
        {"CustomerVariantPrice",
         [this](T422Form &w) -> std::pair<EditorFrame *, QLineEdit *> {
             w.cmdCustomer->click();
             auto *variant = qobject_cast<T422Form *>(opened.get());
             variant->setListValue(List::Customer, QStringLiteral("7"));
             variant->setBoxText(Box::Price, QStringLiteral("9,90"));
             variant->SaveRecord();
             return {variant, variant->txtFields[Box::Price]};
         },
         "abc"},
        {"WeightRangeFrom",
         [this](T422Form &w) -> std::pair<EditorFrame *, QLineEdit *> {
             w.cmdSubPlu->click();
             auto *ranges = qobject_cast<T422RangeForm *>(opened.get());
             ranges->txtFields[1]->setText(QStringLiteral("0"));
             ranges->txtFields[2]->setText(QStringLiteral("500"));
             ranges->txtFieldsRTF->setPlainText(QStringLiteral("Piccola"));
             ranges->SaveRecord();
             return {ranges, ranges->txtFields[1]};
         },
         "100000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM Plu"));
        run(QStringLiteral("DELETE FROM TabPeso"));
        product(5);
        auto w = open();
        const auto [window, box] = c.open(*w);
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->isNew());
        const QString stored = box->text();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        typeInto(box, QString::fromLatin1(c.typed));
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_TRUE(window->cmdAnnulla->isEnabled());
        answering.texts.clear();
        QTest::mouseClick(window->cmdAnnulla, Qt::LeftButton);
        EXPECT_EQ(answering.texts, QStringList());
        EXPECT_EQ(box->text(), stored);
        EXPECT_FALSE(window->cmdAnnulla->isEnabled());
        // Leaving it for another box still checks it.
        typeInto(box, QString::fromLatin1(c.typed));
        leave(box);
        EXPECT_EQ(answering.texts.size(), 1);
        opened.reset();
    }
}

} // namespace ulvo::t422::test
