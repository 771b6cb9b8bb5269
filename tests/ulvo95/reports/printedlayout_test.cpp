// A small transmission log and a small "Totali per prodotto" printed to PDF:
// every word, where it stands on which page, against the expected files in
// data/, written from the prints as they were before the texts were drawn
// from their kept glyphs. A change of how texts are laid out, drawn or
// broken over lines and pages shows here, to a hundredth of a point.
#include "ulvo95/reports/reportcontrol.h"

#include "reportfixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace ulvo::reports {
namespace {

// Messages as the driver writes them, each line ended by CR LF; job names
// with their trailing blanks, one too long for its column; rows enough for
// three pages.
constexpr const char *kLog = R"(
INSERT INTO ErrorLog (IdDate, Error, Command, Message) VALUES
('2026-12-01 07:00:05', 0, 'AZZERA TOTALI ', 'Bilancia 1: azzeramento eseguito' || char(13, 10)),
('2026-12-01 07:10:00', 1, 'AGGIORNA CONFIGURAZIONE REPARTI ', 'Bilancia 1: trasmissione completata' || char(13, 10) ||
  'Bilancia 2: nessuna risposta entro il tempo stabilito, trasmissione da ripetere' || char(13, 10)),
('2026-12-01 20:00:00', 0, 'CHIUSURA GIORNATA KL', ''),
('2026-12-02 07:00:00', 0, 'AGG. PRODOTTI KL/SERIE R', 'Trasmissione n. 12' || char(13, 10) ||
  'Bilancia 1: trasmissione completata' || char(13, 10) || 'Bilancia 2: trasmissione completata' || char(13, 10) ||
  'Bilancia 3: trasmissione completata' || char(13, 10) || 'Bilancia 4: trasmissione completata' || char(13, 10)),
('2026-12-02 07:30:00', 1, 'RICEZIONE TOTALI PLU ', 'Bilancia 7: il file dei totali ricevuto non è completo: ' ||
  'mancano le righe dei reparti 5, 6, 7 e 8, che saranno richieste di nuovo alla prossima lettura dei totali ' ||
  'della giornata, senza contare due volte quelle già lette' || char(13, 10) || char(13, 10) || 'Fine'),
('2026-12-02 08:00:00', 0, 'Stato della rete', 'Prezzo € 1.234,56 – «offerta»'),
('2026-12-02 09:00:00', 0, 'AGG. DATA KL', 'Bilancia 1: trasmissione completata');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)
INSERT INTO ErrorLog (IdDate, Error, Command, Message)
SELECT datetime('2026-12-03 07:00:00', '+' || (i * 7) || ' minutes'), i % 5 = 0,
  CASE i % 3 WHEN 0 THEN 'AZZERA TOTALI ' WHEN 1 THEN 'Trasmissione prodotti reparto ' || i ELSE 'Stato della rete' END,
  'Trasmissione n. ' || i || char(13, 10) || 'Bilancia 1: trasmissione completata' || char(13, 10) ||
  'Bilancia 2: trasmissione completata' || char(13, 10)
FROM n
)";

// Two departments, one with a long name, products and a customer's product
// over two days.
constexpr const char *kProducts = R"(
INSERT INTO Reparto (CodReparto, DesReparto) VALUES (1, 'Macelleria'),
  (2, 'Gastronomia e piatti pronti della casa');
INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu) VALUES (1, 10, 0, 'Bistecca di manzo'),
  (1, 11, 0, 'Salsiccia fresca'), (2, 20, 0, 'Lasagne al forno'), (2, 21, 0, 'Insalata di riso');
INSERT INTO Cliente (CodCliente, DesCliente) VALUES (3, 'Ristorante Da Gino');
INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, BCodCustomer, SalesValue, NormalValue, Spare2, TransactionCount)
VALUES ('2026-12-01 20:00:00', 1, 10, 0, 123456, 120000, 0, 12),
  ('2026-12-01 20:00:00', 1, 11, 0, 4550, 4550, 120, 3),
  ('2026-12-01 20:00:00', 2, 20, 0, 99999999, 99000000, 5, 1234),
  ('2026-12-02 20:00:00', 1, 10, 3, 7000, 7000, 0, 1),
  ('2026-12-02 20:00:00', 2, 21, 0, 1, 1, 0, 1)
)";

// Each word of the PDF on a line: its page, its box to a hundredth of a
// point, the word; today's date as OGGI.
QString Words(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox failed on " << pdf.toStdString();
        return QString();
    }
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QString out;
    int page = 0;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.trimmed().startsWith(QLatin1String("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch())
            continue;
        out += QString::number(page);
        for (int i = 1; i <= 4; ++i)
            out += u' ' + QString::number(m.captured(i).toDouble(), 'f', 2);
        out += u' ' + (m.captured(5) == today ? QStringLiteral("OGGI") : m.captured(5)) + u'\n';
    }
    return out;
}

QString Expected(const char *name)
{
    QFile f(QDir(QStringLiteral(ULVO_TEST_DATA)).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no expected file " << name;
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

struct Print
{
    const char *name;
    const char *rows;
    const char *file;
    std::vector<const char *> formulas;
    const char *selection;
    const char *expected;
};

void PrintTo(const Print &p, std::ostream *os) { *os << p.name; }

class PrintedLayout : public ::testing::TestWithParam<Print>
{
};

TEST_P(PrintedLayout, PutsEveryWordWhereItStood)
{
    const Print &print = GetParam();
    test::ReportDb db;
    db.run(QString::fromUtf8(print.rows));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ReportControl control;
    control.setContext({db.db(), QStringLiteral(ULVO_REPORT_DIR), db.appPath(), 1, &printer});
    control.Destination(ReportControl::Printer);
    control.ReportFileName(QStringLiteral(ULVO_REPORT_DIR) + u'\\' + QString::fromLatin1(print.file));
    control.DataFiles(0, db.appPath());
    for (std::size_t i = 0; i < print.formulas.size(); ++i)
        control.Formulas(int(i), QString::fromUtf8(print.formulas[i]));
    control.SelectionFormula(QString::fromLatin1(print.selection));
    ASSERT_TRUE(control.Action(1)) << control.lastError().toStdString();

    const QString words = Words(pdf);
    const QString expected = Expected(print.expected);
    EXPECT_FALSE(words.isEmpty());
    if (words != expected) {
        // The print's words beside the test, to compare with the expected file.
        const QString kept = QDir::temp().filePath(QString::fromLatin1(print.expected));
        QFile f(kept);
        if (f.open(QIODevice::WriteOnly))
            f.write(words.toUtf8());
        ADD_FAILURE() << "the words of the print differ from " << print.expected << "; the print's are in "
                      << kept.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, PrintedLayout,
    ::testing::Values(
        Print{"log", kLog, "errorlog.rpt",
              {"00_Titolo= 'Log delle trasmissioni alla data '", "01_Data= 'Data'", "02_Errore= 'Errore'",
               "03_Comando= 'Comando'", "04_Messaggio= 'Messaggio'", "05_Pagina= 'Pagina'"},
              "", "printedlayout_log.txt"},
        Print{"products", kProducts, "PluEuro.rpt",
              {"00_Titolo= 'Totali per prodotto dal '", "01_Reparto= 'Reparto'", "02_Prodotto= 'Prodotto'",
               "03_Incasso= 'Incasso'", "04_PrimoImp= 'Primo importo'", "07_ScontoPromo= 'Sconto promozionale'",
               "09_Trans= 'Transazioni'", "14_TotReparto= 'Totale reparto '", "15_GranTotale= 'Totale generale'",
               "16_DataR= 'Data di stampa'", "17_Pagina= 'Pagina'", "18_Al= 'al'", "DataDa= '01/12/2026'",
               "DataA= '02/12/2026'"},
              "{rptTotal_Plu.IdData}  in Date (2026, 12, 1) to Date (2026, 12, 2)", "printedlayout_products.txt"}),
    [](const ::testing::TestParamInfo<Print> &info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo::reports
