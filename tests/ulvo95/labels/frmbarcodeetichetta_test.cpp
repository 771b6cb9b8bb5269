// The label barcode editor: codes 1 to 9, the checks of a save in their
// order, the mask box, Elimina on 2 to 9 only, the summary tree, the list
// printed, and Trasmetti sending the stored formats.
#include "tests/ulvo95/labels/barcodefixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/labels/frmbarcodeetichetta.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace ulvo;
using namespace ulvo::labels;

namespace {

// Drives the label barcode editor through clicks and keystrokes, then compares its widgets, the
// messages the notifier collected and the rows read back by SQL. Rows are usually stored before
// open(), and the test then edits, saves, deletes, prints or sends. Row 0 shares the table with
// the label formats but is not listed by the editor, so with that row present a count of the table
// is one higher than the editor's own count. Expected messages are given by number and turned into
// their wording by text().
class EtichettaTest : public labels::test::BarCodeTest
{
protected:
    std::unique_ptr<frmBarCodeEtichetta> open() { return openEditor<frmBarCodeEtichetta>(); }
    // Stores six rows, of which the editor lists five, because code 0 belongs to the receipt. The
    // codes have gaps (1, 2, 4, 6, 7), so a position does not give the code: position 2 holds code
    // 4 and position 3 holds code 6. Types 0 to 3 all occur, with masks of 13, 12 and 8
    // characters. Tests below rely on these positions and on the total of six.
    void fiveFormats()
    {
        formats(QStringLiteral("(0, 'Scontrino', 1, '2AAAAAPPPPPPC', 0), (1, 'Peso', 0, '2AAAAAWWWWWWC', 0), "
                               "(2, 'Importo', 0, '2AAAAAPPPPPPC', 0), (4, 'Corto', 3, '2AAAPPPC', 0), "
                               "(6, 'UPC', 2, '2AAAAAPPPPPC', 0), (7, 'Pezzi', 1, '2AAAAIIPPPPPC', 0)"));
    }
};

TEST_F(EtichettaTest, OpensOnTheLabelFormatsWithTheirTypeAndMask)
{
    fiveFormats();
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Barcode etichetta"));
    EXPECT_EQ(w->Data1->text(), QStringLiteral("BarCode : 1/5"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->cmbFields->currentText(), QStringLiteral("EAN13"));
    EXPECT_EQ(w->maskValue(), QStringLiteral("2AAAAAWWWWWWC"));
    // Positions count from zero while the caption counts from one, so moveTo(2) reads as 3/5 and
    // shows code 4.
    w->moveTo(2);
    EXPECT_EQ(w->Data1->text(), QStringLiteral("BarCode : 3/5"));
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Corto"));
    EXPECT_EQ(w->cmbFields->currentText(), QStringLiteral("EAN8"));
    EXPECT_EQ(w->maskValue(), QStringLiteral("2AAAPPPC"));
    // emptyPositions clears the mask box to count its underscores, so it has to come after the
    // last check of the loaded mask.
    EXPECT_EQ(emptyPositions(*w), 8);
    // The legend names every mask character, "A" and "I" included.
    ASSERT_EQ(w->Label2.size(), 14u);
    EXPECT_EQ(w->Label2[1]->text(), QStringLiteral("A=Articolo"));
    EXPECT_EQ(w->Label2[5]->text(), QStringLiteral("I=Num. articoli"));
    EXPECT_EQ(w->frmValues->title(), QStringLiteral("Valori assegnabili"));
}

// With no row stored the editor still shows a usable form: code 1, the first type and a blank mask
// of 13 positions. The caption stays at 0/0 until the save inserts the row, after which it reads
// 1/1.
TEST_F(EtichettaTest, AnEmptyTableShowsFormatOneAndItsFirstSaveAddsIt)
{
    auto w = open();
    EXPECT_EQ(w->Data1->text(), QStringLiteral("BarCode : 0/0"));
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtFields[1]->text(), QString());
    EXPECT_EQ(w->cmbFields->currentText(), QStringLiteral("EAN13"));
    EXPECT_EQ(w->maskValue(), QString());
    // Counting the positions wipes the box. Nothing is lost here, since the mask was already empty
    // and is typed further down.
    EXPECT_EQ(emptyPositions(*w), 13);
    EXPECT_EQ(w->NewCodice(), 1);

    type(w->txtFields[1], QStringLiteral("Peso variabile"));
    typeMask(*w, QStringLiteral("2aaaaawwwwwwc"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    QSqlQuery q = db().execSql(QStringLiteral(
        "SELECT CodBarCode, DesBarCode, TipoBarCode, ValBarCode, TipoStampa, fEdit FROM BarCode"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Peso variabile"));
    // The type is stored as its index in the list, so EAN13, the first entry, is 0.
    EXPECT_EQ(q.value(2).toInt(), 0);
    // Letters typed in lower case are stored in upper case.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2AAAAAWWWWWWC"));
    EXPECT_EQ(q.value(4).toInt(), 0);
    // The save sets fEdit to 1 along with the user's own fields.
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(w->Data1->text(), QStringLiteral("BarCode : 1/1"));
}

// One attempt to save a new format. The fields hold what the user enters, and the code is text so
// that an empty or non-numeric entry can be tried as well.
struct CheckCase
{
    const char *name;
    const char *code;
    // Index in the type list: 0 is EAN13, 2 is UPC12 and 3 is EAN8.
    int type;
    const char *mask;
    const char *description;
    int message;  // 0: saved
};

class EtichettaCheckTest : public EtichettaTest, public ::testing::WithParamInterface<CheckCase>
{
};

// Code, then mask, then description: the first failing check is the one shown.
TEST_P(EtichettaCheckTest, ChecksInTheirOrder)
{
    const CheckCase &c = GetParam();
    auto w = open();
    // Nuovo puts the form in the state for a new row. A refused save must leave it there, which
    // isNew() confirms at the end.
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    type(w->txtFields[0], QString::fromLatin1(c.code));
    type(w->txtFields[1], QString::fromLatin1(c.description));
    // The type is chosen before the mask is typed because it sets how many positions the box
    // offers, 8 for type 3 against 13 for type 0.
    choose(*w, c.type);
    typeMask(*w, QString::fromLatin1(c.mask));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // The table starts empty, so the count is 1 after an accepted save and 0 after a refused one.
    const int stored = value(QStringLiteral("SELECT COUNT(*) FROM BarCode")).toInt();
    if (c.message == 0) {
        EXPECT_EQ(seen(), QStringList());
        EXPECT_EQ(stored, 1);
        return;
    }
    // Exactly one message is required: a save stops at its first failing check and does not report
    // the later ones too.
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, text(c.message));
    EXPECT_EQ(notifier.seen[0].title, QStringLiteral("Attenzione"));
    EXPECT_EQ(stored, 0);
    // Nothing typed is lost.
    EXPECT_EQ(w->txtFields[1]->text(), QString::fromLatin1(c.description));
    EXPECT_TRUE(w->isNew());
}

// Two cases break several rules at once to fix the order. CodeZero has a bad code, a short mask
// and a barred description and must give 277; MaskBeforeDescription has a valid code with the
// other two errors and must give 278. DescriptionWithBar has just the last error and gives 65526.
// The accepted codes run from 1 to 9, tried just outside at 0 and 10 and at the upper end with 9.
// Ean13MaskOnUpc12 types 13 characters under type 2 and expects a stored row without a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, EtichettaCheckTest,
    ::testing::Values(CheckCase{"Saved", "3", 0, "2AAAAAPPPPPPC", "Importo", 0},
                      CheckCase{"Ean8Saved", "9", 3, "2AAAPPPC", "Corto", 0},
                      CheckCase{"CodeZero", "0", 0, "2AAA", "a|b", 277},
                      CheckCase{"CodeTen", "10", 0, "2AAAAAPPPPPPC", "Importo", 277},
                      CheckCase{"CodeNotANumber", "x", 0, "2AAAAAPPPPPPC", "Importo", 277},
                      CheckCase{"CodeEmpty", "", 0, "2AAAAAPPPPPPC", "Importo", 277},
                      CheckCase{"MaskBeforeDescription", "3", 0, "2AAA", "a|b", 278},
                      CheckCase{"MaskEmpty", "3", 0, "", "Importo", 278},
                      CheckCase{"Ean13MaskOnUpc12", "3", 2, "2AAAAAPPPPPPC", "Importo", 0},
                      CheckCase{"Ean8NeedsEight", "3", 3, "2AAAPPP", "Corto", 278},
                      CheckCase{"DescriptionWithBar", "3", 0, "2AAAAAPPPPPPC", "a|b", 65526}),
    [](const ::testing::TestParamInfo<CheckCase> &p) { return std::string(p.param.name); });

// Changing the type of a stored format resizes the mask box at once, but the row keeps its old
// type until a save passes. Seven characters are refused with 278 and the stored type is still 0;
// with eight, type and mask are written together.
TEST_F(EtichettaTest, Ean13ToEan8GivesEightPositionsAndTheSaveNeedsEight)
{
    formats(QStringLiteral("(1, 'Peso', 0, '2AAAAAWWWWWWC', 0)"));
    auto w = open();
    EXPECT_EQ(emptyPositions(*w), 13);
    choose(*w, 3);
    // Choosing another type counts as an edit by itself, before the mask is touched.
    EXPECT_TRUE(w->changed());
    EXPECT_EQ(emptyPositions(*w), 8);
    typeMask(*w, QStringLiteral("2AAAPPP"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{text(278)});
    EXPECT_EQ(value(QStringLiteral("SELECT TipoBarCode FROM BarCode WHERE CodBarCode = 1")).toInt(), 0);
    // A ninth character has no place.
    typeMask(*w, QStringLiteral("2AAAPPPCX"));
    EXPECT_EQ(w->maskValue(), QStringLiteral("2AAAPPPC"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // The notifier keeps earlier messages, so the same one-entry list as before means that the
    // second save raised nothing.
    EXPECT_EQ(seen(), QStringList{text(278)});
    EXPECT_EQ(value(QStringLiteral("SELECT TipoBarCode || ' ' || ValBarCode FROM BarCode WHERE CodBarCode = 1"))
                  .toString(),
              QStringLiteral("3 2AAAPPPC"));
}

// The scale's record refuses "|", and no position stands for a blank: a
// position takes a digit or a letter only.
TEST_F(EtichettaTest, MaskPositionsTakeOnlyDigitsAndLetters)
{
    auto w = open();
    // A refused character does not use up a position. Of these eight keys the box keeps 2, A and
    // b, and the 9 typed later lands in the fourth position, giving 2Ab9. The b stays lower case
    // here because capitals are applied on saving, not on typing.
    typeMask(*w, QStringLiteral("2 |-*A,b"));
    // A letter outside ASCII, as an input method would give it.
    w->mskFields->insert(QStringLiteral("\u00e9"));
    QTest::keyClicks(w->mskFields, QStringLiteral("9"));
    EXPECT_EQ(w->maskValue(), QStringLiteral("2Ab9"));
    // The box draws a dot between positions and an underscore for an empty one. maskValue()
    // returns the characters without either.
    EXPECT_TRUE(w->mskFields->displayText().startsWith(QStringLiteral("2.A.b.9._"))) << w->mskFields->displayText().toStdString();
}

// Loading does not check the length, so a five-character mask is shown as stored and the other
// positions stay empty. The save does check it, even when the user changed just the description,
// and the refusal keeps the new description out of the table too.
TEST_F(EtichettaTest, AStoredShortMaskFillsTheFirstPositionsAndMustBeCompleted)
{
    formats(QStringLiteral("(1, 'Vecchio', 0, '2AAAA', 0)"));
    auto w = open();
    EXPECT_EQ(w->maskValue(), QStringLiteral("2AAAA"));
    EXPECT_TRUE(w->mskFields->displayText().startsWith(QStringLiteral("2.A.A.A.A._")));
    type(w->txtFields[1], QStringLiteral("Nuovo nome"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{text(278)});
    EXPECT_EQ(value(QStringLiteral("SELECT DesBarCode FROM BarCode WHERE CodBarCode = 1")).toString(),
              QStringLiteral("Vecchio"));
}

// The proposed code is the largest one plus one, with no upper limit applied at that point. The
// limit of 9 is enforced by the save, so 10 is shown and then refused with 277, and the table
// keeps its ten rows.
TEST_F(EtichettaTest, WithNineFormatsNuovoProposesTenAndApplicaRefusesIt)
{
    formats(QStringLiteral("(0, 'Scontrino', 1, '0', 0), (1, 'a', 0, '0', 0), (2, 'b', 0, '0', 0), "
                           "(3, 'c', 0, '0', 0), (4, 'd', 0, '0', 0), (5, 'e', 0, '0', 0), (6, 'f', 0, '0', 0), "
                           "(7, 'g', 0, '0', 0), (8, 'h', 0, '0', 0), (9, 'i', 0, '0', 0)"));
    auto w = open();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(w->cmbFields->currentText(), QStringLiteral("EAN13"));
    EXPECT_EQ(w->maskValue(), QString());
    type(w->txtFields[1], QStringLiteral("Decimo"));
    typeMask(*w, QStringLiteral("2AAAAAPPPPPPC"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{text(277)});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BarCode")).toInt(), 10);
}

TEST_F(EtichettaTest, NuovoTakesTheLargestCodeOfTheWholeTableAndDuplicatesAreRefused)
{
    // Only the receipt's row: the first label format is 1. Freed codes are
    // not proposed again.
    formats(QStringLiteral("(0, 'Scontrino', 1, '0', 0)"));
    auto w = open();
    EXPECT_EQ(w->NewCodice(), 1);
    // This row is added behind the open editor. NewCodice() returns 6 afterwards, so it reads the
    // table at the time of the call instead of the list loaded on opening. Codes 1 to 4 are free
    // and are passed over.
    formats(QStringLiteral("(5, 'e', 0, '0', 0)"));
    EXPECT_EQ(w->NewCodice(), 6);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    type(w->txtFields[0], QStringLiteral("5"));
    // A full mask is typed so that the length check cannot be the reason for the refusal. The
    // message must be the one for a code already taken.
    typeMask(*w, QStringLiteral("2AAAAAPPPPPPC"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{text(65521)});
    EXPECT_EQ(value(QStringLiteral("SELECT ValBarCode FROM BarCode WHERE CodBarCode = 5")).toString(),
              QStringLiteral("0"));
}

// The code can be changed in its box, but a save of an existing row ignores it: the row is found
// by its stored code 2, the new description goes there, and no row 8 appears. The box then shows 2
// again.
TEST_F(EtichettaTest, SavingAnExistingFormatKeepsItsCode)
{
    fiveFormats();
    auto w = open();
    w->moveTo(1);
    type(w->txtFields[0], QStringLiteral("8"));
    type(w->txtFields[1], QStringLiteral("Importo fisso"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(value(QStringLiteral("SELECT DesBarCode FROM BarCode WHERE CodBarCode = 2")).toString(),
              QStringLiteral("Importo fisso"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BarCode WHERE CodBarCode = 8")).toInt(), 0);
    EXPECT_EQ(w->txtFields[0]->text(), QStringLiteral("2"));
}

// One click on Elimina over the rows of fiveFormats, with the answer the user would give.
struct DeleteCase
{
    const char *name;
    // Position in the editor, from zero: 0 is code 1 and 1 is code 2.
    int row;
    bool usedByProduct;
    Notifier::Answer answer;
    // Whether the confirmation must appear at all. A format that may not be deleted is refused
    // without a question.
    bool asked;
    int message;  // 0: none
    // Rows left in the whole table, the receipt's row included.
    int rowsLeft;
};

class EtichettaDeleteTest : public EtichettaTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// Two refusals come at different moments. Format 1 is turned down before the question with 277,
// while a format used by a product is turned down after the user has said yes, with 276. A
// deletion that is allowed shows no message.
TEST_P(EtichettaDeleteTest, EliminaDeletesFormatsTwoToNine)
{
    const DeleteCase &c = GetParam();
    fiveFormats();
    if (c.usedByProduct)
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, fBarcode, CodBarCode) VALUES (0, 1, 1, 2)"));
    auto w = open();
    w->moveTo(c.row);
    // The answer is queued before the click because the question is asked while the click is being
    // handled. When no question is expected it stays unused.
    notifier.answers.push_back(c.answer);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(notifier.asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(notifier.asked[0].text, text(275));
        EXPECT_EQ(notifier.asked[0].title, QStringLiteral("Attenzione"));
    }
    if (c.message == 0) {
        EXPECT_EQ(seen(), QStringList());
    } else {
        ASSERT_EQ(notifier.seen.size(), 1u);
        EXPECT_EQ(notifier.seen[0].text, text(c.message));
        // The integrity refusal carries no title of its own.
        EXPECT_EQ(notifier.seen[0].title, c.message == 276 ? QString() : QStringLiteral("Attenzione"));
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BarCode")).toInt(), c.rowsLeft);
    // The editor must show one row fewer than the table, as it leaves out code 0.
    EXPECT_EQ(w->count(), c.rowsLeft - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EtichettaDeleteTest,
    ::testing::Values(DeleteCase{"FormatTwo", 1, false, Notifier::Answer::Yes, true, 0, 5},
                      DeleteCase{"AnsweredNo", 1, false, Notifier::Answer::No, true, 0, 6},
                      DeleteCase{"FormatOneStays", 0, false, Notifier::Answer::Yes, false, 277, 6},
                      DeleteCase{"UsedByAProduct", 1, true, Notifier::Answer::Yes, true, 276, 6}),
    [](const ::testing::TestParamInfo<DeleteCase> &p) { return std::string(p.param.name); });

// The blank form shows code 1, and the click gets the same 277 as a stored format 1, without a
// question.
TEST_F(EtichettaTest, EliminaOnAnEmptyTableDeletesNothing)
{
    auto w = open();
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList{text(277)});
    EXPECT_TRUE(notifier.asked.empty());
}

// Coming back from the summary tab reloads the form just when another row was picked in the tree.
// With the same row still current the unsaved text survives; with a different one it is dropped
// and the form is unchanged again.
TEST_F(EtichettaTest, BackOnTheFirstTabTheInputStaysWhenItsRowIsChosen)
{
    shared().gDesNegozio = QStringLiteral("Negozio");
    fiveFormats();
    auto w = open();
    w->moveTo(1);
    type(w->txtFields[1], QStringLiteral("Non salvato"));
    w->SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(w->frmCommand->isVisibleTo(w.get()));
    QTreeWidgetItem *group = w->TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), QStringLiteral("BarCode"));
    // Five leaves for six stored rows: the receipt's row is absent from the tree as well. Leaves
    // follow the editor's positions, so child 1 is code 2 and child 3 is code 6.
    ASSERT_EQ(group->childCount(), 5);
    EXPECT_EQ(group->child(1)->text(0), QStringLiteral("2 - Importo"));
    EXPECT_EQ(w->TreeView1->currentItem(), group->child(1));

    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("Non salvato"));
    EXPECT_TRUE(w->changed());

    w->SSTab1->setCurrentIndex(1);
    // The leaf is looked up again instead of through group, so the test does not depend on the
    // tree keeping its items between two visits to the tab.
    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(0)->child(0)->child(3));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->position(), 3);
    EXPECT_EQ(w->txtFields[1]->text(), QStringLiteral("UPC"));
    EXPECT_EQ(w->cmbFields->currentText(), QStringLiteral("UPC12"));
    EXPECT_FALSE(w->changed());
}

TEST_F(EtichettaTest, PrintsTheStoredFormats)
{
    fiveFormats();
    auto w = open();
    EXPECT_TRUE(w->canPrint());
    w->Stampa(1);
    const QString pdf = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Tabella Codici Barcode alla data"))) << pdf.toStdString();
    // Scontrino is the description of row 0, so the printed list covers the receipt's format too,
    // although the editor does not list it.
    for (const char *shown : {"2AAAAIIPPPPPC", "Pezzi", "2AAAPPPC", "Scontrino"})
        EXPECT_TRUE(pdf.contains(QLatin1String(shown))) << shown << "\n" << pdf.toStdString();
}

// Sending reads the table, not the form. The nines typed here are left unsaved: both command files
// must match those expected for the stored rows, one job is logged for each scale family, and
// afterwards the nines are still in the box while the table keeps its mask.
TEST_F(EtichettaTest, TrasmettiSendsTheStoredFormatsNotTheInput)
{
    // The network must be written before sending, since it provides the KL and VELDRA scales that
    // the two files are for.
    withScales();
    fiveFormats();
    auto w = open();
    typeMask(*w, QStringLiteral("9999999999999"));
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_EQ(seen(), QStringList());
    EXPECT_EQ(command(QStringLiteral("Command.043")), rq740ol::test::ExpectedFile(QStringLiteral("five_kl.txt")));
    EXPECT_EQ(command(QStringLiteral("CommandVEL.043")), rq740ol::test::ExpectedFile(QStringLiteral("five_veldra.txt")));
    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. BARCODE KL"), QStringLiteral("AGG. BARCODE SERIE R")}));
    EXPECT_EQ(w->maskValue(), QStringLiteral("9999999999999"));
    EXPECT_EQ(value(QStringLiteral("SELECT ValBarCode FROM BarCode WHERE CodBarCode = 1")).toString(),
              QStringLiteral("2AAAAAWWWWWWC"));
}

} // namespace
