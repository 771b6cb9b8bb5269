// The product table print of the main window, headless: the choice of
// products, and the department list hidden when the editor names one.
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "tests/ulvo95/shell/modal.h"
#include "ulvo95/products/frmselectprint.h"
#include "ulvo95/products/printtabplu.h"
#include "ulvo95/reports/reportcontrol.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace ulvo::products::test {
namespace {

using reports::ReportControl;
using ulvo::test::SharedDbTest;

// Prints into a PDF in a temporary folder, so the test can read back what reached the paper
// without a real printer.
class ProductTablePrintTest : public SharedDbTest
{
protected:
    // The base class has to set up the database first, since run needs it.
    void SetUp() override
    {
        SharedDbTest::SetUp();
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (3, 'Macelleria'), (4, 'Forno')"));
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(pdfPath());
    }

    // The context holds a pointer to m_printer, so it must not be used beyond the life of the
    // fixture.
    reports::ReportContext context()
    {
        return {db().connection(), QStringLiteral(ULVO_REPORT_DIR), m_folder.app(), 1, &m_printer};
    }
    QString pdfPath() const { return m_out.filePath(QStringLiteral("out.pdf")); }
    QString pdf() const { return reports::test::pdfText(pdfPath()); }

    // Declared before the printer and so destroyed after it; the folder is still there while the
    // printer goes away.
    QTemporaryDir m_out;
    QPrinter m_printer;
    QStringList m_messages;
};

TEST_F(ProductTablePrintTest, TheProductTableIsPrintedOnlyWhenConfirmed)
{
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, PzUnita) VALUES (3, 11, 'Bistecca', 12.5)"));
    ReportControl control;
    control.setContext(context());
    control.setErrorHandler([this](const QString &text) { m_messages << text; });

    // The handler is set up before the call, because PrintTabPlu does not return until its dialog
    // is closed. Cancelling must leave no trace: no report name in the control and no file.
    ulvotest::whenModal([](QWidget *w) { qobject_cast<frmSelectPrint *>(w)->cmdAnnulla->click(); });
    EXPECT_FALSE(products::PrintTabPlu(control, ReportControl::Printer, QString()));
    EXPECT_TRUE(control.ReportFileName().isEmpty());
    EXPECT_FALSE(QFile::exists(pdfPath()));

    bool listHidden = false;
    ulvotest::whenModal([&listHidden](QWidget *w) {
        auto *dialog = qobject_cast<frmSelectPrint *>(w);
        // Noted while the dialog is open and checked after the call. isHidden tells whether the
        // widget itself was hidden.
        listHidden = dialog->cmbReparti->isHidden() && dialog->lblLabel->isHidden();
        dialog->cmdOk->click();
    });
    EXPECT_TRUE(products::PrintTabPlu(control, ReportControl::Printer, QStringLiteral("3")));
    EXPECT_TRUE(listHidden);
    // The department named by the caller becomes the filter of the report.
    EXPECT_EQ(control.SelectionFormula(), "{rptPlu.CodReparto} = 3");
    EXPECT_TRUE(pdf().contains(QLatin1String("Bistecca")));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}

} // namespace
} // namespace ulvo::products::test
