// The live subtotal reports read what the simulated scales hold now, print
// it, and leave the totals on the scales.
#include "ulvo95/totals/subtotalreports.h"

#include "closingfixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/reportformat.h"
#include "ulvo95/totals/totalsrun.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>

namespace ulvo::test {
namespace {

using namespace ulvo::totals;

using reports::ReportControl;

// Prints go through a real control into one PDF in a temporary folder, and the text read back from
// it is compared with the temporary tables and with the scales. Each print writes the same
// out.pdf, so pdf() shows only the latest one and has to be called before the next. Errors the
// control reports gather in m_messages, to explain a failed print.
class SubtotalTest : public ClosingFixture
{
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_out.filePath(QStringLiteral("out.pdf")));
        m_control.setContext({db().connection(), QStringLiteral(ULVO_REPORT_DIR), m_folder.app(), 1, &m_printer});
        m_control.setErrorHandler([this](const QString &text) { m_messages << text; });
        m_control.Destination(ReportControl::Printer);
    }

    QString pdf() const { return reports::test::pdfText(m_out.filePath(QStringLiteral("out.pdf"))); }
    // Formats an expected amount with the report's own formatter, so that separators and decimals
    // match the printed text without being spelled out here.
    static QString money(double value)
    {
        reports::ReportColumn column;
        column.format = reports::ColumnFormat::Amount;
        return reports::formatValue(value, column, 1);
    }

    QTemporaryDir m_out;
    // Declared before m_control, which is given its address, so the printer is destroyed after it.
    QPrinter m_printer;
    ReportControl m_control;
    QStringList m_messages;
};

TEST_F(SubtotalTest, TheProductSubtotalsAreWhatTheScalesHoldAndStayOnThem)
{
    BookSales(20);
    // Taken before printing: the same figures serve for the table now and, at the end, to show
    // that the scales still hold them.
    const double kl = OpenValue("KL");
    const double t422 = OpenValue("T422");
    // With nothing sold, the sums below could agree at zero and prove nothing.
    ASSERT_GT(kl, 0);
    ASSERT_GT(t422, 0);

    ASSERT_TRUE(PrintSubPlu(db(), true, &m_control)) << m_messages.join(u'\n').toStdString();
    // The common products of department 0 are read from the KL and the VELDRA scales alike.
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu_Tmp WHERE CodReparto IN (0, 5, 6, 9)")),
              kl + OpenValue("VELDRA"));
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu_Tmp WHERE CodReparto = 8")), t422);
    // No department condition here: this is the sum over all families, which the report must show
    // as its total.
    const double all = Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu_Tmp"));
    const QString text = pdf();
    // Only the day is compared here; the time of day that follows it is matched by a pattern in
    // the test of all kinds.
    EXPECT_TRUE(text.contains(QLatin1String("Subtotali per prodotto: totali presenti ora sulle bilance, letti il ")
                              + QDate::currentDate().toString("dd/MM/yyyy")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(money(all))) << money(all).toStdString() << "\n" << text.toStdString();

    EXPECT_EQ(OpenValue("KL"), kl) << "a subtotal clears nothing";
    EXPECT_EQ(OpenValue("T422"), t422);
    // The reading goes to Total_Plu_Tmp; a row in Total_Plu would count as a stored closing.
    EXPECT_EQ(Count(QStringLiteral("Total_Plu")), 0) << "nothing is stored as a closing";
}

TEST_F(SubtotalTest, AReadingReplacesTheRowsOfTheLastOne)
{
    BookSales(10);
    ASSERT_TRUE(PrintSubMacchina(db(), true, &m_control));
    const int rows = Count(QStringLiteral("Total_Macchina_Tmp"));
    ASSERT_GT(rows, 0);
    // Nothing is sold between the two readings, so the count must stay the same; if the second
    // were appended, 4 rows would become 8 and the KL sum below would double.
    ASSERT_TRUE(PrintSubMacchina(db(), true, &m_control));
    EXPECT_EQ(Count(QStringLiteral("Total_Macchina_Tmp")), rows);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Macchina_Tmp WHERE IdScale IN (1, 2, 3)")),
              OpenValue("KL"));
    EXPECT_TRUE(pdf().contains(money(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Macchina_Tmp")))));
}

// Every kind prints under a title that says, in the same words for each,
// what the scales hold now and the moment it was read, day and time, never
// totals "dal" a day as if of a range of closed days.
TEST_F(SubtotalTest, EveryKindPrintsThroughItsReportUnderTitlesAlike)
{
    BookSales(10);
    const QString now = QStringLiteral(": totali presenti ora sulle bilance, letti il ");
    // Indexed by kind - 1: kind 1 takes the first title and kind 8 the last. The order must follow
    // the kind numbers, and a new kind needs its title here, or the loop reads past the end.
    const QString titles[] = {
        QStringLiteral("Subtotali per reparto") + now,
        QStringLiteral("Subtotali per prodotto") + now,
        QStringLiteral("Subtotali per gruppo merceologico") + now,
        QStringLiteral("Subtotali per operatore") + now,
        QStringLiteral("Subtotali orari") + now,
        QStringLiteral("Subtotali per macchina") + now,
        QStringLiteral("Subtotali per carcassa") + now,
        QStringLiteral("Subtotali per operazioni manuali") + now};
    for (int kind = 1; kind <= kSubKindCount; ++kind) {
        m_messages.clear();
        EXPECT_TRUE(PrintSub(db(), kind, true, &m_control)) << kind << m_messages.join(u'\n').toStdString();
        const QString text = pdf();
        // The fixed words are escaped to be matched literally; only the moment is a pattern, such
        // as 05/03/2026 10:07:09.
        const QRegularExpression title(QRegularExpression::escape(titles[kind - 1])
                                       + QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"));
        EXPECT_TRUE(text.contains(title)) << kind << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(" dal "))) << kind << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Sub-Totali"))) << kind << "\n" << text.toStdString();
    }
    // A number beyond the last kind is answered with false, not with an exception.
    EXPECT_FALSE(PrintSub(db(), 9, true, &m_control));
}

TEST_F(SubtotalTest, WithoutThePrintFlagTheTableIsFilledAndNoControlIsNeeded)
{
    BookSales(10);
    // The result is false although the table was filled, so without the print flag it does not
    // tell whether the reading worked.
    EXPECT_FALSE(PrintSubPlu(db(), false, nullptr));
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu_Tmp WHERE CodReparto IN (0, 5, 6, 9)")),
              OpenValue("KL") + OpenValue("VELDRA"));
    EXPECT_FALSE(PrintSubCarcassa(db(), false, &m_control));
    // Even a control that is passed in stays untouched when nothing is to be printed.
    EXPECT_TRUE(m_control.ReportFileName().isEmpty());
}

// A subtotal reads each family in a run of its own: the log names each by
// its family, so that no two rows of one reading share a name.
TEST_F(SubtotalTest, EachFamilysReadingIsLoggedUnderItsOwnName)
{
    BookSales(5);
    const std::pair<bool (*)(Database &, bool, reports::ReportControl *), QStringList> cases[] = {
        {&PrintSubPlu,
         {QStringLiteral("RICEZIONE TOTALI PLU KL"), QStringLiteral("RICEZIONE TOTALI PLU CLIENTE T422"),
          QStringLiteral("RICEZIONE TOTALI PLU SERIE R"), QStringLiteral("RICEZIONE TOTALI PROMOZIONALI PLU SERIE R")}},
        {&PrintSubCarcassa,
         {QStringLiteral("RICEZIONE TOTALI CARCASSA KL"), QStringLiteral("RICEZIONE TOTALI CARCASSA SERIE R"),
          QStringLiteral("RICEZIONE TOTALI CARCASSA T422")}},
        {&PrintSubMacchina, {QStringLiteral("RICEZIONE TOTALI MACCHINA KL"), QStringLiteral("RICEZIONE TOTALI MACCHINA T422")}},
        {&PrintSubReparto, {QStringLiteral("RICEZIONE TOTALI REPARTO KL"), QStringLiteral("RICEZIONE TOTALI REPARTO SERIE R")}},
    };
    for (const auto &[print, expected] : cases) {
        // Emptied for each case, so that only the rows of the coming call are compared.
        run(QStringLiteral("DELETE FROM ErrorLog"));
        print(db(), false, nullptr);
        QStringList commands;
        for (const LogRow &row : Log())
            commands << row.command;
        // Lists are equal only with the same names in the same order, so a missing, extra or
        // swapped reading fails too.
        EXPECT_EQ(commands, expected);
    }
}

TEST_F(SubtotalTest, AFailedReadingIsLeftOutOfTheTable)
{
    BookSales(10);
    FaultAt(QStringLiteral("Lettura dei subtotali: SubTotale prodotto"), QStringLiteral("fail"));
    PrintSubPlu(db(), true, &m_control);
    // COALESCE turns the NULL that SUM gives over no rows into 0.
    EXPECT_EQ(Sum(QStringLiteral("SELECT COALESCE(SUM(SalesValue), 0) FROM Total_Plu_Tmp WHERE CodReparto IN (0, 5, 6, 9)")),
              OpenValue("VELDRA"))
        << "the KL reading failed: only the VELDRA scale's products, its common ones included";
    // One family's failure does not stop the others from being read.
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu_Tmp WHERE CodReparto = 8")), OpenValue("T422"));
}

TEST_F(SubtotalTest, ASubtotalAndADayClosingNeverRunInsideEachOther)
{
    BookSales(10);
    const double kl = OpenValue("KL");
    {
        // Stands for a closing under way until the end of this block; the subtotal further down
        // can run only once it is gone.
        const TotalsRun closing;
        EXPECT_THROW(PrintSubPlu(db(), true, &m_control), Error);
        EXPECT_EQ(Count(QStringLiteral("ErrorLog")), 0) << "refused before any reading";
    }
    // And the other way round: a closing asked for while a subtotal reads.
    bool refused = false;
    // The progress callback is called while the subtotal is reading, which makes it the place to
    // try a closing in the middle of one.
    setProgress([&refused](const QString &) {
        if (refused)
            return;
        try {
            CloseAllFamilies(db(), [](const QString &) {});
        } catch (const Error &e) {
            // Only the message that a run is already in progress counts; any other error leaves
            // the flag false. Catching it here lets the subtotal carry on to its end.
            refused = e.message().startsWith(QStringLiteral("È già in corso"));
        }
    });
    EXPECT_TRUE(PrintSubPlu(db(), true, &m_control));
    EXPECT_TRUE(refused);
    EXPECT_EQ(OpenValue("KL"), kl);
    EXPECT_EQ(Count(QStringLiteral("Total_Plu")), 0);
    // Neither the refusals nor the finished subtotal leave a run marked as active.
    EXPECT_FALSE(TotalsRun::Active());
}

} // namespace
} // namespace ulvo::test
