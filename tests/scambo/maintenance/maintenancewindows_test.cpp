// The clearing and bulk change windows offscreen: frames and lists that
// follow the choices, the questions and messages of a run, and what the
// database holds after it.
#include "tests/scambo/maintenance/maintenancefixture.h"

#include "scambo/maintenance/frmcleartabelle.h"
#include "scambo/maintenance/frmmodificaplu.h"
#include "scambo/maintenance/tableclear.h"

#include "ulvo95/widgets/keyboardrules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace ulvo;
using namespace ulvo::scambo::maintenance;
using scambotest::MaintenanceDbTest;
using Answer = ulvo::Notifier::Answer;

namespace {

// Holds one open window of the given class on top of the database fixture and reaches its widgets
// by object name. The two windows share names such as cmbReparto, txtPlu0 and cmdOK, so one set of
// helpers serves both. The window is already shown when a test body starts, because isVisible() of
// a child is false as long as its window is hidden.
template <class Window>
class WindowTest : public MaintenanceDbTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up before the window is built, and TearDown goes the other way
        // round, so the window never outlives what the base fixture prepared.
        MaintenanceDbTest::SetUp();
        window = std::make_unique<Window>();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        MaintenanceDbTest::TearDown();
    }

    template <class T>
    T *child(const char *name) const
    {
        // The word template is needed because the type of window depends on the class parameter.
        // The check is an EXPECT, since an ASSERT returns without a value and cannot stand in a
        // function that returns a pointer.
        T *found = window->template findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit *line(const char *name) const { return child<QLineEdit>(name); }
    void press(const char *name) const { child<QPushButton>(name)->click(); }
    // The user picks a department by its code.
    void chooseDepartment(int code) const
    {
        auto *combo = child<QComboBox>("cmbReparto");
        // The search goes by the item's data, the department code, and not by its text such as
        // "Macelleria - 1". A code that is not in the list gives -1, which leaves the combo
        // without a choice.
        combo->setCurrentIndex(combo->findData(code));
    }

    std::unique_ptr<Window> window;
};

// ---- Clearing ---------------------------------------------------------------------

class ClearWindowTest : public WindowTest<frmClearTabelle>
{
protected:
    // Despite its prefix, cmbListaTab is a list widget and not a combo box.
    QListWidget *list() const { return child<QListWidget>("cmbListaTab"); }
    // The tests pass values such as ClearVat as positions, so the order of the list and those
    // values have to agree. The tick is set on the item itself, without a mouse click.
    void tick(int position, bool on = true) const
    {
        list()->item(position)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_F(ClearWindowTest, OpensWithThirteenItemsNoneTickedAndNoDetail)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Cancella Tabelle"));
    // The order counts as much as the texts: the tests tick by position, and the detail frames
    // carry the position in their name, freDettaglio0 for Prodotti and freDettaglio12 for Totali.
    const char *const items[] = {"Prodotti", "Formato etichette", "Messaggi", "Messaggi pubblicitari",
                                 "Gruppi merceologici", "IVA", "BarCode", "Sconti", "Tara", "Peso fisso",
                                 "Clienti", "Operatori", "Totali"};
    ASSERT_EQ(list()->count(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(list()->item(i)->text(), QString::fromUtf8(items[i]));
        EXPECT_EQ(list()->item(i)->checkState(), Qt::Unchecked);
    }
    EXPECT_FALSE(child<QGroupBox>("freDettaglio0")->isVisible());
    EXPECT_FALSE(child<QGroupBox>("freDettaglio12")->isVisible());
    EXPECT_EQ(line("txtPlu2")->text(), QStringLiteral("01/01/2000"));
    EXPECT_EQ(line("txtPlu3")->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(child<QComboBox>("cmbReparto")->count(), 3);
    EXPECT_EQ(child<QComboBox>("cmbReparto")->itemText(0), QStringLiteral("Macelleria - 1"));
    EXPECT_EQ(child<QPushButton>("cmdChiudi")->text(), QStringLiteral("&Chiudi"));
}

// Esc leaves the window, as Chiudi: Annulla only clears the ticks.
TEST_F(ClearWindowTest, EscClosesTheWindow)
{
    // A tick is pending when Esc comes, something Annulla would clear first; the window must close
    // at the first press all the same.
    KeyboardRules::install();
    tick(1);
    window->show();
    window->activateWindow();
    // Without an active window focusWidget() has no widget to give, so the test stops here instead
    // of sending the key to nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ClearWindowTest, DetailFramesFollowTheTicks)
{
    auto *products = child<QGroupBox>("freDettaglio0");
    auto *totals = child<QGroupBox>("freDettaglio12");
    // Three states are measured: no frame, the totals alone, and both. Totals is ticked first on
    // purpose: when Prodotti follows, it must take the top place and push Totali down, so the
    // place comes from the list order and not from the order of ticking.
    const int none = window->height();
    tick(ClearTotals);
    EXPECT_TRUE(totals->isVisible());
    const int alone = totals->geometry().top();
    const int one = window->height();
    EXPECT_GT(one, none);
    tick(ClearProducts);
    EXPECT_TRUE(products->isVisible());
    EXPECT_GT(window->height(), one);
    EXPECT_EQ(products->geometry().top(), alone);
    EXPECT_GT(totals->geometry().top(), products->geometry().top());
    // The product frame is filled in before its tick goes, so that the checks below can tell a
    // frame that was emptied from one that was only hidden.
    chooseDepartment(3);
    EXPECT_EQ(child<QLabel>("lblLabel5")->text(), QStringLiteral("Confezionatrice T422"));
    line("txtPlu0")->setText(QStringLiteral("5"));
    tick(ClearProducts, false);
    EXPECT_FALSE(products->isVisible());
    EXPECT_EQ(totals->geometry().top(), alone);
    EXPECT_EQ(window->height(), one);
    EXPECT_EQ(child<QComboBox>("cmbReparto")->currentText(), QString());
    EXPECT_EQ(line("txtPlu0")->text(), QString());
    EXPECT_EQ(child<QLabel>("lblLabel5")->text(), QString());

    // A date other than the default is typed first, so that Annulla is seen to put back 01/01/2000
    // and not merely to leave it.
    line("txtPlu2")->setText(QStringLiteral("02/02/2002"));
    press("cmdAnnulla");
    EXPECT_EQ(list()->item(ClearTotals)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(totals->isVisible());
    EXPECT_EQ(line("txtPlu2")->text(), QStringLiteral("01/01/2000"));
}

TEST_F(ClearWindowTest, VatInUseStaysAndTheSummarySaysSo)
{
    tick(ClearVat);
    notifier.answer({Answer::Yes});
    press("cmdOK");
    EXPECT_EQ(notifier.questions.size(), 1);
    EXPECT_TRUE(notifier.questions[0].startsWith(QStringLiteral("Le tabelle selezionate verranno cancellate")));
    // Iva starts with codes 0, 1, 2 and 3. Codes 1 and 3 go, which makes the 2 deleted rows of the
    // message, and 2 is in use, the 1 kept. Code 0 stays as well but is in neither count.
    EXPECT_EQ(values("CodIva", "Iva", "CodIva"), QStringLiteral("0,2"));
    EXPECT_EQ(notifier.messages,
              QStringList{QStringLiteral("Cancellazione eseguita.\nIVA: 2 righe cancellate, 1 mantenute perché in uso")});
    // A finished run leaves the tick where it was.
    EXPECT_EQ(list()->item(ClearVat)->checkState(), Qt::Checked);
}

TEST_F(ClearWindowTest, NoToTheGeneralQuestionClearsNothing)
{
    tick(ClearVat);
    tick(ClearTares);
    // Two tables are ticked but one question covers both, so a single No keeps both. Not even a
    // summary follows.
    notifier.answer({Answer::No});
    press("cmdOK");
    EXPECT_EQ(values("CodIva", "Iva", "CodIva"), QStringLiteral("0,1,2,3"));
    EXPECT_EQ(values("CodTara", "Tara", "CodTara"), QStringLiteral("0,1,2"));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(ClearWindowTest, InvalidProductCriteriaSkipTheProductsOnly)
{
    tick(ClearProducts);
    tick(ClearTares);
    chooseDepartment(3);
    // A department with a lower bound and no upper one is not a valid range. Only the product part
    // is dropped: Tara still goes from 0,1,2 to 0, the 2 rows of the summary.
    line("txtPlu0")->setText(QStringLiteral("100"));
    notifier.answer({Answer::Yes});
    press("cmdOK");
    ASSERT_EQ(notifier.messages.size(), 2);
    EXPECT_EQ(notifier.messages[0], QStringLiteral("Criteri per la cancellazione dei plu non validi"));
    EXPECT_EQ(notifier.messages[1], QStringLiteral("Cancellazione eseguita.\nTara: 2 righe cancellate, 0 mantenute perché in uso"));
    EXPECT_EQ(values("COUNT(*)", "Plu", "1"), QStringLiteral("10"));
    EXPECT_EQ(values("CodTara", "Tara", "CodTara"), QStringLiteral("0"));
}

TEST_F(ClearWindowTest, AProductRangeAsksItsOwnQuestion)
{
    tick(ClearProducts);
    chooseDepartment(3);
    line("txtPlu0")->setText(QStringLiteral("100"));
    line("txtPlu1")->setText(QStringLiteral("200"));
    // The first answer is for the general question, the second for the one about products.
    notifier.answer({Answer::Yes, Answer::Yes});
    press("cmdOK");
    ASSERT_EQ(notifier.questions.size(), 2);
    EXPECT_EQ(notifier.questions[1], QStringLiteral("Tutti i plu compresi fra i due valori del reparto selezionato "
                                                    "verranno cancellati, vuoi procedere?"));
    // The condition travels in the table argument. With the range 100 to 200, the neighbours 99
    // and 201 are what remains of department 3, so nothing just outside the bounds is touched.
    EXPECT_EQ(values("CodPlu", "Plu WHERE CodReparto = 3", "CodPlu"), QStringLiteral("99,201"));
}

TEST_F(ClearWindowTest, NoToTheProductQuestionSkipsTheProducts)
{
    tick(ClearProducts);
    // No department and no bounds are valid criteria and mean every product, which is what the
    // second question says. As products were the only tick, refusing them leaves nothing to sum up
    // and no message appears.
    notifier.answer({Answer::Yes, Answer::No});
    press("cmdOK");
    EXPECT_EQ(notifier.questions[1],
              QStringLiteral("Tutti i plu di tutti i reparti verranno cancellati, vuoi procedere?"));
    EXPECT_EQ(values("COUNT(*)", "Plu", "1"), QStringLiteral("10"));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(ClearWindowTest, AnInvalidTotalsPeriodClearsNothing)
{
    tick(ClearVat);
    tick(ClearTotals);
    // February has no 31st day. Unlike bad product criteria, a bad period stops the whole run
    // before the general question, so the ticked VAT table stays whole too.
    line("txtPlu3")->setText(QStringLiteral("31/02/2004"));
    press("cmdOK");
    EXPECT_TRUE(notifier.questions.isEmpty());
    EXPECT_EQ(notifier.messages, QStringList{QStringLiteral("Il periodo specificato per la cancellazione dei totali "
                                                            "non è corretto. Riinserire i valori")});
    EXPECT_EQ(values("CodIva", "Iva", "CodIva"), QStringLiteral("0,1,2,3"));
}

TEST_F(ClearWindowTest, AFailedRunIsShownAndChangesNothing)
{
    // The trigger makes each delete on Tara fail. Being temporary, it exists only on the
    // connection that creates it, so run() and the window must work through the same one.
    run(QStringLiteral("CREATE TEMP TRIGGER Locked BEFORE DELETE ON Tara BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    tick(ClearVat);
    tick(ClearTares);
    notifier.answer({Answer::Yes});
    press("cmdOK");
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].startsWith(QStringLiteral("La cancellazione non è andata a buon fine")))
        << notifier.messages[0].toStdString();
    // VAT rows could have been deleted without trouble. That all four are still there shows that
    // the failure on Tara undoes the run as a whole.
    EXPECT_EQ(values("CodIva", "Iva", "CodIva"), QStringLiteral("0,1,2,3"));
}

TEST_F(ClearWindowTest, ADayFieldWithoutAValidDateKeepsTheFocus)
{
    tick(ClearTotals);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    line("txtPlu2")->setFocus();
    line("txtPlu2")->setText(QStringLiteral("32/01/2000"));
    line("txtPlu3")->setFocus();
    // A focus change that was posted rather than made at once takes effect here, before the check.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), line("txtPlu2"));
    EXPECT_TRUE(notifier.messages.isEmpty());

    // With a real day in the field the same move succeeds, so it was the date that held the focus
    // back.
    line("txtPlu2")->setText(QStringLiteral("31/01/2000"));
    line("txtPlu3")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), line("txtPlu3"));
}

// ---- Bulk change -----------------------------------------------------------------

class ChangeWindowTest : public WindowTest<frmModificaPlu>
{
protected:
    QComboBox *fields() const { return child<QComboBox>("cmbField"); }
    // Each field item carries its column name as data, while its text is for the user: PzUnita is
    // shown as "Prezzo".
    void chooseField(const char *column) const
    {
        fields()->setCurrentIndex(fields()->findData(QString::fromLatin1(column)));
    }
    // The department has to come first, because choosing one rebuilds the field list and empties
    // the three boxes. A null column leaves the field unchosen.
    void fill(int department, const char *from, const char *to, const char *column, const char *value) const
    {
        chooseDepartment(department);
        line("txtPlu0")->setText(QString::fromUtf8(from));
        line("txtPlu1")->setText(QString::fromUtf8(to));
        if (column)
            chooseField(column);
        line("txtPlu2")->setText(QString::fromUtf8(value));
    }
};

TEST_F(ChangeWindowTest, TheFieldListFollowsTheDepartmentsFamily)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Modifica dati Plu"));
    EXPECT_EQ(fields()->count(), 0);
    // The boxes and the field are filled for department 1 so that the change to department 3 has
    // something to clear.
    fill(1, "1", "2", "PzUnita", "3");
    EXPECT_EQ(child<QLabel>("lblLabel5")->text(), QStringLiteral("KL"));
    EXPECT_EQ(fields()->itemText(0), QStringLiteral("Prezzo"));
    EXPECT_NE(fields()->findData(QStringLiteral("PzPrimoPromo")), -1);

    chooseDepartment(3);
    EXPECT_EQ(child<QLabel>("lblLabel5")->text(), QStringLiteral("Confezionatrice T422"));
    // PzPrimoPromo was offered for the first department and is gone here, while TaraVal is
    // present: the list is rebuilt for the new family and not added to.
    EXPECT_EQ(fields()->findData(QStringLiteral("PzPrimoPromo")), -1);
    EXPECT_NE(fields()->findData(QStringLiteral("TaraVal")), -1);
    EXPECT_EQ(fields()->currentIndex(), -1);
    for (const char *box : {"txtPlu0", "txtPlu1", "txtPlu2"})
        EXPECT_EQ(line(box)->text(), QString()) << box;
}

TEST_F(ChangeWindowTest, PriceOfCodesOneToTwoBecomesOnePointFive)
{
    fill(1, "1", "2", "PzUnita", "1,50");
    notifier.answer({Answer::Yes});
    press("cmdOK");
    EXPECT_EQ(notifier.questions, QStringList{QStringLiteral("Si stanno per aggiornare i Plu, vuoi procedere?")});
    EXPECT_EQ(notifier.messages, QStringList{QStringLiteral("L'aggiornamento si è concluso correttamente")});
    // The typed comma becomes a decimal point, 1,50 to 1.5. Both bounds are included and the
    // customer plays no part, so 2/0 and 2/2 both change, while 150/0 lies outside 1 to 2 and
    // keeps 9.8.
    EXPECT_EQ(values("CodPlu || '/' || CodCustomer || '=' || PzUnita", "Plu WHERE CodReparto = 1",
                     "CodPlu, CodCustomer"),
              QStringLiteral("1/0=1.5,2/0=1.5,2/2=1.5,150/0=9.8"));
    // The window keeps its department, field and texts.
    EXPECT_EQ(line("txtPlu2")->text(), QStringLiteral("1,50"));
    EXPECT_EQ(fields()->currentData().toString(), QStringLiteral("PzUnita"));
}

TEST_F(ChangeWindowTest, ADateIsRewrittenInTheValueBox)
{
    // The short date is read as day, month, year: 5/3/24 is shown as 05/03/2024 and stored as
    // 2024-03-05.
    fill(1, "1", "1", "DataAttivoA", "5/3/24");
    notifier.answer({Answer::Yes});
    press("cmdOK");
    EXPECT_EQ(line("txtPlu2")->text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(values("DataAttivoA", "Plu WHERE CodReparto = 1 AND CodPlu = 1", "1"), QStringLiteral("2024-03-05"));
}

struct MessageCase
{
    const char *name;
    int department;  // -1: none chosen
    const char *from;
    const char *to;
    // Null when no field is chosen.
    const char *column;
    const char *value;
    // Null when the window is to show no message.
    const char *message;
    // Whether the input gets as far as the confirmation question.
    bool asked;
};

// GoogleTest finds this by the argument's namespace and prints the case name in its reports
// instead of the raw bytes of the struct.
void PrintTo(const MessageCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ChangeMessageTest : public ChangeWindowTest, public ::testing::WithParamInterface<MessageCase>
{
};

TEST_P(ChangeMessageTest, ShowsItsMessageAndChangesNothing)
{
    const MessageCase &c = GetParam();
    // Gives scale group 3 a description that belongs to no known family, which the UnknownFamily
    // case with department 4 needs.
    run(QStringLiteral("UPDATE GroupScale SET DesGroupScale = 'Bilance ZX' WHERE CodGroupScale = 3"));
    const QString before = values("PzUnita || CodIva1 || fMsgPromo", "Plu", "CodReparto, CodPlu, CodCustomer");
    if (c.department >= 0) {
        fill(c.department, c.from, c.to, c.column, c.value);
    } else {
        line("txtPlu0")->setText(QString::fromUtf8(c.from));
        line("txtPlu1")->setText(QString::fromUtf8(c.to));
    }
    // No is ready for every case: those that reach the question are refused there, and the others
    // must stop with their message before it.
    notifier.answer({Answer::No});
    press("cmdOK");
    EXPECT_EQ(notifier.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    EXPECT_EQ(notifier.questions.size(), c.asked ? 1 : 0);
    EXPECT_EQ(values("PzUnita || CodIva1 || fMsgPromo", "Plu", "CodReparto, CodPlu, CodCustomer"), before);
}

// VatCodeThatDoesNotExist expects a question and no message: 9 passes the window's own checks, and
// only the database can refuse it, as the next test shows. The last argument turns each case name
// into part of the test name, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Messages, ChangeMessageTest,
    ::testing::Values(
        MessageCase{"FromZero", 1, "0", "5", "PzUnita", "1", "Il range dei plu da aggiornare non è valido", false},
        MessageCase{"ToTooHigh", 1, "1", "1000000", "PzUnita", "1", "Il range dei plu da aggiornare non è valido",
                    false},
        MessageCase{"EmptyBound", 1, "", "5", "PzUnita", "1", "Il range dei plu da aggiornare non è valido", false},
        MessageCase{"PriceNotNumeric", 1, "1", "5", "PzUnita", "uno", "Il valore da impostare deve essere numerico",
                    false},
        MessageCase{"NotADate", 1, "1", "5", "DataAttivoA", "31/02/2024", "Il valore da impostare deve essere una data",
                    false},
        MessageCase{"BoolTwo", 1, "1", "5", "fMsgPromo", "2", "Il valore da impostare deve essere 0 oppure 1", false},
        MessageCase{"NoField", 1, "1", "5", nullptr, "1", "Scegliere il campo da modificare", false},
        MessageCase{"NoDepartment", -1, "1", "5", nullptr, "1", "Scegliere il campo da modificare", false},
        MessageCase{"UnknownFamily", 4, "1", "5", nullptr, "1",
                    "Il reparto scelto non è servito da una famiglia di bilance conosciuta: non vi sono campi da "
                    "modificare",
                    false},
        MessageCase{"VatCodeThatDoesNotExist", 1, "1", "5", "CodIva1", "9", nullptr, true},
        MessageCase{"ConfirmationRefused", 1, "1", "5", "fMsgPromo", "1", nullptr, true}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(ChangeWindowTest, AStatementTheDatabaseRefusesIsReported)
{
    // VAT code 9 does not exist. The range covers several products, and none of them may keep a
    // partial change when the statement is refused.
    fill(1, "1", "5", "CodIva1", "9");
    notifier.answer({Answer::Yes});
    press("cmdOK");
    EXPECT_EQ(notifier.messages, QStringList{QStringLiteral("L'aggiornamento non è andato a buon fine, si è "
                                                            "verificato un errore: verificare parametri e valori")});
    EXPECT_EQ(values("CodIva1", "Plu WHERE CodReparto = 1", "CodPlu, CodCustomer"), QStringLiteral("2,0,0,0"));
}

// Esc leaves the window, as Chiudi: it clears nothing first.
TEST_F(ChangeWindowTest, EscClosesTheWindow)
{
    KeyboardRules::install();
    fill(1, "1", "2", "PzUnita", "3");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    line("txtPlu2")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Closing only hides the window, which the fixture owns until TearDown, so the box can still
    // be read.
    EXPECT_EQ(line("txtPlu2")->text(), QStringLiteral("3"));
}

TEST_F(ChangeWindowTest, AnnullaClearsTheBoxesAndKeepsTheDepartment)
{
    fill(1, "1", "2", "PzUnita", "3");
    press("cmdAnnulla");
    EXPECT_EQ(child<QComboBox>("cmbReparto")->currentData().toInt(), 1);
    EXPECT_EQ(fields()->currentIndex(), -1);
    // The department stays, so its field list stays filled and only the choice in it is dropped.
    EXPECT_GT(fields()->count(), 0);
    for (const char *box : {"txtPlu0", "txtPlu1", "txtPlu2"})
        EXPECT_EQ(line(box)->text(), QString()) << box;
}

} // namespace
