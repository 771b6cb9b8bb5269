/*
 * Checks the printed lists of the archive tables at two levels. The slot tests call setArchiveList
 * on a bare control and read back the title and caption assignments, file names and data file it
 * has filled in, with no database behind it. The print tests fill a database, run the same setup
 * through Action and search the text of the resulting PDF, so they also cover the report files and
 * the formatting of the values. The last test prints the transmission log directly, without
 * setArchiveList, to check the order of its rows.
 */
#include "ulvo95/reports/archivelists.h"
#include "ulvo95/reports/reportcontrol.h"

#include "reportfixture.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>

namespace ulvo::reports {
namespace {

// A fixed day, so the titles can be written out in full. Day and month differ, which shows the
// order 05/03/2024.
const QDate kToday(2024, 3, 5);

struct Slot
{
    // Number of the list as setArchiveList takes it, from 1 to 18.
    int list;
    int slot;
    // Expected content of the slot; an empty text means that the list leaves the slot unused.
    const char *assignment;
};

// GoogleTest finds this function through the namespace of the type and uses it to describe a
// failing case; otherwise it would print the bytes of the struct.
void PrintTo(const Slot &s, std::ostream *os) { *os << "list " << s.list << " slot " << s.slot; }

class ArchiveSlots : public ::testing::TestWithParam<Slot>
{
};

// An invalid QSqlDatabase is enough, since preparing a list only fills the control and reads no
// rows. The data file must be the path from the context, unchanged.
TEST_P(ArchiveSlots, HoldTheListsAssignmentsInOrder)
{
    ReportControl control;
    setArchiveList(control, GetParam().list, {QSqlDatabase(), "/inst/Report", "/inst/Database/ScaleApp.mdb", 1},
                   kToday);
    EXPECT_EQ(control.Formulas(GetParam().slot).toStdString(), GetParam().assignment);
    EXPECT_EQ(control.DataFiles(0), "/inst/Database/ScaleApp.mdb");
}

// The texts are compared to the letter, blanks included: the title of list 6 ends with two blanks,
// that of list 1 with one. The number in front is part of the name and need not match the slot, as
// list 6 has 01_Titolo in slot 0. Lists 14 to 18 carry the date in the title itself, while titles
// such as those of lists 1, 6 and 8 stop before it.
INSTANTIATE_TEST_SUITE_P(
    Lists, ArchiveSlots,
    ::testing::Values(
        Slot{1, 0, "00_Titolo= 'Tabella Scontrino alla data '"}, Slot{1, 3, ""},
        Slot{5, 2, "02_Valore= 'Valore'"},
        Slot{6, 0, "01_Titolo= 'Tabella Codici Barcode alla data  '"}, Slot{6, 1, "02_Codice= 'Codice'"},
        Slot{8, 0, "F_CODICE= 'Codice'"}, Slot{8, 1, "F_TITOLO= 'Tabella Codici Tara alla data'"},
        Slot{8, 2, "F_VALORE= 'Valore'"},
        Slot{2, 3, "03_Pagina= 'Pagina'"}, Slot{4, 4, "04_Pagina= 'Pagina'"}, Slot{10, 5, "05_Modalita= 'Modalità'"},
        Slot{10, 6, "06_Pagina= 'Pagina'"}, Slot{13, 3, "03_Pagina= 'Pagina'"}, Slot{9, 3, ""},
        Slot{14, 0, "00_Titolo= 'Tabella periodi promozionali alla data del 05/03/2024'"},
        Slot{15, 0, "00_Titolo='Tabella testi carcassa Non-Preset alla data del 05/03/2024'"},
        Slot{16, 0, "00_Titolo='Tabella formato per carcassa Non-Preset al 05/03/2024'"},
        Slot{17, 0, "00_Titolo='Tabella codici carcassa Preset alla data del 05/03/2024'"},
        Slot{18, 0, "00_Titolo='Carcassa Preset: tabella delle liste dinamiche al 05/03/2024'"},
        Slot{18, 1, ""}));

// The report folder may come with or without a slash at its end; both give a path with exactly
// one.
TEST(ArchiveLists, FilesKeepTheSpellingTheListsWrite)
{
    ReportControl control;
    setArchiveList(control, 15, {QSqlDatabase(), "/inst/Report/", QString(), 1}, kToday);
    EXPECT_EQ(control.ReportFileName(), "/inst/Report/TabCarcassaMsgOffline.rpt");
    setArchiveList(control, 16, {QSqlDatabase(), "/inst/Report", QString(), 0}, kToday);
    EXPECT_EQ(control.ReportFileName(), "/inst/Report/TabCarcassaFrmOffline.rpt");
    // The lists print whole tables, so no filter may be set.
    EXPECT_TRUE(control.SelectionFormula().isEmpty());
}

// A store with a few rows in every table the lists read.
constexpr const char *kStore = R"(
INSERT INTO Settore (CodSettore, DesSettore) VALUES (1, 'Freschi');
INSERT INTO Reparto (CodReparto, DesReparto, CodSettore) VALUES (1, 'Macelleria', 1);
INSERT INTO Scontrino (ClicheText, CodaText) VALUES ('Macelleria Rossi', 'Arrivederci');
INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichetta) VALUES (0, 1, 'Senza glutine');
INSERT INTO MesPubblicita (CodMesPub, DesMesPub) VALUES (1, 'Offerta del giorno');
INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc, HALO) VALUES (1, 'Carni', 12.5);
INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 22);
INSERT INTO BarCode (CodBarCode, DesBarCode, TipoBarCode, ValBarCode) VALUES (1, 'EAN-13 peso', 2, '2CCCCCPPPPP');
INSERT INTO Sconto (CodSconto, ValoreSconto) VALUES (1, 12.5);
INSERT INTO Tara (CodTara, ValoreTara) VALUES (1, 150);
INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso) VALUES (1, 1000);
INSERT INTO Operatore (CodOperatore, NomeOperatore, CodSettore, Stato, Istruzione) VALUES (1, 'Mario', 1, 0, 1);
INSERT INTO Cliente (CodCliente, DesCliente) VALUES (1, 'Ristorante Da Gino');
INSERT INTO TabTimePeriod (IdTimePeriod, DesTimePeriod, StartTimePeriod, EndTimePeriod, LUN, VEN)
VALUES (1, 'Happy hour', '18:00', '20:00', 1, 1);
INSERT INTO CarcassaMsg (TipoCarcassa, CodMsgCarcassa, DesMsgCarcassa) VALUES (7, 1, 'Vitellone'), (1, 2, 'Italia');
UPDATE CarcassaFrm SET FormatoText = 'Formato di prova';
INSERT INTO CarcassaOnLine (Id, NumCarcassa, LineaTesto1, LineaTesto2) VALUES (1, 'IT001', 'Nato in Italia', 'Macellato a Modena');
INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto, DesTesto) VALUES (1, 1, 'Allevato in Italia')
)";

struct Printed
{
    int list;
    // The word TODAY in a pattern is replaced by the current date before the search.
    std::vector<const char *> texts;   // regular expressions, each found in the PDF
};

void PrintTo(const Printed &p, std::ostream *os) { *os << "list " << p.list; }

class ArchivePrint : public ::testing::TestWithParam<Printed>
{
};

// Runs the full path from stored rows to paper. The order matters: context and destination are set
// first, setArchiveList then names the report and its texts, and Action(1) prints with what the
// control holds by then.
TEST_P(ArchivePrint, PrintsTitleCaptionsAndRows)
{
    test::ReportDb db;
    db.run(QString::fromUtf8(kStore));
    QTemporaryDir out;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("list.pdf"));
    const ReportContext context{db.db(), QStringLiteral(ULVO_REPORT_DIR), db.appPath(), 1, &printer};
    ReportControl control;
    control.setContext(context);
    QStringList messages;
    control.setErrorHandler([&](const QString &m) { messages << m; });
    control.Destination(ReportControl::Printer);
    // Uses the real date and not kToday, because the patterns of all lists expect today's date on
    // the page, also where the title assignment carries none.
    setArchiveList(control, GetParam().list, context, QDate::currentDate());
    // An ASSERT, since without a printed file there is no text to search.
    ASSERT_TRUE(control.Action(1)) << control.lastError().toStdString();
    const QString text = test::pdfText(out.filePath("list.pdf"));
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    for (const char *expected : GetParam().texts) {
        // The patterns allow variable gaps between columns, because the text taken from a PDF does
        // not keep the exact spacing.
        const QString pattern = QString::fromUtf8(expected).replace("TODAY", today);
        EXPECT_TRUE(text.contains(QRegularExpression(pattern))) << expected << "\n" << text.toStdString();
    }
}

// The rows come from kStore, and the patterns show how the reports turn the stored values into
// text: VAT 22 becomes 22,00, the weight 1000 becomes 1.000, the operator's state 0 and mode 1
// become Collegato and Vendita, and the day columns LUN and VEN become Lun Ven. For the carcass
// texts the type picks the heading, with type 1 under Origine and type 7 under Categorie.
INSTANTIATE_TEST_SUITE_P(
    Lists, ArchivePrint,
    ::testing::Values(
        Printed{1, {"Tabella Scontrino alla data +TODAY", "Cliche\\s+Coda", "Macelleria Rossi\\s+Arrivederci"}},
        Printed{2, {"Tabella codici Messaggi etichette alla data +TODAY", "Codice\\s+Valore", "KL",
                    "1\\s+Senza glutine", "Pagina 1"}},
        Printed{3, {"Tabella Messaggi pubblicitari alla data +TODAY", "Codice\\s+Descrizione",
                    "1\\s+Offerta del giorno", "Pagina 1"}},
        Printed{4, {"Tabella dei Gruppi Merceologici alla data +TODAY", "Codice\\s+Descrizione\\s+Halo",
                    "1\\s+Carni\\s+12,50"}},
        Printed{5, {"Tabella dei codici Iva alla data +TODAY", "Codice\\s+Valore", "1\\s+22,00"}},
        Printed{6, {"Tabella Codici Barcode alla data +TODAY", "Codice\\s+Tipo\\s+Valore\\s+Descrizione",
                    "1\\s+2\\s+2CCCCCPPPPP\\s+EAN-13 peso"}},
        Printed{7, {"Tabella degli sconti alla data +TODAY", "Codice\\s+Valore", "1\\s+12,50"}},
        Printed{8, {"Tabella Codici Tara alla data +TODAY", "Codice\\s+Valore", "1\\s+150"}},
        Printed{9, {"Tabella Pesi fissi alla data +TODAY", "Codice\\s+Valore", "1\\s+1\\.000"}},
        Printed{10, {"Tabella degli Operatori alla data +TODAY", "Codice\\s+Nome\\s+Settore\\s+Stato\\s+Modalità",
                     "1\\s+Mario\\s+1 Freschi\\s+Collegato\\s+Vendita", "Pagina 1"}},
        Printed{11, {"Tabella Codici Settore alla data +TODAY", "Codice\\s+Descrizione", "1\\s+Freschi"}},
        Printed{12, {"Tabella Codici Settore e Reparto alla data +TODAY", "Codice reparto",
                     "Codice settore 1 Freschi", "1\\s+Macelleria", "Codice settore 0\\s", "Prodotti comuni"}},
        Printed{13, {"Tabella dei Clienti alla data +TODAY", "Codice\\s+Nome", "1\\s+Ristorante Da Gino"}},
        Printed{14, {"Tabella periodi promozionali alla data del TODAY", "Happy hour\\s+18:00\\s+20:00\\s+Lun Ven"}},
        Printed{15, {"Tabella testi carcassa Non-Preset alla data del TODAY", "Origine", "2\\s+Italia", "Categorie",
                     "1\\s+Vitellone"}},
        Printed{16, {"Tabella formato per carcassa Non-Preset al TODAY", "Formato", "Formato di prova"}},
        Printed{17, {"Tabella codici carcassa Preset alla data del TODAY", "IT001\\s+Nato in Italia",
                     "Macellato a Modena"}},
        Printed{18, {"Carcassa Preset: tabella delle liste dinamiche al TODAY", "Riga 1", "1\\s+Allevato in Italia"}}));

// The transmission log lists its rows in the order they were written, not by
// the time they carry: a day closing stamps each family one second after the
// other, so a family's clearing may carry an earlier time than its readings.
TEST(TransmissionLogReport, ListsTheRowsInTheOrderTheyWereWritten)
{
    test::ReportDb db;
    // The row written last carries the earliest time, 00:42:44 against 00:42:45, so sorting by
    // time would put the clearing on top. The two readings share one time, so the time could not
    // order them either.
    db.run(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command, Message) VALUES "
                          "('2026-12-16 00:42:45', 0, 'TOTALI PLU SERIE R', 'letti'), "
                          "('2026-12-16 00:42:45', 0, 'TOTALI REPARTO SERIE R', 'letti'), "
                          "('2026-12-16 00:42:44', 0, 'AZZERAMENTO SERIE R', 'azzerati')"));
    QTemporaryDir out;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("log.pdf"));
    ReportControl control;
    control.setContext({db.db(), QStringLiteral(ULVO_REPORT_DIR), db.appPath(), 1, &printer});
    control.Destination(ReportControl::Printer);
    // The name is given with a backslash, and the control has to find the file all the same.
    control.ReportFileName(QStringLiteral(ULVO_REPORT_DIR "\\errorlog.rpt"));
    ASSERT_TRUE(control.Action(1)) << control.lastError().toStdString();
    const QString text = test::pdfText(out.filePath("log.pdf"));
    const qsizetype plu = text.indexOf("TOTALI PLU SERIE R");
    const qsizetype departments = text.indexOf("TOTALI REPARTO SERIE R");
    const qsizetype clearing = text.indexOf("AZZERAMENTO SERIE R");
    // Checking the first position is enough: a text that is missing gives -1, which then fails one
    // of the two comparisons below.
    ASSERT_GE(plu, 0) << text.toStdString();
    EXPECT_LT(plu, departments) << text.toStdString();
    EXPECT_LT(departments, clearing) << text.toStdString();
}

} // namespace
} // namespace ulvo::reports
