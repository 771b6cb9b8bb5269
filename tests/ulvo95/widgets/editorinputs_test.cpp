// What a user types into the table editors and the scales or the database
// cannot take as meant: one table of cases over the editors built on the
// archive-form template (the T422 and product windows have their own
// tables, beside their other tests). Each case types one such value into a new row,
// presses Applica and expects one message naming the field and what it
// takes (the range, the legend or the character), and nothing stored.
#include "tests/ulvo95/widgets/archivefixture.h"
#include "ulvo95/departments/frmreparto.h"
#include "ulvo95/labels/frmbarcodeetichetta.h"
#include "ulvo95/labels/frmbarcodescontrino.h"
#include "ulvo95/labels/frmetichetta.h"
#include "ulvo95/labels/frmmesetichetta.h"
#include "ulvo95/labels/frmscontrino.h"
#include "ulvo95/tables/tableeditors.h"
#include "ulvo95/traceability/carcasskinds.h"
#include "ulvo95/traceability/frmcarcassamsg.h"
#include "ulvo95/traceability/frmcarcassaonline.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace ulvo;

namespace {

using Opener = std::function<std::unique_ptr<ArchiveForm>(Database &, const reports::ReportContext &)>;

struct InputCase
{
    const char *name;
    Opener open;
    // Types the value into the window, after Nuovo where the editor has one.
    std::function<void(ArchiveForm &)> enter;
    const char *message;  // what the user reads, written out
    const char *rows;     // the rows that must stay as they were
};

void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << c.name;
}

template <class Form>
Opener make()
{
    return [](Database &db, const reports::ReportContext &context) { return std::make_unique<Form>(db, context); };
}

Opener carcass(CarcassTextKind kind)
{
    return [kind](Database &db, const reports::ReportContext &context) {
        return std::make_unique<traceability::frmCarcassaMsg>(traceability::carcassKind(kind), db, context);
    };
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// A new row with code and value (box 1).
std::function<void(ArchiveForm &)> codeAndValue(const char *code, const char *value)
{
    return [code, value](ArchiveForm &w) {
        w.cmdAdd->click();
        typeInto(w.txtFields[0], QString::fromLatin1(code));
        typeInto(w.txtFields[1], QString::fromUtf8(value));
    };
}

// A new row with code and a text (box 1) the keyboard cannot type here.
std::function<void(ArchiveForm &)> codeAndText(const char *code, const char *text)
{
    return [code, text](ArchiveForm &w) {
        w.cmdAdd->click();
        typeInto(w.txtFields[0], QString::fromLatin1(code));
        w.txtFields[1]->setText(QString::fromUtf8(text));
        w.MarkChanged();
    };
}

// A new barcode format: code, description and the whole mask.
std::function<void(ArchiveForm &)> barcode(const char *code, const char *mask)
{
    return [code, mask](ArchiveForm &form) {
        auto &w = static_cast<labels::BarCodeForm &>(form);
        if (w.cmdAdd)
            w.cmdAdd->click();
        typeInto(w.txtFields[0], QString::fromLatin1(code));
        typeInto(w.txtFields[1], QStringLiteral("Prova"));
        w.mskFields->selectAll();
        QTest::keyClick(w.mskFields, Qt::Key_Delete);
        w.mskFields->home(false);
        QTest::keyClicks(w.mskFields, QString::fromLatin1(mask));
        w.MarkChanged();
    };
}

// A new label format at the orientation option (0, 1, 2) with code, and one
// position box (2 to 5) typed.
std::function<void(ArchiveForm &)> labelFormat(int option, const char *code, std::size_t box, const char *text)
{
    return [=](ArchiveForm &form) {
        auto &w = static_cast<labels::frmEtichetta &>(form);
        w.opnFields[std::size_t(option)]->click();
        w.cmdAdd->click();
        typeInto(w.txtFields[0], QString::fromLatin1(code));
        typeInto(w.txtFields[1], QStringLiteral("Prova"));
        w.lstVariabili->item(0)->setCheckState(Qt::Checked);
        typeInto(w.txtFields[box], QString::fromLatin1(text));
    };
}

const InputCase kCases[] = {
    {"VatAboveAHundred", make<tables::frmIva>(), codeAndValue("1", "150"),
     "Valore in % (nn.dd): il valore \"150\" non è valido, deve essere un numero da 0 a 100",
     "SELECT COUNT(*) FROM Iva"},
    {"VatBelowZero", make<tables::frmIva>(), codeAndValue("1", "-5"),
     "Valore in % (nn.dd): il valore \"-5\" non è valido, deve essere un numero da 0 a 100",
     "SELECT COUNT(*) FROM Iva"},
    {"LabelBarcodeLetterOutsideTheLegend", make<labels::frmBarCodeEtichetta>(), barcode("3", "2NNNNNPPPPPPZ"),
     "Maschera del BarCode: il carattere \"Z\" non è tra i valori assegnabili "
     "(0-9, A, C, D, F, I, N, P, S, T, V, W, X, Y)",
     "SELECT COUNT(*) FROM BarCode"},
    // The article and the number of articles are label data only.
    {"ReceiptBarcodeWithAnArticle", make<labels::frmBarCodeScontrino>(), barcode("0", "2AAAAAPPPPPPC"),
     "Maschera del BarCode: il carattere \"A\" non è tra i valori assegnabili "
     "(0-9, C, D, F, N, P, S, T, V, W, X, Y)",
     "SELECT COUNT(*) FROM BarCode"},
    {"ReceiptHeaderLatinExtended",
     make<labels::frmScontrino>(),
     [](ArchiveForm &form) {
         auto &w = static_cast<labels::frmScontrino &>(form);
         w.boxes[0]->setPlainText(QStringLiteral("Gastronomia Győr"));
         w.MarkChanged();
     },
     "Cliche: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance",
     "SELECT COUNT(*) FROM Scontrino"},
    {"ReceiptTrailerHan",
     make<labels::frmScontrino>(),
     [](ArchiveForm &form) {
         auto &w = static_cast<labels::frmScontrino &>(form);
         w.boxes[1]->setPlainText(QStringLiteral("Grazie 漢"));
         w.MarkChanged();
     },
     "Testo di coda: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance",
     "SELECT COUNT(*) FROM Scontrino"},
    {"LabelMessageHan",
     make<labels::frmMesEtichetta>(),
     [](ArchiveForm &form) {
         auto &w = static_cast<labels::frmMesEtichetta &>(form);
         w.cmdAdd->click();
         w.txtFieldsRTF0->setPlainText(QStringLiteral("Offerta 漢"));
         w.MarkChanged();
     },
     "Messaggi per etichetta: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance",
     "SELECT COUNT(*) FROM MesEtichetta"},
    {"CarcassSexLatinExtended",
     carcass(CarcassTextKind::Sex),
     [](ArchiveForm &form) {
         auto &w = static_cast<traceability::frmCarcassaMsg &>(form);
         w.cmdAdd->click();
         w.txtDescrizione->setPlainText(QStringLiteral("Bovino adulto ő"));
     },
     "Descrizione: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance",
     "SELECT COUNT(*) FROM CarcassaMsg"},
    // A department's name reaches the scales with its machine departments.
    {"DepartmentNameLatinExtended", make<departments::frmReparto>(), codeAndText("9", "Pékség Győr"),
     "Nome: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance", "SELECT COUNT(*) FROM Reparto"},
    {"PresetCarcassNumberLatinExtended",
     make<traceability::frmCarcassaOnLine>(),
     [](ArchiveForm &form) {
         auto &w = static_cast<traceability::frmCarcassaOnLine &>(form);
         w.cmdAdd->click();
         w.txtFields[1]->setText(QStringLiteral("HU Győr 7"));
         w.MarkChanged();
     },
     "Num. Carcassa: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance",
     "SELECT COUNT(*) FROM CarcassaOnLine"},
    {"PresetCarcassLineHan",
     make<traceability::frmCarcassaOnLine>(),
     [](ArchiveForm &form) {
         auto &w = static_cast<traceability::frmCarcassaOnLine &>(form);
         w.cmdAdd->click();
         typeInto(w.txtFields[1], QStringLiteral("IT 7"));
         w.txtLines[2]->setText(QStringLiteral("Origine 漢"));
         w.MarkChanged();
     },
     "Testo 3: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance",
     "SELECT COUNT(*) FROM CarcassaOnLine"},
    {"LabelPositionOfLetters", make<labels::frmEtichetta>(), labelFormat(0, "10", 2, "abc"),
     "Posizione X1 mm: il valore \"abc\" non è valido, deve essere un numero da 0 a 999",
     "SELECT COUNT(*) FROM Etichetta"},
    {"LabelHeightWithALetter", make<labels::frmEtichetta>(), labelFormat(0, "10", 5, "1o"),
     "Altezza mm: il valore \"1o\" non è valido, deve essere un numero da 0 a 999",
     "SELECT COUNT(*) FROM Etichetta"},
    // The code box says which codes the orientation takes.
    {"QuarterTurnLabelOutsideItsBlock", make<labels::frmEtichetta>(), labelFormat(1, "25", 2, "5"),
     "Il codice Etichetta non rispetta i vincoli previsti: deve essere un numero da 30 a 39",
     "SELECT COUNT(*) FROM Etichetta"},
};

class EditorInputsTest : public test::EditorTest, public ::testing::WithParamInterface<InputCase>
{
};

TEST_P(EditorInputsTest, IsRefusedNamingTheFieldAndNothingIsStored)
{
    const InputCase &c = GetParam();
    const QVariant before = value(QString::fromLatin1(c.rows));
    std::unique_ptr<ArchiveForm> w = c.open(db(), context());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setNotifier(&notifier);
    c.enter(*w);
    ASSERT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    w->cmdUpdate->click();
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(value(QString::fromLatin1(c.rows)), before);
    // The refused input stays for the user to mend.
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorInputsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InputCase> &p) { return std::string(p.param.name); });

} // namespace
