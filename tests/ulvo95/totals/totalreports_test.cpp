// The ten reports of the permanent totals over a range of closing dates:
// what each sets on the control, and what it prints from a few stored rows.
#include "ulvo95/totals/totalreports.h"

#include "tests/ulvo95/core/dbfixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/reportdefinition.h"
#include "ulvo95/reports/reporterror.h"
#include "ulvo95/reports/ulvoreport.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>

namespace ulvo::test {
namespace {

using namespace ulvo::totals;

using reports::ReportControl;

// Two closings inside 1 and 2 March 2026 (one late in the evening of the
// last day) and one on 5 March, outside the range. Amounts are stored as the
// scales count them, in hundredths of a euro.
void WriteTotals()
{
    const char *days[] = {"2026-03-01 10:00:00", "2026-03-02 23:59:30", "2026-03-05 09:00:00"};
    const struct
    {
        const char *table;
        const char *columns;
        const char *rows[3];
    } data[] = {
        {"Total_Grand", "SalesValue, ReceiptCount", {"10125, 3", "20250, 4", "77777, 9"}},
        {"Total_Reparto", "CodDepartment, SalesValue", {"1, 1110", "1, 2220", "1, 55555"}},
        {"Total_GruppoMerc", "CodGruppoMerc, SalesValue", {"2, 505", "2, 606", "2, 44444"}},
        {"Total_Operatore", "CodOperatore, SalesValue", {"1, 707", "1, 808", "1, 33333"}},
        {"Total_Orario", "CodHour, SalesValue", {"9, 909", "10, 101", "9, 22222"}},
        {"Total_Macchina", "IdScale, SalesValue", {"1, 1212", "1, 1313", "1, 11111"}},
        {"Total_Carcassa", "CarcassNumber, TotalValue", {"'C1', 1414", "'C1', 1515", "'C1', 88888"}},
        {"Total_Hand", "CodDepartment, WghdSaleVL", {"3, 1616", "3, 1717", "3, 99999"}},
        {"Total_Plu", "CodReparto, CodPlu, SalesValue", {"3, 7, 1001", "3, 7, 2002", "3, 7, 66666"}},
    };
    for (const auto &d : data) {
        for (int i = 0; i < 3; ++i) {
            QSqlQuery q = shared().gDatabase.prepareSql(
                QStringLiteral("INSERT INTO %1 (IdData, %2) VALUES (?, %3)")
                    .arg(QLatin1String(d.table), QLatin1String(d.columns), QLatin1String(d.rows[i])));
            q.addBindValue(QString::fromLatin1(days[i]));
            Database::exec(q, QLatin1String(d.table));
        }
    }
    // A second department inside the range, for the department condition.
    shared().gDatabase.execSql(
        QStringLiteral("INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) VALUES ('2026-03-02 08:00:00', "
                       "4, 8, 4004)"));
}

class TotalReportsTest : public SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        WriteTotals();
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_out.filePath(QStringLiteral("out.pdf")));
        m_control.setContext({db().connection(), QStringLiteral(ULVO_REPORT_DIR), m_folder.app(), 1, &m_printer});
        m_control.setErrorHandler([this](const QString &text) { m_messages << text; });
        m_control.Destination(ReportControl::Printer);
    }

    QString printed(int kind, const QString &department = QStringLiteral("*"))
    {
        reports::UlvoReport::ResetReport(m_control);
        EXPECT_TRUE(Print(db(), m_control, kind, QDate(2026, 3, 1), QDate(2026, 3, 2), department))
            << m_messages.join(u'\n').toStdString();
        return reports::test::pdfText(m_out.filePath(QStringLiteral("out.pdf")));
    }

    QTemporaryDir m_out;
    QPrinter m_printer;
    ReportControl m_control;
    QStringList m_messages;
};

struct KindCase
{
    int kind;
    const char *title;     // the start of the title
    const char *sum;       // the range's total of the kind's money column
    const char *outside;   // the value of the closing outside the range
};

class EveryKind : public TotalReportsTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(EveryKind, PrintsTheTotalsOfTheRangeOnly)
{
    const KindCase &c = GetParam();
    const QString text = printed(c.kind);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(c.title))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(c.sum))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(c.outside))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    ::testing::Values(KindCase{Gran, "Gran totale dal 01/03/2026 al 02/03/2026", "303,75", "777,77"},
                      KindCase{Reparto, "Totali per Reparto dal 01/03/2026 al 02/03/2026", "33,30",
                               "555,55"},
                      KindCase{Plu, "Totali per Prodotto dal 01/03/2026 al 02/03/2026", "70,07",
                               "666,66"},
                      KindCase{GruppoMerc, "Totali per Gruppo Merceologico dal 01/03/2026", "11,11",
                               "444,44"},
                      KindCase{Operatore, "Totali per Operatore dal 01/03/2026", "15,15", "333,33"},
                      KindCase{Orario, "Totali Orari dal 01/03/2026", "10,10", "222,22"},
                      KindCase{Macchina, "Totali per Macchina dal 01/03/2026", "25,25", "111,11"},
                      KindCase{Carcassa, "Totali per carcassa dal 01/03/2026 al 02/03/2026", "29,29",
                               "888,88"},
                      KindCase{FornPlu, "Totali per Reparto, Gruppo e Prodotto dal 01/03/2026 al 02/03/2026", "70,07",
                               "666,66"},
                      KindCase{Hand, "Totali operazioni manuali dal 01/03/2026 al 02/03/2026", "33,33",
                               "999,99"}),
    [](const ::testing::TestParamInfo<KindCase> &p) { return std::to_string(p.param.kind); });

// A closing that stored nothing (the day closing right after a retry, a
// family that sold nothing) has no row of zeros; one figure is enough for a row.
TEST_F(TotalReportsTest, AClosingThatStoredNothingHasNoRow)
{
    const struct
    {
        int kind;
        const char *table;
        const char *emptyRow;   // columns, values of the closing that stored nothing
        const char *storedRow;  // columns, values of a closing with one figure only
    } cases[] = {
        {Gran, "Total_Grand", "SalesValue, ReceiptCount) VALUES ('2026-03-01 12:34:56', 0, 0",
         "VoidCount) VALUES ('2026-03-01 13:45:07', 2"},
        {Macchina, "Total_Macchina", "IdScale, SalesValue) VALUES ('2026-03-01 12:34:56', 1, 0",
         "IdScale, TotalWeight) VALUES ('2026-03-01 13:45:07', 1, 250"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        for (const char *row : {c.emptyRow, c.storedRow})
            db().execSql(QStringLiteral("INSERT INTO %1 (IdData, %2)").arg(QLatin1String(c.table), QLatin1String(row)));
        const QString text = printed(c.kind);
        EXPECT_FALSE(text.contains(QLatin1String("12:34:56"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("13:45:07"))) << text.toStdString();
    }
}

// The manual operations name each department as the other reports do.
TEST_F(TotalReportsTest, TheManualOperationsNameTheDepartment)
{
    db().execSql(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, CodSettore, CodMesPub, TALON) "
                                "VALUES (3, 'Macelleria', 0, 0, 0)"));
    const QString text = printed(Hand);
    EXPECT_TRUE(text.contains(QLatin1String("Reparto 3 Macelleria"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Totale reparto 3 Macelleria"))) << text.toStdString();
}

// A department's line carries its figures beside its name, also for the
// common products and a long name: the columns before the figures make room.
TEST_F(TotalReportsTest, ADepartmentTotalHasItsFiguresOnItsLine)
{
    db().execSql(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, CodSettore, CodMesPub, TALON) "
                                "VALUES (5, 'Gastronomia e piatti pronti', 0, 0, 0)"));
    db().execSql(QStringLiteral("DELETE FROM Total_Hand"));
    for (const char *department : {"0", "5"})
        db().execSql(QStringLiteral("INSERT INTO Total_Hand (IdData, CodDepartment, WghdSaleVL, WghdSaleWI, WghdReturnVL, "
                                    "WghdTransCN, PNoWghdSaleVL, PNoWghdSaleIT, PNoWghdReturnVL, NNoWghdSaleVL, "
                                    "NNoWghdSaleIT, NNoWghdReturnVL) VALUES ('2026-03-02 20:45:07', %1, 1801, 14596, 0, "
                                    "16, 0, 0, 0, 0, 0, 0)")
                         .arg(QLatin1String(department)));
    const QString text = printed(Hand);
    for (const char *name : {"Totale reparto 0 Prodotti comuni", "Totale reparto 5 Gastronomia e piatti pronti"}) {
        const QStringList lines = text.split(u'\n').filter(QLatin1String(name));
        ASSERT_EQ(lines.size(), 1) << name << '\n' << text.toStdString();
        EXPECT_TRUE(lines.front().contains(QRegularExpression(QStringLiteral("\\s18,01\\s+14,596\\s"))))
            << lines.front().toStdString() << '\n' << text.toStdString();
    }
}

// An amount column's caption keeps its unit whole: "€ e Kg" on one line,
// never "importo €" over "e Kg".
TEST_F(TotalReportsTest, AnAmountCaptionKeepsItsUnitOnOneLine)
{
    // A day of a busy shop: every amount in thousands of euro.
    db().execSql(QStringLiteral("INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue, NormalValue, ZSecondValue, "
                                "ZThirdValue, Spare2, OverrideValue, TransactionCount) VALUES ('2026-03-02 20:45:05', 3, "
                                "9, 15683100, 8872400, 2305800, 1883300, 256700, 2621500, 1000)"));
    const QString text = printed(Plu);
    const QString head = text.left(text.indexOf(QLatin1String("Reparto 3")));
    ASSERT_FALSE(head.isEmpty()) << text.toStdString();
    const qsizetype units = head.count(QRegularExpression(QStringLiteral("€[ \\x{00A0}]e[ \\x{00A0}]Kg")));
    EXPECT_EQ(units, 6) << head.toStdString();
    EXPECT_EQ(head.count(u'€'), units) << head.toStdString();
}

TEST_F(TotalReportsTest, ADepartmentLimitsTheProductReportsToIt)
{
    for (int kind : {Plu, FornPlu}) {
        const QString text = printed(kind, QStringLiteral("3"));
        EXPECT_TRUE(text.contains(QLatin1String("30,03"))) << kind << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("40,04"))) << kind;
        EXPECT_FALSE(text.contains(QLatin1String("70,07"))) << kind;
    }
}

TEST_F(TotalReportsTest, TheProductReportGetsItsFileFormulasAndSelection)
{
    m_control.setCurrency(0);
    Set(db(), m_control, Plu, QDate(2003, 5, 1), QDate(2003, 5, 31), QStringLiteral("3"));
    EXPECT_TRUE(m_control.ReportFileName().endsWith(QLatin1String("/Plu.rpt")));
    EXPECT_EQ(m_control.SelectionFormula(),
              "{rptTotal_Plu.IdData}  in Date (2003, 5, 1) to Date (2003, 5, 31) and {rptTotal_Plu.CodReparto} = 3");
    EXPECT_EQ(m_control.Formulas(0), "00_Titolo= 'Totali per Prodotto dal '");
    EXPECT_EQ(m_control.Formulas(14), "14_TotReparto = 'Totale reparto: '");
    EXPECT_EQ(m_control.Formulas(19), "");
    EXPECT_EQ(m_control.Formulas(20), "DataA= '31/05/2003'");
    EXPECT_EQ(m_control.Formulas(21), "DataDa= '01/05/2003'");
    EXPECT_EQ(m_control.Formulas(23), "Lire= '£.'");
    EXPECT_EQ(m_control.DataFiles(0), m_folder.app());
}

TEST_F(TotalReportsTest, FilesFollowTheCurrencyWhereTheyHaveAVariant)
{
    const struct
    {
        int kind;
        int currency;
        const char *file;
    } cases[] = {{Gran, 0, "/Gran.rpt"},           {Gran, 1, "/GranEuro.rpt"},
                 {Carcassa, 0, "/CarcassaEuro.rpt"}, {FornPlu, 0, "/FornPluEuro.rpt"},
                 {Hand, 0, "/Hand.rpt"},           {Hand, 1, "/HandEuro.rpt"}};
    for (const auto &c : cases) {
        reports::UlvoReport::ResetReport(m_control);
        m_control.setCurrency(c.currency);
        Set(db(), m_control, c.kind, QDate(2026, 3, 1), QDate(2026, 3, 1));
        EXPECT_TRUE(m_control.ReportFileName().endsWith(QLatin1String(c.file))) << m_control.ReportFileName().toStdString();
    }
}

TEST_F(TotalReportsTest, EveryDefinitionOfTheReportFolderLoads)
{
    const QDir folder(QStringLiteral(ULVO_REPORT_DIR));
    const QStringList files = folder.entryList({QStringLiteral("*.rpt")}, QDir::Files);
    for (const char *name : {"Gran.rpt", "GranEuro.rpt", "SubPluEuro.rpt", "SubCarcassaEuro.rpt", "TabPlu.rpt",
                             "HandEuro.rpt", "FornPluEuro.rpt"})
        EXPECT_TRUE(files.contains(QLatin1String(name))) << name;
    for (const QString &file : files) {
        try {
            reports::ReportDefinition::load(folder.filePath(file), db().connection());
        } catch (const reports::ReportError &e) {
            ADD_FAILURE() << e.text().toStdString();
        }
    }
}

// Two closings of one day read apart by their time; every line of a product
// carries its base name, a customer's line the customer too; sales of no
// merchandise group are named as such.
TEST_F(TotalReportsTest, LinesTellClosingsProductsAndGroupsApart)
{
    shared().gDatabase.execSql(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (1, 'Freschi')"));
    shared().gDatabase.execSql(
        QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, CodSettore) VALUES (3, 'Gastronomia', 1)"));
    shared().gDatabase.execSql(QStringLiteral("INSERT INTO Cliente (CodCliente, DesCliente) VALUES (1, 'Ristorante')"));
    shared().gDatabase.execSql(QStringLiteral(
        "INSERT INTO Plu (CodSettore, CodReparto, CodPlu, CodCustomer, DesPlu, DesPlushort) VALUES "
        "(1, 3, 7, 0, 'Lasagne alla bolognese', 'Lasagne alla bolognese'), (1, 3, 7, 1, 'Lasagne', 'Lasagne')"));
    shared().gDatabase.execSql(QStringLiteral(
        "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, BCodCustomer, SalesValue) VALUES "
        "('2026-03-01 18:30:00', 3, 7, 1, 300)"));
    shared().gDatabase.execSql(QStringLiteral(
        "INSERT INTO Total_GruppoMerc (IdData, CodGruppoMerc, SalesValue) VALUES ('2026-03-01 10:00:00', 0, 250)"));

    for (int kind : {Plu, FornPlu}) {
        const QString text = printed(kind);
        for (const char *time : {"01/03/2026 10:00:00", "01/03/2026 18:30:00", "02/03/2026 23:59:30"})
            EXPECT_TRUE(text.contains(QLatin1String(time))) << kind << " " << time << "\n" << text.toStdString();
        EXPECT_EQ(text.count(QLatin1String("Lasagne")), 3) << kind << text.toStdString();
        EXPECT_EQ(text.count(QLatin1String("Lasagne alla bolognese")), 3) << kind << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("Ristorante"))) << kind;
    }
    const QString byGroup = printed(FornPlu);
    EXPECT_TRUE(byGroup.contains(QLatin1String("Gruppo 0 (nessun gruppo)"))) << byGroup.toStdString();
    EXPECT_TRUE(byGroup.contains(QLatin1String("Totale gruppo 0 (nessun gruppo)"))) << byGroup.toStdString();
    const QString groups = printed(GruppoMerc);
    EXPECT_TRUE(groups.contains(QLatin1String("Famiglia 0 (nessun gruppo)"))) << groups.toStdString();
    EXPECT_TRUE(groups.contains(QLatin1String("Totale 0 (nessun gruppo)"))) << groups.toStdString();
}

// Closings the journal does not list (a repair could not read it): each
// line still shows the family of its closing, the common products of
// department 0 (linked to the KL and the Serie R networks) that of the
// closing's other departments; a line nothing ties to one family shows none.
TEST_F(TotalReportsTest, ALineOfAClosingTheJournalDoesNotListShowsItsClosingsFamily)
{
    shared().gDatabase.execSql(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria'), "
                                              "(6, 'Pescheria')"));
    shared().gDatabase.execSql(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale) VALUES "
                                              "(1, 'KL', 0), (2, 'SERIE R', 2)"));
    shared().gDatabase.execSql(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) "
                                              "VALUES (5, 1, 1), (6, 2, 1), (0, 1, 9), (0, 2, 9)"));
    for (const char *row : {"'2026-03-01 11:00:00', 5, 51, 1111", "'2026-03-01 11:00:00', 0, 52, 2222",
                            "'2026-03-01 12:00:00', 6, 61, 3333", "'2026-03-01 12:00:00', 0, 53, 4444",
                            "'2026-03-01 13:00:00', 0, 54, 5555"})
        shared().gDatabase.execSql(
            QStringLiteral("INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) VALUES (%1)").arg(QLatin1String(row)));
    const QString text = printed(Plu);
    const auto lineOf = [&](const char *amount) {
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String(amount)))
                return line;
        }
        return QString();
    };
    EXPECT_TRUE(lineOf("11,11").contains(QLatin1String("KL"))) << text.toStdString();
    EXPECT_TRUE(lineOf("22,22").contains(QLatin1String("KL"))) << text.toStdString();
    EXPECT_TRUE(lineOf("33,33").contains(QLatin1String("Serie R"))) << text.toStdString();
    EXPECT_TRUE(lineOf("44,44").contains(QLatin1String("Serie R"))) << lineOf("44,44").toStdString();
    EXPECT_FALSE(lineOf("55,55").contains(QLatin1String("KL"))) << lineOf("55,55").toStdString();
    EXPECT_FALSE(lineOf("55,55").contains(QLatin1String("Serie R"))) << lineOf("55,55").toStdString();
}

TEST_F(TotalReportsTest, RangeTextHasNoLeadingZerosAcrossYears)
{
    EXPECT_EQ(RangeText(QDate(2002, 12, 30), QDate(2003, 1, 2)),
              "in Date (2002, 12, 30) to Date (2003, 1, 2)");
}

TEST_F(TotalReportsTest, TheManualOperationTableHoldsOnlyTheRange)
{
    run(QStringLiteral("INSERT INTO Total_Hand_Rpt (IdData, CodDepartment) VALUES ('2020-01-01 00:00:00', 1)"));
    Set(db(), m_control, Hand, QDate(2026, 3, 2), QDate(2026, 3, 2));
    EXPECT_EQ(m_control.SelectionFormula(), "");
    QSqlQuery q = db().execSql(QStringLiteral("SELECT IdData, WghdSaleVL FROM Total_Hand_Rpt"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2026-03-02 23:59:30");
    EXPECT_FALSE(q.next());
}

TEST_F(TotalReportsTest, TheDateListHoldsEveryClosingDayNewestFirst)
{
    EXPECT_EQ(ClosingDates(db()), QStringList({"05/03/2026", "02/03/2026", "01/03/2026"}));
    EXPECT_EQ(DateOfRow(QStringLiteral("05/03/2026")), QDate(2026, 3, 5));
    EXPECT_EQ(DateOfRow(QStringLiteral("Lun 02/03/2026")), QDate(2026, 3, 2));
    EXPECT_THROW(DateOfRow(QStringLiteral("ieri")), Error);
}

// Days stored in one table alone, two closings in one day, stamps with no
// time, with no date, empty and missing.
void storeDaysOfOtherTables()
{
    Database &db = shared().gDatabase;
    db.execSql(QStringLiteral("INSERT INTO Total_Hand (IdData) VALUES ('2026-02-27 08:00:00'), ('2026-02-27 21:00:00')"));
    db.execSql(QStringLiteral("INSERT INTO Total_Carcassa (IdData) VALUES ('2026-03-03 23:59:59'), (''), (NULL)"));
    db.execSql(QStringLiteral("INSERT INTO Total_Macchina (IdData) VALUES ('2026-03-04'), ('2026-13-45 10:00:00'), "
                              "('2026-03-04 12:00:00')"));
    db.execSql(QStringLiteral("INSERT INTO Total_Operatore (IdData) VALUES ('2027-01-01 00:00:00')"));
}

// Every day any table of the totals holds, once, whichever table holds it
// alone, however many closings it had, with or without their journal row;
// a stamp that is no date is no day.
TEST_F(TotalReportsTest, TheDateListHoldsTheDaysOfEveryTable)
{
    storeDaysOfOtherTables();
    run(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('2026-03-04 12:00:00', 1, 3)"));
    EXPECT_EQ(ClosingDates(db()), QStringList({"01/01/2027", "05/03/2026", "04/03/2026", "03/03/2026", "02/03/2026",
                                               "01/03/2026", "27/02/2026"}));
}

// The list a step at a time, of any size from one day, as the totals
// analysis fills it: the rows of the whole list, newest first, each once,
// and no further step once the oldest day was given.
TEST_F(TotalReportsTest, TheDateListAStepAtATimeIsTheWholeList)
{
    storeDaysOfOtherTables();
    const QStringList whole = ClosingDates(db());
    ASSERT_EQ(whole.size(), 7);
    for (const int count : {1, 2, 3, 7, kFirstClosingDates}) {
        QStringList rows;
        QString next;
        int steps = 0;
        do {
            const ClosingDatesStep step = ClosingDatesBefore(db(), next, count);
            rows += step.rows;
            next = step.next;
            ASSERT_LT(++steps, 20) << count;
        } while (!next.isEmpty());
        EXPECT_EQ(rows, whole) << count;
    }
}

TEST_F(TotalReportsTest, TheProductTableSelectsDatesThenDepartment)
{
    SetTabPlu(m_control, 2, QDate(2001, 3, 1), QDate(2001, 3, 15), 5, QDate(2026, 1, 1));
    EXPECT_EQ(m_control.SelectionFormula(),
              "{rptPlu.LastEdit}  in Date (2001, 3, 1) to Date (2001, 3, 15) and {rptPlu.CodReparto} = 5");
    EXPECT_EQ(m_control.Formulas(0), "00_Titolo= 'Tabella Codici Prodotto modificati dal 01/03/2001 al 15/03/2001'");
    EXPECT_EQ(m_control.Formulas(15), "15_Pagina= 'Pagina'");
    SetTabPlu(m_control, 1, QDate(), QDate(), 0, QDate(2026, 1, 7));
    EXPECT_EQ(m_control.SelectionFormula(), "{rptPlu.CodReparto} = 0");
    EXPECT_EQ(m_control.Formulas(0), "00_Titolo= 'Tabella Codici Prodotto alla data 07/01/2026'");
    SetTabPlu(m_control, 1, QDate(), QDate(), -1, QDate(2026, 1, 7));
    EXPECT_EQ(m_control.SelectionFormula(), "");
}

TEST_F(TotalReportsTest, TheProductTablePrintsTheChosenDepartment)
{
    // The heading names the department's sector, whatever its products hold.
    run(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (1, 'Freschi')"));
    run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, CodSettore) VALUES (5, 'Macelleria', 1), "
                       "(6, 'Forno', 1)"));
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, PzUnita) VALUES (5, 11, 'Bistecca', 12.5), "
                       "(6, 12, 'Pane', 3.2)"));
    SetTabPlu(m_control, 1, QDate(), QDate(), 5, QDate(2026, 1, 7));
    m_control.Destination(ReportControl::Printer);
    ASSERT_TRUE(m_control.Action(1)) << m_messages.join(u'\n').toStdString();
    const QString text = reports::test::pdfText(m_out.filePath(QStringLiteral("out.pdf")));
    EXPECT_TRUE(text.contains(QLatin1String("Bistecca")));
    EXPECT_TRUE(text.contains(QLatin1String("12,50")));
    EXPECT_TRUE(text.contains(QLatin1String("Settore 1 Freschi"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Pane")));
}

// An amount column's caption stands as its name over its unit, each on a
// line of its own and whole, at any resolution, also when a year's sums
// leave the columns no room to spare.
TEST_F(TotalReportsTest, AnAmountCaptionIsItsNameOverItsUnit)
{
    db().execSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue, NormalValue, ZSecondValue, "
                                "ZThirdValue, Spare2, OverrideValue, TransactionCount) SELECT '2026-03-02 20:45:05', 3, "
                                "i, 95683100, 88872400, 2305800, 1883300, 2567000, 2621500, 100000 FROM n"));
    for (const int dpi : {72, 300, 1200}) {
        m_printer.setResolution(dpi);
        const QString text = printed(Plu);
        const QString head = text.left(text.indexOf(QLatin1String("Reparto 3")));
        for (const char *name : {"Primo importo", "Secondo importo", "Terzo importo", "Sconto promo",
                                 "Importo override", "Importo T422"}) {
            const QString whole = QString::fromLatin1(name).replace(u' ', QStringLiteral(" {1,2}"));
            EXPECT_TRUE(head.contains(QRegularExpression(whole))) << dpi << " " << name << '\n' << head.toStdString();
        }
        EXPECT_EQ(head.count(QRegularExpression(QStringLiteral("€[ \\x{00A0}]e[ \\x{00A0}]Kg"))), 6)
            << dpi << '\n' << head.toStdString();
    }
}

} // namespace
} // namespace ulvo::test
