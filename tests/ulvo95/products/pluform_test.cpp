// The product editor windows: what a stored row shows, the buttons through
// new, changed, cancel and apply, the rows a save writes, the text-line
// rules, the summary tree by product code, Transmit and print.
#include "tests/ulvo95/products/plufixture.h"
#include "platform/error.h"
#include "platform/richtext.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/products/pluform.h"
#include "ulvo95/products/plutext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <tuple>
#include <vector>

namespace ulvo::products::test {

namespace {

struct Sent
{
    int department;
    int family;
    QString code;
    friend bool operator==(const Sent &, const Sent &) = default;
};

class PluFormTest : public PluTest
{
protected:
    std::unique_ptr<PluForm> open(ScaleFamily family)
    {
        PluServices services{[this](int d, ScaleFamily f, const QString &c) { sent.push_back({d, int(f), c}); },
                             [this](int d, int dest) { printed.emplace_back(d, dest); }};
        auto w = std::make_unique<PluForm>(family, departmentOf(family), services);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // A product with the columns the editor needs; extra columns as "name = value" pairs.
    static void product(int department, int code, const QString &extra = QString())
    {
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu, PzUnita, DataAttivoA) "
                           "VALUES (%1, %2, 0, 'Prodotto %2', %2.5, '2100-01-01')")
                .arg(department)
                .arg(code));
        if (!extra.isEmpty())
            run(QStringLiteral("UPDATE Plu SET %1 WHERE CodReparto = %2 AND CodPlu = %3").arg(extra).arg(department).arg(code));
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // The focus leaves box for another input of the window.
    static void leave(QWidget *box)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
    static QString tabKey(const QTreeWidgetItem *item) { return item->data(0, Qt::UserRole).toString(); }

    std::vector<Sent> sent;
    std::vector<std::pair<int, int>> printed;
};

TEST_F(PluFormTest, ShowsAStoredRowWithItsRules)
{
    product(5, 12,
            QStringLiteral("CodArticolo = 'A12', Quantita = 5, CostoIniziale = 10, PcMargine = 25, "
                           "PromoDataA = '2030-06-01 08:30:00', DataAttivoA = '2030-03-15', TipoPromo = 1, "
                           "PzPrimoPromo = 9.9, TipoData1 = 0, DurataData1 = 4, TipoData2 = 3, EAN = '2000000000012', "
                           "DesPluRTF1 = '{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\pard\\qc\\f0\\fs24 Coppa "
                           "stagionata di Parma piacentina\\par}'"));
    auto w = open(ScaleFamily::KL);
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("12"));
    EXPECT_EQ(w->txtFields[Box::Article]->text(), QStringLiteral("A12"));
    EXPECT_EQ(w->txtFields[Box::Description]->text(), QStringLiteral("Coppa stagionata di Parma piac"));
    EXPECT_EQ(w->textLine(0).begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(w->txtFields[Box::Price]->text(), QStringLiteral("12,50"));
    EXPECT_EQ(w->txtFields[Box::Margin]->text(), QStringLiteral("25,00"));
    // Sold by weight: the quantity shows 1 whatever is stored.
    EXPECT_EQ(w->txtFields[Box::Quantity]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtFields[Box::PromoEnd]->text(), QStringLiteral("01/06/2030 08:30"));
    EXPECT_EQ(w->txtFields[Box::ActiveUntil]->text(), QStringLiteral("15/03/2030"));
    EXPECT_EQ(w->txtFields[Box::PromoPrice1]->text(), QStringLiteral("9,90"));
    EXPECT_EQ(w->txtFields[Box::PackingDuration]->text(), QStringLiteral("4"));
    EXPECT_TRUE(w->txtFields[Box::PackingDuration]->isEnabled());
    EXPECT_FALSE(w->txtFields[Box::ExpiryDuration]->isEnabled());
    EXPECT_EQ(w->txtFields[Box::State]->text(), LoadResString(332));
    EXPECT_TRUE(w->opnAttivo[Option::PromoPrice]->isChecked());
    EXPECT_TRUE(w->opnAttivo[Option::PackingDays]->isChecked());
    EXPECT_TRUE(w->opnAttivo[Option::ClosedPrice]->isChecked());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_FALSE(w->fLoading);
    EXPECT_EQ(w->Data1->text(), QStringLiteral("KL : 1/1"));
}

// Stored values the rules do not expect load safely: Nulls read as 0 or
// empty, a price type outside 0/1 is closed, the loading flag is cleared.
// Every list of the Stampa tab says what it chooses: the label format
// ("Predefinita") and the barcode lists have a caption too.
TEST_F(PluFormTest, EveryListOfThePrintTabHasACaption)
{
    for (const ScaleFamily family : {ScaleFamily::KL, ScaleFamily::VELDRA, ScaleFamily::ZT}) {
        auto w = open(family);
        for (const int list : {List::Label, List::LabelMessage1, List::LabelMessage2, List::BarCode}) {
            const QLabel *label = w->lblcmbFields.value(list);
            ASSERT_NE(label, nullptr) << list;
            EXPECT_FALSE(label->isHidden()) << list;
            EXPECT_FALSE(label->text().trimmed().isEmpty()) << "list " << list;
        }
        EXPECT_EQ(w->lblcmbFields.value(List::Label)->text(), QStringLiteral("Formato:"));
    }
}

TEST_F(PluFormTest, NullsAndUnknownValuesLoadSafely)
{
    product(6, 3,
            QStringLiteral("\"Open-Close\" = 2, CodSubRep = NULL, EANArticle = NULL, PromoDataA = NULL, "
                           "DataAttivoA = NULL, DesPluRTF1 = NULL, Quantita = NULL, CodGruppo = NULL, "
                           "CodPromoTimePeriod = NULL, fAttivo = 7, TipoPromo = 9, EAN = NULL"));
    auto w = open(ScaleFamily::VELDRA);
    EXPECT_TRUE(w->opnAttivo[Option::ClosedPrice]->isChecked());
    EXPECT_FALSE(w->opnAttivo[Option::OpenPrice]->isChecked());
    EXPECT_TRUE(w->txtFields[Box::Price]->isEnabled());
    EXPECT_EQ(w->txtFields[Box::Price]->text(), QStringLiteral("3,50"));
    EXPECT_EQ(w->txtFields[Box::SubDepartment]->text(), QString());
    EXPECT_EQ(w->txtFields[Box::ArticleEan]->text(), QString());
    EXPECT_EQ(w->txtFields[Box::Ean]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->txtFields[Box::PromoEnd]->text(), QString());
    EXPECT_EQ(w->listValue(List::Group), QStringLiteral("0"));
    EXPECT_EQ(w->listValue(List::Period), QStringLiteral("0"));
    EXPECT_TRUE(w->opnAttivo[Option::NotActive]->isChecked());
    EXPECT_EQ(w->txtFields[Box::State]->text(), LoadResString(333));
    EXPECT_TRUE(w->opnAttivo[Option::PromoNone]->isChecked());
    EXPECT_FALSE(w->fLoading);

    // Such a row, given the description it lacks, is saved again without a
    // refusal, its price type closed.
    QTextCursor(&w->textLine(0)).insertText(QStringLiteral("Lasagne"));
    w->MarkChanged();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(notifier.texts, QStringList());
    EXPECT_EQ(column(QStringLiteral("Open-Close"), 6, 3).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("PzUnita"), 6, 3).toDouble(), 3.5);
}

TEST_F(PluFormTest, ButtonsFollowNewChangedCancelAndApply)
{
    auto w = open(ScaleFamily::KL);
    // An empty department waits for a new product, with nothing to transmit.
    EXPECT_TRUE(w->isNew());
    EXPECT_FALSE(w->changed());
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    EXPECT_FALSE(w->cmbSend->isEnabled());
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("1"));

    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    EXPECT_FALSE(w->isNew());
    EXPECT_FALSE(w->cmdAnnulla->isEnabled());
    EXPECT_EQ(w->txtFields[Box::State]->text(), LoadResString(333));

    product(5, 4);
    product(5, 8);
    w = open(ScaleFamily::KL);
    EXPECT_FALSE(w->isNew());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_TRUE(w->cmbSend->isEnabled());

    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_TRUE(w->isNew());
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("9"));
    EXPECT_TRUE(w->cmdAnnulla->isEnabled());
    // The stored product the navigator stands on can still be sent.
    EXPECT_TRUE(w->cmbSend->isEnabled());

    w->show();
    typeInto(w->txtFields[Box::Article], QStringLiteral("X"));
    EXPECT_TRUE(w->isNew());
    EXPECT_TRUE(w->changed());

    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    EXPECT_FALSE(w->isNew());
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("4"));

    // Moving discards the edits; a price typed then is a change of prices only.
    QTest::mouseClick(w->Data1Arrows[2], Qt::LeftButton);
    EXPECT_FALSE(w->changed());
    EXPECT_FALSE(w->fNonPriceChanged);
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("8"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("KL : 2/2"));
    typeInto(w->txtFields[Box::Price], QStringLiteral("3"));
    EXPECT_TRUE(w->changed());
    EXPECT_FALSE(w->fNonPriceChanged);
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    // An option marks the window changed and runs its rule.
    w->opnAttivo[Option::Packaged]->click();
    EXPECT_TRUE(w->changed());
    EXPECT_FALSE(w->txtFields[Box::WeightThreshold1]->isEnabled());
}

// Looking at a product changes nothing: the keyboard passing through a list
// (Tab out of "Formato" on the Stampa tab) or a key meant for another
// window leave the product as it was, and nothing is written; an option
// that changes the product marks it.
TEST_F(PluFormTest, LookingThroughTheListsLeavesTheProductUnchanged)
{
    for (const ScaleFamily family : {ScaleFamily::KL, ScaleFamily::VELDRA}) {
        product(departmentOf(family), 1);
        auto w = open(family);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->SSTab1->setCurrentIndex(3);
        QComboBox *format = w->cmbFields[List::Label];
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Tab);
        QTest::keyClick(format, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(format, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(format, Qt::Key_T, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->changed()) << int(family);
        EXPECT_FALSE(w->cmdUpdate->isEnabled()) << int(family);
        EXPECT_FALSE(w->cmdAnnulla->isEnabled()) << int(family);
        EXPECT_FALSE(w->fNonPriceChanged) << int(family);

        // The chosen option clicked again is no change either.
        w->opnAttivo[Option::ByWeight]->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->changed()) << int(family);
        w->opnAttivo[Option::Packaged]->click();
        EXPECT_TRUE(w->changed()) << int(family);
        run(QStringLiteral("DELETE FROM Plu"));
    }
}

// "Senza Font" shows the format of the text the caret stands in: on a line
// whose first character is bold, the box is ticked as the editor opens with
// the caret before it.
TEST_F(PluFormTest, NoFontShowsTheFirstCharacterAtTheStart)
{
    QTextDocument bold;
    QTextCursor cursor(&bold);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    heavy.setFontPointSize(12);
    cursor.insertText(QStringLiteral("Coppa"), heavy);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Parma"), heavy);
    product(departmentOf(ScaleFamily::VELDRA), 1,
            QStringLiteral("DesPluRTF1 = '%1'").arg(platform::RichText::toRtf(bold).replace(QLatin1Char('\''), QStringLiteral("''"))));
    auto w = open(ScaleFamily::VELDRA);
    w->show();
    EXPECT_EQ(w->txtFieldsRTF[0]->textCursor().position(), 0);
    EXPECT_TRUE(w->chkFont->isChecked());
    EXPECT_FALSE(w->changed());
}

// Tab leaves a text line for the next box, as in every other box: a tab is
// no character the scales take, so none is typed and nothing changes.
TEST_F(PluFormTest, TabLeavesATextLine)
{
    product(departmentOf(ScaleFamily::KL), 1);
    auto w = open(ScaleFamily::KL);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->SSTab1->setCurrentIndex(4);
    for (int line = 0; line < 2; ++line) {
        QTextEdit *text = w->txtFieldsRTF[line];
        const QString before = text->toPlainText();
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), text) << line;
        EXPECT_EQ(text->toPlainText(), before) << line;
        EXPECT_FALSE(w->changed()) << line;
    }
    EXPECT_TRUE(notifier.texts.isEmpty()) << notifier.texts.join(u'\n').toStdString();
}

// Each option group is one Tab stop, its ticked option, and the arrows move
// the tick within the group as a click does.
TEST_F(PluFormTest, EachOptionGroupIsOneTabStopWithTheArrowsWithin)
{
    product(departmentOf(ScaleFamily::KL), 1);
    auto w = open(ScaleFamily::KL);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto focus = [] { return QApplication::focusWidget(); };
    for (const auto &[first, second] : {std::pair{Option::ByWeight, Option::Packaged},
                                        std::pair{Option::Counter, Option::Prepack},
                                        std::pair{Option::OpenPrice, Option::ClosedPrice}}) {
        QRadioButton *a = w->opnAttivo[first];
        QRadioButton *b = w->opnAttivo[second];
        ASSERT_NE(a->isChecked(), b->isChecked()) << first;
        QRadioButton *ticked = a->isChecked() ? a : b;
        QRadioButton *other = a->isChecked() ? b : a;
        ticked->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_NE(focus(), other) << first;
        QTest::keyClick(focus(), Qt::Key_Backtab);
        EXPECT_EQ(focus(), ticked) << first;
        QTest::keyClick(focus(), ticked == a ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(focus(), other) << first;
        EXPECT_TRUE(other->isChecked()) << first;
        EXPECT_FALSE(ticked->isChecked()) << first;
        EXPECT_TRUE(w->changed()) << first;
        // The arrows stay in the group at its ends.
        QTest::keyClick(focus(), ticked == a ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(focus(), other) << first;
        // Annulla ticks the stored option again, and the keyboard goes with it.
        w->cmdAnnulla->click();
        EXPECT_TRUE(ticked->isChecked()) << first;
        EXPECT_EQ(focus(), ticked) << first;
    }
}

// A key in a lookup list is more than a change of prices.
TEST_F(PluFormTest, ListChoiceMarksAWholeChange)
{
    run(QStringLiteral("INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc) VALUES (4, 'Salumi')"));
    QTextDocument text;
    text.setPlainText(QStringLiteral("Mortadella"));
    product(5, 1, QStringLiteral("DesPluRTF1 = '%1'").arg(platform::RichText::toRtf(text).replace(QLatin1Char('\''),
                                                                                                 QStringLiteral("''"))));
    auto w = open(ScaleFamily::KL);
    w->show();
    QTest::keyClick(w->cmbFields[List::Group], Qt::Key_Down);
    EXPECT_EQ(w->listValue(List::Group), QStringLiteral("4"));
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->fNonPriceChanged);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(column(QStringLiteral("CodGruppo"), 5, 1).toInt(), 4);
    EXPECT_EQ(column(QStringLiteral("fEdit"), 5, 1).toInt(), 1);
    EXPECT_EQ(notifier.texts, QStringList());
}

TEST_F(PluFormTest, ApplyWritesTheRowAndShowsIt)
{
    product(7, 5);
    auto w = open(ScaleFamily::ZT);
    w->show();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("6"));
    typeInto(w->txtFields[Box::Price], QStringLiteral("4,2"));
    QTextCursor(&w->textLine(0)).insertText(QStringLiteral("Mortadella"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);

    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(column(QStringLiteral("PzUnita"), 7, 6).toDouble(), 4.2);
    EXPECT_EQ(column(QStringLiteral("fEdit"), 7, 6).toInt(), 1);
    EXPECT_TRUE(column(QStringLiteral("DesPlu"), 7, 6).toString().contains(QStringLiteral("Mortadella")));
    EXPECT_FALSE(w->isNew());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("6"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("ZT : 2/2"));
    EXPECT_TRUE(w->fTreeDirty);

    // A change of the stored product updates its row.
    typeInto(w->txtFields[Box::Article], QStringLiteral("M6"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(column(QStringLiteral("CodArticolo"), 7, 6).toString(), QStringLiteral("M6"));
}

TEST(PluTextRules, PipeAndZtLineLimit)
{
    const QString lines200 = QStringList(200, QStringLiteral("riga")).join(QLatin1Char('\n'));
    const QString lines201 = lines200 + QStringLiteral("\nriga");
    EXPECT_EQ(PluText::refusal(QStringLiteral("a|b"), TextForm::Rich), 65526);
    EXPECT_EQ(PluText::refusal(QStringLiteral("a|b") + lines201, TextForm::Wrapped), 65526);
    EXPECT_EQ(PluText::refusal(lines200, TextForm::Wrapped), 0);
    EXPECT_EQ(PluText::refusal(lines201, TextForm::Wrapped), 65525);
    EXPECT_EQ(PluText::refusal(lines201, TextForm::Rich), 0);
    EXPECT_EQ(PluText::refusal(QString(), TextForm::Wrapped), 0);
}

// A character the scales cannot show is refused by name; Windows-1252 ones pass.
TEST(PluTextRules, ACharacterTheScalesCannotShowIsNamed)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Brânza ș"), QStringLiteral("Il carattere \"ș\" (U+0219) non può essere mostrato dalle bilance")},
        {QStringLiteral("Ωmega"), QStringLiteral("Il carattere \"Ω\" (U+03A9) non può essere mostrato dalle bilance")},
        {QStringLiteral("ok ") + QString::fromUcs4(U"\U0001F600"),
         QStringLiteral("Il carattere \"") + QString::fromUcs4(U"\U0001F600")
             + QStringLiteral("\" (U+1F600) non può essere mostrato dalle bilance")},
        {QStringLiteral("Caffè € 1,50 l’etto"), QString()},
        {QStringLiteral("a|b"), LoadResString(65526)},
    };
    for (const auto &[text, message] : cases)
        EXPECT_EQ(PluText::refusalText(text, TextForm::Rich), message) << text.toStdString();
}

TEST_F(PluFormTest, LeavingALineChecksItAndRefreshesTheDescription)
{
    product(5, 1);
    auto w = open(ScaleFamily::KL);
    QTextCursor(&w->textLine(0)).insertText(QStringLiteral("Prosciutto crudo di Parma stagionato\nriga due"));
    EXPECT_TRUE(w->CheckText(0));
    EXPECT_EQ(w->txtFields[Box::Description]->text(), QStringLiteral("Prosciutto crudo di Parma stag"));

    QTextCursor(&w->textLine(0)).insertText(QStringLiteral("|"));
    EXPECT_FALSE(w->CheckText(0));
    EXPECT_EQ(notifier.texts, QStringList{LoadResString(65526)});
    // Titled "Attenzione", with no icon.
    EXPECT_EQ(notifier.kinds, QList<Notifier::Kind>{Notifier::Kind::Plain});
    EXPECT_EQ(notifier.titles, QStringList{QStringLiteral("Attenzione")});
    QTextCursor(&w->textLine(1)).insertText(QStringLiteral("Ωmega"));
    EXPECT_FALSE(w->CheckText(1));
    EXPECT_EQ(notifier.texts.last(), QStringLiteral("Testo 2: il carattere \"Ω\" (U+03A9) non può essere mostrato dalle bilance"));
    EXPECT_EQ(w->txtFields[Box::Description]->text(), QStringLiteral("Prosciutto crudo di Parma stag"));
}

// The size arrows, "Senza Font" and the alignment work on the line last used.
TEST_F(PluFormTest, FontControlsWorkOnTheCurrentLine)
{
    product(5, 1);
    auto w = open(ScaleFamily::KL);
    w->show();
    QTextEdit *line = w->txtFieldsRTF[1];
    line->setFocus();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(line, &in);
    line->setPlainText(QStringLiteral("Salame"));
    QTextCursor all(line->document());
    all.select(QTextCursor::Document);
    QTextCharFormat eight;
    eight.setFontPointSize(8);
    all.mergeCharFormat(eight);
    line->setTextCursor(all);

    // At 8 points the down arrow changes nothing, yet marks the window changed.
    QTest::mouseClick(w->UpDwFont[0], Qt::LeftButton);
    EXPECT_EQ(w->txtFont->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->fNonPriceChanged);
    QTest::mouseClick(w->UpDwFont[1], Qt::LeftButton);
    EXPECT_EQ(w->txtFont->text(), QStringLiteral("2"));

    // "Senza Font": the whole line bold at 12 points, the arrows off.
    w->chkFont->click();
    QTextCursor first(line->document());
    first.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(first.charFormat().fontPointSize(), 12);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(w->UpDwFont[0]->isEnabled());
    EXPECT_FALSE(line->textCursor().hasSelection());

    // Left and centre alternate.
    QTest::mouseClick(w->cmdAlign, Qt::LeftButton);
    EXPECT_EQ(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTest::mouseClick(w->cmdAlign, Qt::LeftButton);
    EXPECT_EQ(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_TRUE(w->txtFieldsRTF[0]->toPlainText().isEmpty());
}

TEST_F(PluFormTest, TreeNodesAreKeyedByCodeAndMoveOnlyToAnotherProduct)
{
    product(5, 3);
    product(5, 7, QStringLiteral("fAttivo = 1"));
    product(5, 9, QStringLiteral("fAttivo = 2"));
    auto w = open(ScaleFamily::KL);
    w->SSTab1->setCurrentIndex(PluForm::kTabSummary);
    QTreeWidgetItem *department = w->TreeView1->topLevelItem(0)->child(0);
    ASSERT_EQ(department->childCount(), 3);
    EXPECT_EQ(tabKey(department->child(0)), QStringLiteral("/3"));
    EXPECT_EQ(tabKey(department->child(1)), QStringLiteral("/7"));
    EXPECT_EQ(tabKey(department->child(2)), QStringLiteral("/9"));
    EXPECT_EQ(w->TreeView1->currentItem(), department->child(0));
    EXPECT_EQ(department->child(1)->text(0), QStringLiteral("7 - Prodotto 7 €.7,50 : ") + LoadResString(334));
    EXPECT_EQ(department->child(2)->text(0), QStringLiteral("9 - Prodotto 9 €.9,50 : ") + LoadResString(333));

    w->TreeView1->setCurrentItem(department->child(2));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("9"));

    // A product added since the tree was built keeps every node on its product.
    product(5, 5);
    w->showStored(9);
    w->SSTab1->setCurrentIndex(PluForm::kTabSummary);
    w->TreeView1->setCurrentItem(department->child(1));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("7"));

    // Leaving the summary on the product on show keeps its edits.
    w->show();
    typeInto(w->txtFields[Box::Article], QStringLiteral("edit"));
    w->SSTab1->setCurrentIndex(PluForm::kTabSummary);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->txtFields[Box::Article]->text(), QStringLiteral("edit"));
    EXPECT_TRUE(w->changed());
}

TEST_F(PluFormTest, TransmitSendsTheStoredProductWithTheWindowsFamily)
{
    const std::vector<std::pair<ScaleFamily, int>> cases = {
        {ScaleFamily::KL, 0}, {ScaleFamily::VELDRA, 2}, {ScaleFamily::ZT, 3}};
    for (const auto &[family, code] : cases) {
        product(departmentOf(family), 11);
        auto w = open(family);
        w->fTreeDirty = false;
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        QTest::mouseClick(w->cmbSend, Qt::LeftButton);
        EXPECT_TRUE(w->fTreeDirty);
        // The window keeps its state.
        EXPECT_TRUE(w->isNew());
    }
    const std::vector<Sent> expected = {{5, 0, QStringLiteral("11")}, {6, 2, QStringLiteral("11")},
                                        {7, 3, QStringLiteral("11")}};
    EXPECT_EQ(sent, expected);
}

TEST_F(PluFormTest, PrintUsesTheWindowsOwnDepartment)
{
    auto w = open(ScaleFamily::VELDRA);
    shared().gCodReparto = 5;
    w->Stampa(0);
    w->Stampa(1);
    EXPECT_EQ(printed, (std::vector<std::pair<int, int>>{{6, 0}, {6, 1}}));
}

// The find window reads every product through the pages of the list.
TEST_F(PluFormTest, FindReadsEveryProductAndMovesTheEditor)
{
    run(QStringLiteral("WITH RECURSIVE n(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM n WHERE c < 450) "
                       "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu, EAN) "
                       "SELECT 5, c * 2, 0, 'P' || c, printf('%013d', c) FROM n"));
    auto w = open(ScaleFamily::KL);
    DataControl *control = w->cFindPar()->dataControl();
    ASSERT_NE(control, nullptr);
    QAbstractItemModel *model = control->records();
    ASSERT_EQ(model->rowCount(), 450);
    const int ean = DataControl::fieldColumn(*model, QStringLiteral("EAN"));
    ASSERT_GE(ean, 0);
    EXPECT_EQ(model->data(model->index(420, ean)).toString(), QStringLiteral("0000000000421"));
    EXPECT_EQ(model->data(model->index(3, ean)).toString(), QStringLiteral("0000000000004"));
    control->setCurrentRecord(420);
    EXPECT_EQ(w->txtFields[Box::Code]->text(), QStringLiteral("842"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("KL : 421/450"));
}

// Leaving a box checks it; Enter alone is a change.
TEST_F(PluFormTest, LeavingABoxChecksItAndEveryCharacterIsAChange)
{
    product(5, 1);
    auto w = open(ScaleFamily::KL);
    w->show();
    // A key that changes no value changes nothing; a character typed does.
    QTest::keyClick(w->txtFields[Box::Article], Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->changed());
    QTest::keyClick(w->txtFields[Box::Article], Qt::Key_B);
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->fNonPriceChanged);

    typeInto(w->txtFields[Box::Price], QStringLiteral("abc"));
    leave(w->txtFields[Box::Price]);
    EXPECT_EQ(notifier.texts, QStringList{LoadResString(387)});
    typeInto(w->txtFields[Box::Price], QStringLiteral("2"));
    leave(w->txtFields[Box::Price]);
    EXPECT_EQ(w->txtFields[Box::Price]->text(), QStringLiteral("2,00"));
    typeInto(w->txtFields[Box::WeightThreshold1], QStringLiteral("10000"));
    leave(w->txtFields[Box::WeightThreshold1]);
    EXPECT_EQ(w->txtFields[Box::WeightThreshold1]->text(), QStringLiteral("10.000"));
    EXPECT_EQ(notifier.texts.size(), 1);
}

// The description only shows the name, which is typed as Testo 1: typing
// into it neither changes it nor marks the product changed, in every family.
TEST_F(PluFormTest, TheDescriptionShowsTestoOneAndTakesNoTyping)
{
    for (const ScaleFamily family : {ScaleFamily::KL, ScaleFamily::VELDRA, ScaleFamily::ZT}) {
        product(departmentOf(family), 1);
        auto w = open(family);
        w->show();
        QLineEdit *description = w->txtFields[Box::Description];
        EXPECT_TRUE(description->isReadOnly());
        EXPECT_TRUE(description->toolTip().contains(QStringLiteral("Testo 1"))) << description->toolTip().toStdString();
        const QString shown = description->text();
        description->setFocus();
        QTest::keyClicks(description, QStringLiteral("Nome perso"));
        EXPECT_EQ(description->text(), shown);
        EXPECT_FALSE(w->changed()) << int(family);

        // A new product takes its name from Testo 1.
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        QTest::keyClicks(description, QStringLiteral("Nome perso"));
        QTextCursor(&w->textLine(0)).insertText(QStringLiteral("Lonza"));
        typeInto(w->txtFields[Box::Price], QStringLiteral("3"));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        const QString stored = column(QStringLiteral("DesPlu"), departmentOf(family), 2).toString();
        EXPECT_TRUE(stored.contains(QStringLiteral("Lonza"))) << int(family) << " " << stored.toStdString();
        EXPECT_FALSE(stored.contains(QStringLiteral("perso")));
    }
}

// Applica checks every text line, also when reached by its key with the
// cursor still in the line: a character the scales cannot show is refused
// naming the line, and nothing is stored, in every family.
TEST_F(PluFormTest, ApplyRefusesALineTheScalesCannotShow)
{
    const struct
    {
        ScaleFamily family;
        int line;
        const char *text;
        const char *message;
    } cases[] = {
        {ScaleFamily::KL, 0, "Pékség Győr", "Testo 1: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
        {ScaleFamily::VELDRA, 2, "Brânza ș", "Testo 3: il carattere \"ș\" (U+0219) non può essere mostrato dalle bilance"},
        {ScaleFamily::ZT, 1, "Offerta 漢", "Testo 2: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.family));
        product(departmentOf(c.family), 1);
        auto w = open(c.family);
        w->show();
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        typeInto(w->txtFields[Box::Price], QStringLiteral("3"));
        QTextCursor(&w->textLine(c.line)).insertText(QString::fromUtf8(c.text));
        notifier.texts.clear();
        const int before = rows();
        w->SaveRecord();
        EXPECT_EQ(notifier.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(rows(), before);
        EXPECT_TRUE(w->isNew());
    }
}

// The VELDRA percent discount: two decimals, 0 to 100, refused silently.
TEST_F(PluFormTest, VeldraPercentDiscountIsCheckedSilently)
{
    product(6, 1, QStringLiteral("TipoPromo = 2, Totale1 = 1250"));
    auto w = open(ScaleFamily::VELDRA);
    w->show();
    QLineEdit *percent = w->txtFields[Box::DiscountPercent];
    EXPECT_EQ(percent->text(), QStringLiteral("12,50"));
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("12"), QStringLiteral("12,00")},   {QStringLiteral("100"), QStringLiteral("100,00")},
        {QStringLiteral("150"), QStringLiteral("150")},    {QStringLiteral("100,01"), QStringLiteral("100,01")},
        {QString(), QString()},
    };
    for (const auto &[typed, shown] : cases) {
        typeInto(percent, typed);
        leave(percent);
        EXPECT_EQ(percent->text(), shown) << typed.toStdString();
    }
    EXPECT_EQ(notifier.texts, QStringList());
}

TEST_F(PluFormTest, ADepartmentRemovedMeanwhileOpensNoWindow)
{
    try {
        PluForm w(ScaleFamily::KL, 42, {});
        ADD_FAILURE() << "opened";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), LoadResString(4742).arg(42));
    }
}

TEST_F(PluFormTest, ZtHidesPromotionAndPrintPages)
{
    auto w = open(ScaleFamily::ZT);
    EXPECT_EQ(w->windowTitle(), LoadResString(4700));
    EXPECT_FALSE(w->SSTab1->isTabVisible(2));
    EXPECT_FALSE(w->SSTab1->isTabVisible(3));
    EXPECT_TRUE(w->SSTab1->isTabVisible(4));
    EXPECT_EQ(w->SSTab1->tabText(3), LoadResString(304));
    EXPECT_EQ(w->lbltxtFields[Box::Code]->text(), QStringLiteral("Codice:"));
    EXPECT_EQ(w->cFindPar()->Count(), 17);
    EXPECT_FALSE(w->opnAttivo[Option::PromoDiscount]->isEnabled());
}

// The VELDRA EAN is built from the article and the chosen label format.
TEST_F(PluFormTest, VeldraBuildsTheEanFromArticleAndFormat)
{
    run(QStringLiteral("INSERT INTO BarCode (CodBarCode, DesBarCode, TipoBarCode, ValBarCode) VALUES "
                       "(1, 'Peso', 0, '2AAAAAPPPPPPC'), (2, 'Corto', 3, '2AAAAAWC')"));
    product(6, 1);
    auto w = open(ScaleFamily::VELDRA);
    w->show();
    w->opnAttivo[Option::BarCodeYes]->click();
    typeInto(w->txtFields[Box::ArticleEan], QStringLiteral("123"));
    leave(w->txtFields[Box::ArticleEan]);
    EXPECT_EQ(w->txtFields[Box::Ean]->text(), QStringLiteral("2001230000000"));
    w->setListValue(List::BarCode, QStringLiteral("2"));
    EXPECT_EQ(w->txtFields[Box::Ean]->text(), QStringLiteral("20012300"));
    w->opnAttivo[Option::BarCodeNo]->click();
    EXPECT_EQ(w->txtFields[Box::Ean]->text(), QStringLiteral("1230000000000"));
}

} // namespace

} // namespace ulvo::products::test
