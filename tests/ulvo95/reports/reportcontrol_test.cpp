/*
 * Tests a report control from its inputs to its output: definitions are written into a report
 * folder, rows into a test database, and the text of the printed PDF is searched for what should
 * stand there. The fixture owns the database, printer, control and list of error messages, and its
 * print helper sets the currency, resolves the file name and runs the control, so formulas and
 * selections must be set before it. Tests of failures and previews call the control's action
 * directly, since they look at messages, windows and cursors instead of PDF text. File names by
 * currency are also tested alone, as plain strings.
 */
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/reporterror.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/reportwindows/reportpreview.h"

#include "reportfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace ulvo::reports {
namespace {

// A definition whose title names the file, so a test sees which file printed.
QByteArray titled(const QByteArray &title)
{
    // The literal word comes first in the title and the formula value after it, so titled("Iva")
    // with 00_Titolo set to 'Tabella Iva' gives "Iva Tabella Iva". A test that leaves the formula
    // unset can still look for the literal word.
    return "[report]\nformulas = 00_Titolo\nsource = SELECT CodIva FROM Iva\ntitle = " + title +
           " {00_Titolo}\n[column]\nfield = CodIva\ncaption = Codice\n";
}

// A control printing into a PDF file of a temporary folder.
class ControlTest : public ::testing::Test
{
protected:
    // Runs before each test, so each one starts with its own database, folder and control. The
    // destination is set to the printer here; preview tests must change it themselves.
    void SetUp() override
    {
        m_pdf = QDir(m_out.path()).filePath("out.pdf");
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_pdf);
        m_control.setContext({m_db.db(), m_db.folder(), m_db.appPath(), 0, &m_printer});
        // Failures are collected as text, so a test can check both the wording and that exactly
        // one message, or none, was given.
        m_control.setErrorHandler([this](const QString &text) { m_messages << text; });
        m_control.Destination(ReportControl::Printer);
    }

    // The folder where tests write their definitions is the same one the control was given in its
    // context.
    QString folder() const { return m_db.folder(); }
    // Prints name of the report folder; the text of the PDF, empty on failure.
    QString print(const QString &name, int currency = 0)
    {
        // The currency goes both to the control, for the amounts, and to ReportPath, for the
        // choice of file; the two must agree or a file would print with the other currency's
        // decimals.
        m_control.setCurrency(currency);
        m_control.ReportFileName(UlvoReport::ReportPath(folder(), name, currency));
        // A test may print several times to the same path. Without this, the PDF of an earlier
        // print could still be there after a failed one, and checks that no PDF exists would see
        // the old file.
        QFile::remove(m_pdf);
        return m_control.Action(1) ? test::pdfText(m_pdf) : QString();
    }

    // Members are destroyed in reverse order, so the control goes before the printer, whose
    // address it holds, and before the database it was given. Keep m_control below both.
    test::ReportDb m_db;
    QTemporaryDir m_out;
    QString m_pdf;
    QPrinter m_printer;
    ReportControl m_control;
    QStringList m_messages;
};

// One row of the name table: a report name as the program asks for it, the reference currency, and
// the file name that must come out.
struct CurrencyCase
{
    // Most names carry a leading backslash, which has to survive; Hand.rpt has none and is changed
    // in the same way.
    const char *name;
    int currency;
    const char *file;
};

// GoogleTest finds this overload because it is in the namespace of the type; without it a failing
// case would be shown as raw bytes.
void PrintTo(const CurrencyCase &c, std::ostream *os) { *os << c.name << " " << c.currency; }

// Works on names alone, so it needs neither the database nor the printer of ControlTest.
class CurrencyFile : public ::testing::TestWithParam<CurrencyCase>
{
};

TEST_P(CurrencyFile, FollowsTheReferenceCurrency)
{
    // Both sides are compared as standard strings, so the comparison is by content and a failure
    // shows readable text.
    EXPECT_EQ(UlvoReport::CurrencyFileName(QString::fromUtf8(GetParam().name), GetParam().currency).toStdString(),
              GetParam().file);
}

// Currency 1 adds "Euro" before the extension and currency 0 takes it away: \SubPlu.rpt and
// \SubPluEuro.rpt turn into each other. Two groups are left alone: the Carcassa and FornPlu names
// keep their "Euro" under currency 0, and TabIva, errorlog and TabPlu gain none under currency 1.
// A rule that only added or cut the suffix would fail on both groups.
INSTANTIATE_TEST_SUITE_P(
    Names, CurrencyFile,
    ::testing::Values(CurrencyCase{"\\SubPlu.rpt", 1, "\\SubPluEuro.rpt"},
                      CurrencyCase{"\\SubPlu.rpt", 0, "\\SubPlu.rpt"},
                      CurrencyCase{"\\SubPluEuro.rpt", 0, "\\SubPlu.rpt"},
                      CurrencyCase{"Hand.rpt", 1, "HandEuro.rpt"},
                      CurrencyCase{"\\SubCarcassaEuro.rpt", 0, "\\SubCarcassaEuro.rpt"},
                      CurrencyCase{"\\SubCarcassaEuro.rpt", 1, "\\SubCarcassaEuro.rpt"},
                      CurrencyCase{"\\CarcassaEuro.rpt", 0, "\\CarcassaEuro.rpt"},
                      CurrencyCase{"\\FornPluEuro.rpt", 0, "\\FornPluEuro.rpt"},
                      CurrencyCase{"\\TabIva.rpt", 1, "\\TabIva.rpt"},
                      CurrencyCase{"\\errorlog.rpt", 1, "\\errorlog.rpt"},
                      CurrencyCase{"\\TabPlu.rpt", 1, "\\TabPlu.rpt"}));

TEST_F(ControlTest, PrintsTheFileOfTheReferenceCurrency)
{
    // Each definition has a different word in its title, so the text of the PDF tells which file
    // was opened.
    test::writeFile(folder(), "SubPlu.rpt", titled("Lire"));
    test::writeFile(folder(), "SubPluEuro.rpt", titled("Euro"));
    test::writeFile(folder(), "SubCarcassaEuro.rpt", titled("Carcassa"));
    test::writeFile(folder(), "CarcassaEuro.rpt", titled("Periodo"));
    test::writeFile(folder(), "FornPluEuro.rpt", titled("Fornitore"));
    EXPECT_TRUE(print("\\SubPlu.rpt", 0).contains("Lire"));
    EXPECT_TRUE(print("\\SubPlu.rpt", 1).contains("Euro"));
    // These three exist only with "Euro" in their name. If currency 0 cut the suffix, the file
    // would be missing, print would return empty text and the check would fail.
    for (int currency : {0, 1}) {
        EXPECT_TRUE(print("\\SubCarcassaEuro.rpt", currency).contains("Carcassa")) << currency;
        EXPECT_TRUE(print("\\CarcassaEuro.rpt", currency).contains("Periodo")) << currency;
        EXPECT_TRUE(print("\\FornPluEuro.rpt", currency).contains("Fornitore")) << currency;
    }
    // The prints must also have reported nothing, not merely have produced a page.
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

TEST_F(ControlTest, NamesThatDifferInLetterCaseOpenOneFile)
{
    // The file is written once, with "OffLine". The first request differs from it in a single
    // letter and the last in nearly all, extension included, so the lookup has to ignore case even
    // where the file system does not.
    test::writeFile(folder(), "TabCarcassaMsgOffLine.rpt", titled("Testi"));
    EXPECT_TRUE(print("\\TabCarcassaMsgOffline.rpt").contains("Testi"));
    EXPECT_TRUE(print("\\TabCarcassaMsgOffLine.rpt").contains("Testi"));
    EXPECT_TRUE(print("\\TABCARCASSAMSGOFFLINE.RPT").contains("Testi"));
}

TEST_F(ControlTest, ResetEmptiesSlotsFileDataAndSelectionButKeepsTheDestination)
{
    // Fills each slot there is, with a two-digit number: slot 3 gets "03_X= 'v'". A reset that
    // stopped short of the last slot would be caught by the loop below.
    for (int i = 0; i < ReportControl::kFormulaCount; ++i)
        m_control.Formulas(i, QStringLiteral("%1_X= 'v'").arg(i, 2, 10, QChar('0')));
    m_control.ReportFileName(folder() + "\\TabIva.rpt");
    m_control.DataFiles(0, m_db.appPath());
    m_control.SelectionFormula("{rptTabIva.CodIva} = 1");
    m_control.Destination(ReportControl::Printer);

    // The reset works on the control alone and leaves the destination as it was, which is why the
    // tests can print to the PDF again afterwards without setting it.
    UlvoReport::ResetReport(m_control);

    for (int i = 0; i < ReportControl::kFormulaCount; ++i)
        EXPECT_TRUE(m_control.Formulas(i).isEmpty()) << i;
    EXPECT_TRUE(m_control.ReportFileName().isEmpty());
    EXPECT_TRUE(m_control.DataFiles(0).isEmpty());
    EXPECT_TRUE(m_control.SelectionFormula().isEmpty());
    EXPECT_EQ(m_control.Destination(), ReportControl::Printer);
}

TEST_F(ControlTest, APrintAfterAResetRunsWithoutThePreviousSelection)
{
    // The format number:1 gives one decimal after a comma, so the value 10 is looked for as
    // "10,0".
    test::writeFile(folder(), "TabIva.rpt",
                    "[report]\nsource = SELECT CodIva, ValoreIva FROM Iva\norder = CodIva\n"
                    "[column]\nfield = ValoreIva\nformat = number:1\n");
    m_db.run("INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 4), (2, 10), (3, 22)");
    // The print helper does not touch the selection, so what is set here is in force when it runs.
    // Code 2 keeps only the row with the value 10.
    m_control.SelectionFormula("{rptTabIva.CodIva} = 2");
    const QString filtered = print("\\TabIva.rpt");
    EXPECT_TRUE(filtered.contains("10,0"));
    EXPECT_FALSE(filtered.contains("22,0"));

    // Empties the report name together with the selection; print sets the name again, so only the
    // filter is gone in the second run.
    UlvoReport::ResetReport(m_control);
    const QString all = print("\\TabIva.rpt");
    for (const char *value : {"0,0", "4,0", "10,0", "22,0"})
        EXPECT_TRUE(all.contains(value)) << value;
}

TEST_F(ControlTest, ReadsEveryFormOfAssignmentAndSkipsEmptySlots)
{
    // The forms differ in the blanks around the equals sign, in blanks inside the quotes and in an
    // empty value. Slots 1 and 4 stay empty between used ones and must be passed over, not end the
    // reading.
    m_control.Formulas(0, "00_Titolo= 'Tabella  '");
    m_control.Formulas(2, "01_Codice = 'Codice'");
    m_control.Formulas(3, "F_TITOLO='Tara al 05/03/2024'");
    m_control.Formulas(5, "DataA= ''");
    const QHash<QString, QString> values = m_control.formulaValues();
    // Blanks inside the quotes belong to the value, so "Tabella  " keeps its two. An empty value
    // is still an entry: DataA is present with empty text, unlike an empty slot, which gives
    // nothing.
    EXPECT_EQ(values, (QHash<QString, QString>{{"00_Titolo", "Tabella  "},
                                               {"01_Codice", "Codice"},
                                               {"F_TITOLO", "Tara al 05/03/2024"},
                                               {"DataA", ""}}));
    // A slot that holds text but no equals sign is an error, not an empty slot; the exception
    // comes out of formulaValues directly, as no print stands between to turn it into a message.
    m_control.Formulas(4, "02_Valore 'x'");
    EXPECT_THROW(m_control.formulaValues(), ReportError);
}

TEST_F(ControlTest, TitlesColumnsRowsAndFormulasReachThePage)
{
    // Formula names in braces are filled in for the title, the captions and the footer alike, next
    // to PrintDate and PageNumber, which are used without being declared in the formulas line.
    test::writeFile(folder(), "TabIva.rpt",
                    "[report]\nformulas = 00_Titolo 01_Codice 02_Valore 03_Pagina\n"
                    "source = SELECT CodIva, ValoreIva FROM Iva\norder = CodIva\n"
                    "title = {00_Titolo} {PrintDate}\nfooter = {03_Pagina} {PageNumber}\n"
                    "[column]\nfield = CodIva\ncaption = {01_Codice}\nformat = integer\n"
                    "[column]\nfield = ValoreIva\ncaption = {02_Valore}\nformat = number:2\n");
    m_db.run("INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 4), (2, 1234.5)");
    m_control.Formulas(0, "00_Titolo= 'Tabella dei codici Iva alla data  '");
    m_control.Formulas(1, "01_Codice= 'Codice'");
    // Slot 2 left empty between two used slots.
    m_control.Formulas(3, "02_Valore= 'Valore'");
    m_control.Formulas(4, "03_Pagina= 'Pagina'");
    const QString text = print("\\TabIva.rpt");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // The title's value ends in two blanks and the definition adds one more; the pattern takes a
    // run of blanks, since the number that comes back in the PDF's text is not what is tested.
    EXPECT_TRUE(text.contains(QRegularExpression("Tabella dei codici Iva alla data +" + today))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Codice\\s+Valore")));
    // 1234.5 with number:2 becomes 1.234,50: a dot between thousands and a comma before the
    // decimals.
    EXPECT_TRUE(text.contains(QRegularExpression("2\\s+1\\.234,50")));
    EXPECT_TRUE(text.contains("Pagina 1"));
}

TEST_F(ControlTest, LongListsBreakPagesAndRepeatHeadersAndNumbers)
{
    test::writeFile(folder(), "TabCliente.rpt",
                    "[report]\nformulas = 00_Titolo\nsource = SELECT CodCliente, DesCliente FROM Cliente\n"
                    "order = CodCliente\ntitle = {00_Titolo}\nfooter = Pagina {PageNumber}\n"
                    "[column]\nfield = CodCliente\ncaption = Codice\nformat = integer\n"
                    "[column]\nfield = DesCliente\ncaption = Nome\n");
    // The recursive query counts from 1 to 150 and writes one customer for each number, enough to
    // pass the end of the first page.
    m_db.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
             "INSERT INTO Cliente (CodCliente, DesCliente) SELECT i, 'Cliente ' || i FROM n");
    m_control.Formulas(0, "00_Titolo= 'Clienti'");
    ASSERT_FALSE(print("\\TabCliente.rpt").isEmpty());
    const QStringList pages = test::pdfPages(m_pdf);
    // Must stop the test when it fails, because the checks below take the first and last page of
    // the list.
    ASSERT_GE(pages.size(), 2);
    test::expectEveryPageHeaded(pages, QStringLiteral("Clienti"), QRegularExpression("Codice\\s+Nome"));
    // The line end after the 1 matters: without it "Cliente 10" or "Cliente 150" would match too.
    EXPECT_TRUE(pages.front().contains("Cliente 1\n"));
    EXPECT_TRUE(pages.back().contains("Cliente 150"));
    EXPECT_FALSE(pages.front().contains("Cliente 150"));
}

TEST_F(ControlTest, GroupsAndTotalsSumMoneyInTheCurrencyDecimals)
{
    // The amounts are exact in binary, so rounding is certain: 1000.125 + 234.5 = 1234.625, shown
    // as 1.234,63. The closing on 31 March at 19:00 checks that the last day of a range counts
    // whole, and the large amount of 1 April must stay out.
    m_db.run("CREATE TABLE Vendite (Rep INTEGER, DesRep TEXT, Giorno TEXT, Importo REAL);"
             "INSERT INTO Vendite VALUES (1, 'Macelleria', '2001-03-01 08:00:00', 1000.125),"
             "(1, 'Macelleria', '2001-03-31 19:00:00', 234.5), (2, 'Salumeria', '2001-03-15 10:00:00', 10),"
             "(2, 'Salumeria', '2001-04-01 09:00:00', 99999)");
    // Order names only the day, and by day the departments alternate: 1, 2, 1. The group's own
    // field therefore has to sort first, or Macelleria would be split in two with a total for each
    // part. Square brackets take a field of the row, braces a formula.
    test::writeFile(folder(), "Vendite.rpt",
                    "[report]\nformulas = DataDa\nsource = SELECT * FROM Vendite\norder = Giorno\n"
                    "title = Vendite dal {DataDa}\n"
                    "[group]\nfield = Rep\nheader = Reparto [Rep] [DesRep]\nfooter = Totale [DesRep]\nsum = Importo\n"
                    "[total]\ncaption = Totale generale\nsum = Importo\n"
                    "[column]\nfield = Giorno\nformat = date\nwidth = 40\n"
                    "[column]\nfield = Importo\nformat = money\nwidth = 40\n");
    const QString range = "{rptVendite.Giorno}  in Date (2001, 3, 1) to Date (2001, 3, 31)";
    m_control.Formulas(0, "DataDa= '01/03/2001'");
    m_control.SelectionFormula(range);
    const QString euro = print("\\Vendite.rpt", 1);
    EXPECT_TRUE(euro.contains("Vendite dal 01/03/2001"));
    EXPECT_TRUE(euro.contains("Reparto 1 Macelleria"));
    EXPECT_TRUE(euro.contains(QRegularExpression("01/03/2001\\s+1\\.000,13")));
    EXPECT_TRUE(euro.contains(QRegularExpression("Totale Macelleria\\s+1\\.234,63")));
    EXPECT_TRUE(euro.contains(QRegularExpression("Totale Salumeria\\s+10,00")));
    // 1234.625 + 10 = 1244.625, which rounds to 1.244,63.
    EXPECT_TRUE(euro.contains(QRegularExpression("Totale generale\\s+1\\.244,63")));
    EXPECT_FALSE(euro.contains("99.999"));
    // The first group's total has to be printed before the second group's heading.
    EXPECT_LT(euro.indexOf("Totale Macelleria"), euro.indexOf("Reparto 2 Salumeria"));

    m_control.SelectionFormula(range);
    const QString lire = print("\\Vendite.rpt", 0);
    // The same sum, 1244.625, now without decimals: 1.245.
    EXPECT_TRUE(lire.contains(QRegularExpression("Totale generale\\s+1\\.245\\b")));
}

// Rows marked apart come after the others, under their heading, with group
// and total lines of their own: nothing they hold is added to the others'.
TEST_F(ControlTest, RowsApartAreListedAfterTheOthersAndSummedOnTheirOwn)
{
    // The row marked in Misto is inserted first, so it cannot come last by order of insertion. The
    // others give 100 for department 1, 5 + 3 = 8 for department 2 and 108 in all; 178 would mean
    // that the marked 70 was added in.
    m_db.run("CREATE TABLE Chiusure (Giorno TEXT, Rep INTEGER, Importo REAL, Misto INTEGER);"
             "INSERT INTO Chiusure VALUES ('2001-03-02 20:00:00', 1, 70, 1), ('2001-03-01 20:00:00', 1, 100, 0),"
             "('2001-03-01 20:00:00', 2, 5, 0), ('2001-03-02 20:00:00', 2, 3, 0)");
    test::writeFile(folder(), "Chiusure.rpt",
                    "[report]\nsource = SELECT * FROM Chiusure\norder = Giorno\napart = Misto\n"
                    "aparttitle = Letti insieme\n"
                    "[group]\nfield = Rep\nfooter = Totale reparto [Rep]\nsum = Importo\n"
                    "[total]\ncaption = Totale generale\nsum = Importo\n"
                    "[column]\nfield = Giorno\nformat = date\nwidth = 40\n"
                    "[column]\nfield = Importo\nformat = integer\nwidth = 40\n");
    const QString text = print("\\Chiusure.rpt");
    EXPECT_TRUE(text.contains(QRegularExpression("Totale reparto 1\\s+100\\b"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Totale reparto 2\\s+8\\b"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Totale generale\\s+108\\b"))) << text.toStdString();
    const qsizetype apart = text.indexOf("Letti insieme");
    // If the heading is absent its index is -1 and the test stops here; otherwise it must come
    // after the first general total. The text from this point on is then searched for the marked
    // row and its own total.
    ASSERT_GT(apart, text.indexOf("Totale generale"));
    EXPECT_TRUE(text.mid(apart).contains(QRegularExpression("02/03/2001\\s+70\\b"))) << text.toStdString();
    EXPECT_TRUE(text.mid(apart).contains(QRegularExpression("Totale generale\\s+70\\b"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression("\\b178\\b"))) << "never summed with the others";
}

// Totals kept as the scales count them: price units over the price factor
// of the options (the currency's own when none is given), grams as kilograms.
struct ScaledCase
{
    const char *name;
    int currency;
    // 0 stands for no factor given, so the currency decides: 61139 units are 611,39 in euro and
    // 61.139 in lire.
    int priceFactor;
    const char *amount;   // 61139 price units and its total with 1 more
    const char *total;
};

TEST_F(ControlTest, AmountsShowInTheCurrencyAndWeightsInKilograms)
{
    // The second row is there to carry over in the total: 61139 + 1 = 61140 units, and 8997 + 3 =
    // 9000 grams, shown as 9,000 kilograms with its zeros.
    m_db.run("CREATE TABLE Tot (Rep INTEGER, Valore REAL, Peso REAL);"
             "INSERT INTO Tot VALUES (1, 61139, 8997), (2, 1, 3)");
    test::writeFile(folder(), "Tot.rpt",
                    "[report]\nsource = SELECT * FROM Tot\norder = Rep\n"
                    "[column]\nfield = Rep\nformat = integer\n"
                    "[column]\nfield = Valore\nformat = amount\n"
                    "[column]\nfield = Peso\nformat = kg\n"
                    "[total]\ncaption = Totale\nsum = Valore Peso\n");
    // The factor sets the decimals too: 1000 gives 61,139 with a decimal comma, while lire give
    // 61.139 with a thousands dot. Same digits, different values.
    const ScaledCase cases[] = {{"euro", 1, 0, "611,39", "611,40"},
                                {"euro with the options' factor", 1, 100, "611,39", "611,40"},
                                {"lire", 0, 0, "61.139", "61.140"},
                                {"lire with the options' factor", 0, 1, "61.139", "61.140"},
                                {"three decimals", 1, 1000, "61,139", "61,140"}};
    for (const ScaledCase &c : cases) {
        // One control prints all the cases, so the factor is set each time, 0 included, or the one
        // before would stay.
        m_control.setPriceFactor(c.priceFactor);
        const QString text = print("\\Tot.rpt", c.currency);
        // The figures are escaped, otherwise the dot of 61.139 would match any character and a
        // comma would pass.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b1\\s+%1\\s+8,997\\b")
                                                         .arg(QRegularExpression::escape(c.amount)))))
            << c.name << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Totale\\s+%1\\s+9,000\\b")
                                                         .arg(QRegularExpression::escape(c.total)))))
            << c.name << "\n" << text.toStdString();
    }
}

// A report wider than its page: every figure printed whole, never cut or
// shortened, every caption broken only between its words.
TEST_F(ControlTest, EveryFigureIsWholeAndCaptionsBreakBetweenWords)
{
    // Sixteen amount columns of width 12 and a description of 20 add up to 212. Each caption ends
    // in its own number, V0 to V15.
    QByteArray columns;
    QStringList fields;
    for (int i = 0; i < 16; ++i) {
        const QByteArray field = "V" + QByteArray::number(i);
        fields << QString::fromLatin1(field);
        columns += "[column]\nfield = " + field + "\ncaption = Transazioni Scontrini " + QByteArray::number(i) +
                   "\nformat = amount\nwidth = 12\n";
    }
    QStringList values;
    // The base has ten digits and needs a 64-bit literal. In euro, column 5 holds 9876543215 units
    // and prints as 98.765.432,15.
    for (int i = 0; i < 16; ++i)
        values << QStringLiteral("%1 AS V%2").arg(9876543210LL + i).arg(i);
    test::writeFile(folder(), "Largo.rpt",
                    "[report]\nsource = SELECT 'Prosciutto crudo di Parma stagionato 24 mesi' AS Des, " +
                        values.join(QStringLiteral(", ")).toLatin1() +
                        "\n[column]\nfield = Des\ncaption = Descrizione\nwidth = 20\n" + columns +
                        "[total]\ncaption = Gran totale\nsum = " + fields.join(u' ').toLatin1() + "\n");
    const QString text = print("\\Largo.rpt", 1);
    ASSERT_FALSE(text.isEmpty()) << m_messages.join(u'\n').toStdString();
    // U+2026 is the ellipsis character, the mark a shortened text would carry.
    EXPECT_FALSE(text.contains(QChar(0x2026)));
    for (int i = 0; i < 16; ++i) {
        const QString figure = QStringLiteral("98.765.432,%1").arg(10 + i);
        // There is only one row, so each total equals its row's figure and the figure must be
        // found exactly twice. Asking for a blank or a text edge on both sides keeps a cut or
        // joined figure from counting.
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(figure)))), 2)
            << figure.toStdString() << " in the row and the total\n" << text.toStdString();
    }
    // Once for each of the sixteen captions; a word broken over two lines would not match and
    // would lower the count.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("(^|\\s)Transazioni(\\s|$)"))), 16) << text.toStdString();
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("(^|\\s)Scontrini(\\s|$)"))), 16);
    for (const char *word : {"Prosciutto", "stagionato", "mesi"})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QLatin1String(word)))))
            << word;

    // Every word inside the page's margins of 12 mm (34 points).
    const std::vector<test::PdfWord> words = test::pdfWords(m_pdf);
    // With no words the loop below would check nothing and pass.
    ASSERT_FALSE(words.empty());
    for (const test::PdfWord &w : words) {
        // 12 mm are 12 / 25.4 × 72 = 34.02 points; the limit of 33 leaves about a point of
        // tolerance on either side.
        EXPECT_GE(w.xMin, 33.0) << w.text.toStdString();
        EXPECT_LE(w.xMax, w.pageWidth - 33.0) << w.text.toStdString();
    }
}

TEST_F(ControlTest, FormulaValuesReachTheSqlAsBoundValues)
{
    // The doubled quote is SQL's way of writing one, so the stored name is O'Brien.
    m_db.run("INSERT INTO Cliente (CodCliente, DesCliente) VALUES (1, 'Rossi'), (2, 'O''Brien')");
    test::writeFile(folder(), "TabCliente.rpt",
                    "[report]\nformulas = Nome\nsource = SELECT DesCliente FROM Cliente WHERE DesCliente = {Nome}\n"
                    "[column]\nfield = DesCliente\n");
    // The value holds a quote itself, so it has to run to the last quote of the assignment, not to
    // the next one. Pasted into the SQL as text, that quote would end the literal early and break
    // the query.
    m_control.Formulas(0, "Nome= 'O'Brien'");
    const QString text = print("\\TabCliente.rpt");
    EXPECT_TRUE(text.contains("O'Brien"));
    EXPECT_FALSE(text.contains("Rossi"));
}

// One fault: setup brings the control into the faulty state without printing, and message is the
// exact text the user must then be shown.
struct FailureCase
{
    const char *what;
    // Receives the report folder because the cases set full paths themselves, without the print
    // helper.
    std::function<void(ReportControl &, const QString &folder)> setup;
    const char *message;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.what; }

// ControlTest is already a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ControlFailure : public ControlTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ControlFailure, IsShownAndLoggedAndTheControlGoesOn)
{
    test::writeFile(folder(), "TabIva.rpt", titled("Iva"));
    test::writeFile(folder(), "Rotto.rpt", "[report]\nsource = SELECT CodIva FROM Iva\n[column]\ncolour = red\n");
    GetParam().setup(m_control, folder());
    EXPECT_FALSE(m_control.Action(1));
    // Compares the whole list, so a second message for the same fault would fail as well.
    EXPECT_EQ(m_messages, QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(m_control.lastError(), QString::fromUtf8(GetParam().message));
    // A fault must be found before anything is written to the printer's file.
    EXPECT_FALSE(QFile::exists(m_pdf));

    // The same control prints the next report normally.
    UlvoReport::ResetReport(m_control);
    // Starts from a reset control, as a faulty formula or selection left in place would make this
    // print fail too.
    EXPECT_TRUE(print("\\TabIva.rpt").contains("Iva"));
}

// The cases go from the file name through its definition and formulas to the selection and the
// query. The malformed definition is asked for as rotto.rpt but reported as Rotto.rpt, the name on
// disk.
INSTANTIATE_TEST_SUITE_P(
    Faults, ControlFailure,
    ::testing::Values(
        FailureCase{"missing report file",
                    [](ReportControl &c, const QString &f) { c.ReportFileName(f + "\\Nessuno.rpt"); },
                    "Il report Nessuno.rpt non esiste"},
        FailureCase{"no report file", [](ReportControl &, const QString &) {}, "Nessun report indicato"},
        FailureCase{"undeclared formula",
                    [](ReportControl &c, const QString &f) {
                        c.ReportFileName(f + "\\TabIva.rpt");
                        // The definition declares only 00_Titolo; a value for a formula it does
                        // not know is an error and is not ignored.
                        c.Formulas(0, "09_Nota= 'x'");
                    },
                    "La formula 09_Nota non è definita nel report TabIva.rpt"},
        FailureCase{"malformed definition",
                    [](ReportControl &c, const QString &f) { c.ReportFileName(f + "\\rotto.rpt"); },
                    "Rotto.rpt, riga 4: chiave sconosciuta \"colour\""},
        FailureCase{"malformed assignment",
                    [](ReportControl &c, const QString &f) {
                        c.ReportFileName(f + "\\TabIva.rpt");
                        // The value lacks its quotes. The message gives the slot by the index used
                        // here, counted from 0.
                        c.Formulas(1, "00_Titolo= Iva");
                    },
                    "Formula non valida nella voce 1: 00_Titolo= Iva"},
        FailureCase{"bad selection",
                    [](ReportControl &c, const QString &f) {
                        c.ReportFileName(f + "\\TabIva.rpt");
                        // Positions count from 1: the field with its braces takes 18 characters,
                        // the first equals sign is the 20th and the unexpected second one the
                        // 22nd.
                        c.SelectionFormula("{rptTabIva.CodIva} = = 1");
                    },
                    "Formula di selezione non valida alla posizione 22: testo inatteso \"=\""},
        FailureCase{"selection on a field the report lacks",
                    [](ReportControl &c, const QString &f) {
                        c.ReportFileName(f + "\\TabIva.rpt");
                        // The syntax is valid, but the query selects only CodIva, so the fault
                        // shows when the field is looked up in the query.
                        c.SelectionFormula("{rptTabIva.Aliquota} = 1");
                    },
                    "Errore del database nel report TabIva.rpt: campo \"Aliquota\" non presente nella query"}));

TEST_F(ControlTest, PreviewOpensANonModalWindowAndReturnsAtOnce)
{
    usePreviewWindow();
    test::writeFile(folder(), "TabIva.rpt", titled("Iva"));
    // Replaces the printer destination from SetUp. The printer still has its PDF name, so the
    // missing file checked below shows that a preview writes nothing there.
    m_control.Destination(ReportControl::Preview);
    m_control.Formulas(0, "00_Titolo= 'Tabella Iva'");
    m_control.ReportFileName(folder() + "\\TabIva.rpt");
    ASSERT_TRUE(m_control.Action(1));
    auto *preview = qobject_cast<QPrintPreviewDialog *>(m_control.lastPreview());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->windowModality(), Qt::NonModal);
    // The window title is the fixed text followed by the report's filled-in title, here "Iva" and
    // the formula's value.
    EXPECT_EQ(preview->windowTitle(), "Anteprima di stampa - Iva Tabella Iva");
    EXPECT_FALSE(QFile::exists(m_pdf));
    preview->close();
    // No event loop runs here, so the deletion that closing has posted is delivered by hand.
    // Afterwards the control must give null and not a pointer to the deleted window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_control.lastPreview(), nullptr);
}

// The hourglass lasts until the preview has painted itself on screen, not
// only until its window is made: wherever the pointer is, it never shows
// the arrow while the report is still being drawn.
TEST_F(ControlTest, TheHourglassLastsUntilThePreviewIsOnScreen)
{
    usePreviewWindow();
    test::writeFile(folder(), "TabIva.rpt", titled("Iva"));
    m_control.Destination(ReportControl::Preview);
    m_control.ReportFileName(folder() + "\\TabIva.rpt");
    // An override cursor left over from before would make the later checks meaningless, so the
    // test stops if there is one.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(m_control.Action(1));
    QWidget *preview = m_control.lastPreview();
    ASSERT_NE(preview, nullptr);
    // Action has returned but no events have been processed since, so the window has not been
    // painted and the wait cursor must still be set.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the arrow before the preview is drawn";
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Painted once, the preview gives the pointer back.
    struct Painted : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                seen = true;
            // False lets the event go on to the window; true would swallow the paint event that
            // the test is waiting for.
            return false;
        }
    } painted;
    preview->installEventFilter(&painted);
    // Runs the event loop until the cursor is released, or fails when the default time runs out.
    // The flag then tells that a paint event reached the window, so the cursor was not given back
    // without one.
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }));
    EXPECT_TRUE(painted.seen);
    // Closed and deleted here, while the fixture's printer and database still exist.
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A program without windows has no preview: the print says so and fails.
TEST_F(ControlTest, PreviewWithoutAWindowFailsWithItsMessage)
{
    // Set on the class, not on m_control, so it outlasts this test; the tests that open a preview
    // begin with usePreviewWindow and do not rely on the order in which tests run.
    ReportControl::setPreviewWindow(nullptr);
    test::writeFile(folder(), "TabIva.rpt", titled("Iva"));
    m_control.Destination(ReportControl::Preview);
    m_control.ReportFileName(folder() + "\\TabIva.rpt");
    EXPECT_FALSE(m_control.Action(1));
    EXPECT_EQ(m_control.lastError(), "Anteprima di stampa non disponibile in questo programma");
    EXPECT_EQ(m_control.lastPreview(), nullptr);
}

} // namespace
} // namespace ulvo::reports
