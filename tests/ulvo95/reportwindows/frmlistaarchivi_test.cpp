/*
 * These tests work the archive list window with real clicks and read the outcome from the
 * collected messages, the state of the report control and the text of a PDF. A fresh database,
 * output folder, printer and window are built for each test, so no choice or message carries over
 * to the next. A run takes the checked option, loads its report into the control, and ends in a
 * preview or on the printer according to the control's destination.
 */
#include "ulvo95/reportwindows/frmlistaarchivi.h"

#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/reportwindows/reportpreview.h"

#include <gtest/gtest.h>

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace ulvo::reports {
namespace {

class ArchiveWindow : public ::testing::Test
{
protected:
    // The printer writes a PDF into the temporary folder, so a printed list can be read back as
    // text. The message handler goes in before a test clicks anything, so that texts from the
    // window land in m_messages.
    void SetUp() override
    {
        usePreviewWindow();
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_out.filePath("list.pdf"));
        m_window = std::make_unique<frmListaArchivi>(
            ReportContext{m_db.db(), QStringLiteral(ULVO_REPORT_DIR), m_db.appPath(), 1, &m_printer});
        m_window->setMessageHandler([this](const QString &text) { m_messages << text; });
        m_window->show();
    }

    test::ReportDb m_db;
    QTemporaryDir m_out;
    QPrinter m_printer;
    // Declared after the database, folder and printer it is given. Members are destroyed in
    // reverse order, so the window goes before them.
    std::unique_ptr<frmListaArchivi> m_window;
    QStringList m_messages;
};

TEST_F(ArchiveWindow, OpensWithItsCaptionsAndNoListChosen)
{
    EXPECT_EQ(m_window->windowTitle(), "Lista archivi");
    EXPECT_EQ(m_window->cmdAdd()->text(), "&Esegui...");
    EXPECT_EQ(m_window->cmdClose()->text(), "&Chiudi");
    EXPECT_EQ(m_window->findChild<QTabWidget *>()->tabText(0), "Archivi");
    const char *captions[] = {"Scontrino", "Messaggi", "Messaggi pubblicitari", "Gruppi merceologici", "Iva",
                              "Barcode", "Sconti", "Tara", "Peso Fisso", "Operatori", "Settore", "Reparto ",
                              "Clienti", "Periodi promozionali", "Messaggi carcassa Non-Preset",
                              "Formato carcassa Non-Preset", "Carcassa Preset", "Carcassa Preset: liste dinamiche"};
    // Options count from 1 and captions from 0: option 5 is compared with captions[4], "Iva". A
    // new list needs its caption here too, or the loop reads past the array.
    for (int n = 1; n <= kArchiveListCount; ++n) {
        EXPECT_EQ(m_window->optReport(n)->text(), captions[n - 1]) << n;
        EXPECT_FALSE(m_window->optReport(n)->isChecked()) << n;
    }
}

// The rows don't follow the option numbers: the sixth one pairs 14 with 13. Equal tops prove a
// shared row, and each left option must start lower than the one above it.
TEST_F(ArchiveWindow, OptionsStandInTwoColumnsOfNine)
{
    // {left, right} of each row, top to bottom.
    const int rows[9][2] = {{1, 6}, {2, 7}, {3, 8}, {4, 9}, {5, 10}, {14, 13}, {17, 18}, {16, 15}, {11, 12}};
    for (int r = 0; r < 9; ++r) {
        const QRect left = m_window->optReport(rows[r][0])->geometry();
        const QRect right = m_window->optReport(rows[r][1])->geometry();
        EXPECT_EQ(left.top(), right.top()) << r;
        EXPECT_LT(left.left(), right.left()) << r;
        if (r > 0) {
            EXPECT_GT(left.top(), m_window->optReport(rows[r - 1][0])->geometry().top()) << r;
        }
    }
}

TEST_F(ArchiveWindow, RunWithoutAChoiceSaysSoAndPrintsNothing)
{
    QTest::mouseClick(m_window->cmdAdd(), Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{"Selezionare un archivio da stampare"});
    EXPECT_EQ(m_window->rptReport().lastPreview(), nullptr);
    // An empty file name shows that the run stopped before a report was put into the control.
    EXPECT_TRUE(m_window->rptReport().ReportFileName().isEmpty());
}

TEST_F(ArchiveWindow, RunShowsTheChosenListInANonModalPreviewAndStaysOpen)
{
    // Option 5 is the Iva list, hence TabIva.rpt below.
    m_window->optReport(5)->click();
    QTest::mouseClick(m_window->cmdAdd(), Qt::LeftButton);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    auto *preview = qobject_cast<QPrintPreviewDialog *>(m_window->rptReport().lastPreview());
    // Stops the test here, since the lines below dereference the preview.
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowModality(), Qt::NonModal);
    EXPECT_TRUE(preview->windowTitle().startsWith("Anteprima di stampa - Tabella dei codici Iva alla data"));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->rptReport().ReportFileName().endsWith("/TabIva.rpt"));
    preview->close();
}

TEST_F(ArchiveWindow, RunPrintsToThePrinterWhenTheControlIsSetSo)
{
    // Set before the run, which then writes to list.pdf instead of opening a preview. Option 13 is
    // the Clienti list.
    m_window->rptReport().Destination(ReportControl::Printer);
    m_window->optReport(13)->click();
    QTest::mouseClick(m_window->cmdAdd(), Qt::LeftButton);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    EXPECT_TRUE(test::pdfText(m_out.filePath("list.pdf")).contains("Tabella dei Clienti alla data"));
}

TEST_F(ArchiveWindow, AFailedPrintIsShownAndTheWindowGoesOn)
{
    // Replaces the window from SetUp with one whose report folder was never created. The handler
    // belongs to a window, so the new one needs its own.
    m_window = std::make_unique<frmListaArchivi>(
        ReportContext{m_db.db(), m_out.filePath("Nessuna"), m_db.appPath(), 1, &m_printer});
    m_window->setMessageHandler([this](const QString &text) { m_messages << text; });
    m_window->optReport(8)->click();
    QTest::mouseClick(m_window->cmdAdd(), Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{"Il report TabTara.rpt non esiste"});
    // The same choice is run again: a second message shows that the first failure left the window
    // usable.
    m_window->optReport(8)->click();
    QTest::mouseClick(m_window->cmdAdd(), Qt::LeftButton);
    EXPECT_EQ(m_messages.size(), 2);
}

TEST_F(ArchiveWindow, CloseResetsTheControlAndClosesTheWindow)
{
    m_window->rptReport().Destination(ReportControl::Printer);
    m_window->optReport(10)->click();
    QTest::mouseClick(m_window->cmdAdd(), Qt::LeftButton);
    // The run must have filled a formula first, otherwise the checks for empty ones after closing
    // would prove nothing.
    ASSERT_FALSE(m_window->rptReport().Formulas(6).isEmpty());
    QTest::mouseClick(m_window->cmdClose(), Qt::LeftButton);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_window->rptReport().ReportFileName().isEmpty());
    EXPECT_TRUE(m_window->rptReport().DataFiles(0).isEmpty());
    for (int i = 0; i < ReportControl::kFormulaCount; ++i)
        EXPECT_TRUE(m_window->rptReport().Formulas(i).isEmpty()) << i;
}

} // namespace
} // namespace ulvo::reports
