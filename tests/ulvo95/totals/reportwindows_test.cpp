// The report windows of the totals, headless: the analysis window over the
// permanent totals, its department choice and the subtotal window.
#include "tests/support/qstringprint.h"
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "tests/ulvo95/shell/modal.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/totals/clschoserep.h"
#include "ulvo95/totals/frmchoserep.h"
#include "ulvo95/totals/frmreport.h"
#include "ulvo95/totals/frmsubreport.h"
#include "ulvo95/reportwindows/reportpreview.h"
#include "ulvo95/widgets/formwait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QToolBar>
#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace ulvo::test {
namespace {

using namespace ulvo::totals;

using reports::ReportControl;

// Drives the real report windows against a small seeded database, with a printer that writes a
// PDF, and judges them by the text of that PDF, the caught messages and the state of the widgets.
// SetUp fills the tables, then a test adds or deletes rows, opens a window through analysis(),
// subtotalIn() or directly, clicks, and reads the outcome. Rows have to be in place before the
// window opens, since the analysis window lists its days on opening. The test framework builds a
// new fixture for each test, so the PDF folder, printer and messages start out fresh.
class ReportWindowsTest : public SharedDbTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the inserts below work on the fixture's database.
        SharedDbTest::SetUp();
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (3, 'Macelleria'), (4, 'Forno')"));
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES (1, 'KL', 0, 1)"));
        // Both departments sit on host 1, so a scale family is in use. Most subtotal tests that
        // press Esegui empty this table again, so that the run goes straight to the report instead
        // of stopping at the readings.
        run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (3, 1, 1), "
                           "(4, 1, 2)"));
        // Amounts as the scales count them, in hundredths of a euro.
        run(QStringLiteral("INSERT INTO Total_Grand (IdData, SalesValue) VALUES ('2026-03-01 10:00:00', 10125), "
                           "('2026-03-02 20:00:00', 20250), ('2026-03-05 09:00:00', 77777)"));
        // These rows share 1 and 2 March with Total_Grand, while 5 March stands only there: five
        // rows in two tables give three closing days. The amounts differ in every row, so a figure
        // found in a PDF, such as 10,01 or 40,04, points to one row.
        run(QStringLiteral("INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) VALUES "
                           "('2026-03-01 10:00:00', 3, 7, 1001), ('2026-03-02 20:00:00', 4, 8, 4004)"));
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(pdfPath());
    }

    // The context holds a pointer to m_printer, so a window must not outlive the fixture. A test
    // passes another folder to make the report file impossible to find.
    reports::ReportContext context(const QString &folder = QStringLiteral(ULVO_REPORT_DIR))
    {
        return {db().connection(), folder, m_folder.app(), 1, &m_printer};
    }
    QString pdfPath() const { return m_out.filePath(QStringLiteral("out.pdf")); }
    // Reads the file again on each call, so after a second print the text has to be fetched anew.
    QString pdf() const { return reports::test::pdfText(pdfPath()); }

    // The message handler collects texts in m_messages, where a test can compare them. The
    // destination is the printer, hence the PDF; a test that wants the preview changes it after
    // this call. The window is shown because later checks depend on visibility and focus.
    std::unique_ptr<frmReport> analysis(const QString &folder = QStringLiteral(ULVO_REPORT_DIR))
    {
        auto window = std::make_unique<frmReport>(context(folder));
        window->setMessageHandler([this](const QString &text) { m_messages << text; });
        window->rptReport().Destination(ReportControl::Printer);
        window->show();
        return window;
    }

    // A subtotal window of the departments in area, inside main, shown and active.
    frmSubReport *subtotalIn(QMdiArea &area, QWidget &main)
    {
        // Allocated without a parent: addSubWindow wraps it in a QMdiSubWindow, and the area owns
        // both from then on. The area and main may be the same widget.
        auto *window = new frmSubReport(1, context());
        window->setMessageHandler([this](const QString &text) { m_messages << text; });
        area.addSubWindow(window);
        main.show();
        // The parent is now the frame made by addSubWindow, which does not show it by itself.
        window->parentWidget()->show();
        main.activateWindow();
        // Key presses sent to the main window's handle need it active. This is an EXPECT because
        // an ASSERT returns without a value and cannot stand in a function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        return window;
    }

    // Declared before the printer, so the folder is destroyed, and its files removed, only after
    // the printer is gone.
    QTemporaryDir m_out;
    QPrinter m_printer;
    QStringList m_messages;
};

TEST_F(ReportWindowsTest, TheAnalysisWindowListsTheClosingDaysAndOffersTenKinds)
{
    const auto window = analysis();
    EXPECT_EQ(window->windowTitle(), "Scelta criteri di reportistica");
    ASSERT_EQ(window->lstData()->count(), 3);
    EXPECT_EQ(window->lstData()->item(0)->text(), "05/03/2026");
    EXPECT_EQ(window->lstData()->item(2)->text(), "01/03/2026");
    EXPECT_TRUE(window->optReport(Plu)->isChecked());
    // Indexed by the value of the kind, not by the place on screen: the keyboard test below shows
    // that the screen order is different. A new kind needs its caption at the matching index.
    const char *captions[] = {"Gran totale", "Totali per reparto", "Totali per prodotto",
                              "Totali per gruppi merceologici", "Totali per operatore", "Totali orari",
                              "Totali per macchina", "Totali per carcassa",
                              "Totali per Reparto, Gruppo e Prodotto", "Totali operazioni manuali"};
    for (int kind = 0; kind < kKindCount; ++kind)
        EXPECT_EQ(window->optReport(kind)->text(), captions[kind]) << kind;
}

// Each kind stands under a heading that says whose totals its report holds,
// in the words of the report's own line under its title ("Solo bilance KL e
// bilance SERIE R: ..."); a report without such a line holds every family.
TEST_F(ReportWindowsTest, EachKindStandsUnderTheFamiliesItsReportHolds)
{
    const struct
    {
        int kind;
        const char *file;
    } reportsOf[] = {{Gran, "GranEuro.rpt"},         {Reparto, "RepartoEuro.rpt"},     {Plu, "PluEuro.rpt"},
                     {GruppoMerc, "GruppoMercEuro.rpt"}, {Operatore, "OperatoreEuro.rpt"}, {Orario, "OrarioEuro.rpt"},
                     {Macchina, "MacchinaEuro.rpt"}, {Carcassa, "CarcassaEuro.rpt"}, {FornPlu, "FornPluEuro.rpt"},
                     {Hand, "HandEuro.rpt"}};
    const auto window = analysis();
    // Only direct children of the options' container are taken, so labels nested deeper or
    // elsewhere in the window cannot pass for headings.
    const QList<QLabel *> labels =
        window->optReport(Gran)->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(labels.isEmpty());
    for (const auto &r : reportsOf) {
        QFile file(QDir(QStringLiteral(ULVO_REPORT_DIR)).filePath(QString::fromLatin1(r.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.file;
        // A report names its line by a string number: "header = {Text512}", for example, would
        // capture 512. Multiline matching lets ^ find the line anywhere in the file.
        const QRegularExpressionMatch header =
            QRegularExpression(QStringLiteral("^header = \\{Text(\\d+)\\}"), QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(file.readAll()));
        // The string is cut at its first colon, so "Solo bilance KL e bilance SERIE R: ..." leaves
        // "Solo bilance KL e bilance SERIE R". A report without a header line is expected under a
        // heading that begins with "Ogni famiglia".
        const QString holds = header.hasMatch() ? LoadResString(header.captured(1).toInt()).section(u':', 0, 0)
                                                : QStringLiteral("Ogni famiglia");
        // The heading: the nearest label above the option.
        const QWidget *option = window->optReport(r.kind);
        // Positions are mapped to the window so that labels and options are compared in one
        // coordinate system, whatever their parents.
        const int top = option->mapTo(window.get(), QPoint(0, 0)).y();
        const QLabel *heading = nullptr;
        for (const QLabel *label : labels) {
            const int y = label->mapTo(window.get(), QPoint(0, 0)).y();
            // Keeps the lowest visible label that is still above the option: with labels at 20 and
            // 120 and an option at 150, 120 wins. Only the height counts, so the check relies on
            // headings and options standing in one column.
            if (label->isVisible() && y < top && (!heading || y > heading->mapTo(window.get(), QPoint(0, 0)).y()))
                heading = label;
        }
        ASSERT_NE(heading, nullptr) << r.file;
        if (header.hasMatch())
            EXPECT_EQ(heading->text(), holds) << r.file;
        else
            EXPECT_TRUE(heading->text().startsWith(holds)) << r.file << ": " << heading->text().toStdString();
    }
}

// Years of closings: the window opens with the newest days listed at once
// and the older ones follow while it is in use, until the oldest, each day
// once, newest first, a row selected meanwhile staying selected.
TEST_F(ReportWindowsTest, TheAnalysisWindowListsTheNewestDaysAtOnceAndTheOthersAfter)
{
    // Beyond the first batch this leaves two full steps and a remainder, so the filling has to
    // repeat and also to end on a partly filled step.
    const int days = kFirstClosingDates + 2 * kClosingDatesStep + 17;
    // Generates one closing a day backwards from 28 February: n = 1 gives 27 February, n = 2 the
    // 26th. None coincides with the three seeded days in March, hence the total of days + 3
    // expected below.
    run(QStringLiteral("WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < %1) "
                       "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) "
                       "SELECT datetime('2026-02-28 20:00:00', '-' || n || ' days'), 3, 1, 100 FROM d")
            .arg(days));
    const auto window = analysis();
    QListWidget *list = window->lstData();
    // No events have been processed since the window was built, so this count is the first batch
    // alone. QTRY_COMPARE below runs the event loop, and the older days arrive then.
    ASSERT_EQ(list->count(), kFirstClosingDates);
    EXPECT_EQ(list->item(0)->text(), "05/03/2026");
    // The newest day is selected on opening. It is cleared so that row 1 is the one selection that
    // has to survive the rows added later.
    list->clearSelection();
    list->item(1)->setSelected(true);
    QTRY_COMPARE(list->count(), days + 3);
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    // Comparing with the full query result checks order, completeness and the absence of repeated
    // days in one step.
    EXPECT_EQ(rows, ClosingDates(db()));
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_TRUE(m_messages.isEmpty());
}

// The newest day is chosen as the window opens: Esegui prints it at once.
// With no day chosen Esegui prints nothing and says what it needs, with the
// keyboard back in the list of days.
TEST_F(ReportWindowsTest, EseguiPrintsTheNewestDayAtOnceAndSaysWhenNoDayIsChosen)
{
    const auto window = analysis();
    window->optReport(Gran)->click();
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_TRUE(pdf().contains(QLatin1String("Gran totale dal 05/03/2026 al 05/03/2026"))) << pdf().toStdString();

    // The first print left a PDF and a report name behind. Both are cleared here, otherwise the
    // checks below could not tell that the second click did nothing.
    QFile::remove(pdfPath());
    window->lstData()->clearSelection();
    reports::UlvoReport::ResetReport(window->rptReport());
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{LoadResString(strings::totalreports::kStrNoDay)});
    EXPECT_TRUE(m_messages.value(0).contains(QLatin1String("Nessun giorno selezionato")));
    EXPECT_TRUE(window->rptReport().ReportFileName().isEmpty());
    EXPECT_FALSE(QFile::exists(pdfPath()));
    // The focus can be checked only while the window is active; where the platform has not
    // activated it, the second condition lets the test pass.
    EXPECT_TRUE(window->lstData()->hasFocus() || !window->isActiveWindow());
}

TEST_F(ReportWindowsTest, WithoutAnyClosingEseguiSaysThereIsNothingToPrint)
{
    // The seeded closings lie in these two tables, so both have to be emptied to leave no day in
    // the list.
    for (const char *table : {"Total_Grand", "Total_Plu"})
        run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const auto window = analysis();
    ASSERT_EQ(window->lstData()->count(), 0);
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{LoadResString(strings::totalreports::kStrNoClosing)});
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(ReportWindowsTest, TheSelectedRowsGiveTheRangeUnselectedRowsBetweenIncluded)
{
    const auto window = analysis();
    window->optReport(Gran)->click();
    // Rows 0 and 2 are 5 and 1 March; 2 March between them stays unselected. The range still
    // covers it: 101,25 + 202,50 + 777,77 = 1.081,52, where the two selected days alone would give
    // 879,02.
    window->lstData()->item(0)->setSelected(true);
    window->lstData()->item(2)->setSelected(true);
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    QString text = pdf();
    EXPECT_TRUE(text.contains(QLatin1String("Gran totale dal 01/03/2026 al 05/03/2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("1.081,52"))) << text.toStdString();

    window->lstData()->clearSelection();
    window->lstData()->item(1)->setSelected(true);
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    text = pdf();
    EXPECT_TRUE(text.contains(QLatin1String("Gran totale dal 02/03/2026 al 02/03/2026"))) << text.toStdString();
    // 101,25 is the amount of 1 March. Its absence shows that the range has really shrunk to 2
    // March and that the earlier selection is gone.
    EXPECT_FALSE(text.contains(QLatin1String("101,25")));
}

// The report kinds are one choice by the keyboard: Tab reaches the ticked
// kind, the arrows move the tick down the kinds as they stand on screen, and
// Esegui prints the kind ticked.
TEST_F(ReportWindowsTest, TheKeyboardTicksTheKindThatIsPrinted)
{
    const auto window = analysis();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The kinds from top to bottom as the user sees them, which is not the order of their values.
    // Tab order and arrow keys have to follow this list.
    const int onScreen[] = {Plu, FornPlu, Carcassa, Gran, Reparto, GruppoMerc, Operatore, Macchina, Orario, Hand};
    QList<QWidget *> chain;
    // The focus chain is a ring through every widget of the window. The walk starts at Plu, skips
    // whatever is not a radio button and stops once it has as many buttons as there are kinds.
    for (QWidget *w = window->optReport(Plu); chain.size() < kKindCount; w = w->nextInFocusChain())
        if (qobject_cast<QRadioButton *>(w))
            chain << w;
    for (int i = 0; i < kKindCount; ++i)
        EXPECT_EQ(chain.at(i), window->optReport(onScreen[i])) << i;

    window->lstData()->setFocus();
    window->lstData()->clearSelection();
    window->lstData()->item(1)->setSelected(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->optReport(Plu));
    // Three steps down from Plu pass FornPlu and Carcassa and end on Gran, following the screen
    // order above.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), window->optReport(Gran));
    EXPECT_TRUE(window->optReport(Gran)->isChecked());
    EXPECT_FALSE(window->optReport(Plu)->isChecked());
    // Back to the list and again: Tab lands on the kind now ticked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), window->lstData());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->optReport(Gran));

    // Alt+E as the system delivers it: Esegui is pressed a moment later.
    QSignalSpy pressed(window->cmdAdd(), &QPushButton::clicked);
    // Sent to the window handle rather than to a widget, so the key takes the way of a real key
    // press and the shortcut is resolved.
    QTest::keyClick(window->windowHandle(), Qt::Key_E, Qt::AltModifier);
    // The count is looked at first, because wait() watches only for a further signal and would
    // time out if the click had already come.
    ASSERT_TRUE(pressed.count() == 1 || pressed.wait());
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_TRUE(pdf().contains(QLatin1String("Gran totale dal 02/03/2026 al 02/03/2026"))) << pdf().toStdString();
}

// Esegui of a kind that asks nothing first (the operators' totals, the
// manual operations) shows the hourglass while the days are read: it is up
// by the time the report is ready for its preview, and gone after.
TEST_F(ReportWindowsTest, EseguiShowsTheHourglassWhileTheReportIsRead)
{
    run(QStringLiteral("INSERT INTO Total_Operatore (IdData, CodOperatore, SalesValue) VALUES "
                       "('2026-03-02 20:00:00', 1, 707)"));
    run(QStringLiteral("INSERT INTO Total_Hand (IdData, CodDepartment, WghdSaleVL) VALUES "
                       "('2026-03-02 20:00:00', 3, 1616)"));
    for (const int kind : {Operatore, Hand}) {
        QStringList titles;
        Qt::CursorShape pointer = Qt::ArrowCursor;
        // This hook stands in for the preview. It runs at the moment the report is ready, so the
        // cursor it records is the one the user sees then. overrideCursor() is null when no
        // override is set, in which case pointer keeps the arrow and the check fails.
        ReportControl::setPreviewWindow([&](QWidget *parent, const QString &title, const auto &) {
            titles << title;
            if (const QCursor *shown = QGuiApplication::overrideCursor())
                pointer = shown->shape();
            auto *preview = new QWidget(parent, Qt::Window);
            preview->setAttribute(Qt::WA_DeleteOnClose);
            return preview;
        });
        const auto window = analysis();
        // analysis() has set the printer; only the preview destination reaches the hook.
        window->rptReport().Destination(ReportControl::Preview);
        window->optReport(kind)->click();
        window->lstData()->item(1)->setSelected(true);
        QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
        // The hook belongs to the class, not to this window, and refers to variables of this loop
        // pass. It is taken out before the ASSERT, which could leave the test at once.
        ReportControl::setPreviewWindow(nullptr);
        ASSERT_EQ(titles.size(), 1) << kind << ' ' << m_messages.join(u'\n').toStdString();
        EXPECT_EQ(pointer, Qt::WaitCursor) << titles.front().toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << titles.front().toStdString();
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}

TEST_F(ReportWindowsTest, TheProductReportAsksForTheDepartmentAndPrintsIt)
{
    const auto window = analysis();
    window->lstData()->item(1)->setSelected(true);
    // Both product closings, 1 and 2 March, are in the range. So when 10,01 is missing from the
    // PDF, the department has removed it and not the date.
    window->lstData()->item(2)->setSelected(true);
    QStringList offered;
    // Registered before the click, since the click does not return until the department dialog has
    // been answered.
    ulvotest::whenModal([&offered](QWidget *w) {
        auto *dialog = qobject_cast<frmChoseRep *>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Scelta reparto");
        for (int i = 0; i < dialog->cmbReparti->count(); ++i)
            offered << dialog->cmbReparti->itemText(i);
        // The entry is found by department code, not by position: Forno has code 4 but stands at
        // index 3, after the two general entries and Macelleria.
        dialog->cmbReparti->setCurrentIndex(dialog->cmbReparti->findData(4));
        dialog->cmdOk->click();
    });
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    EXPECT_EQ(offered, QStringList({"Tutti i reparti", "Prodotti comuni", "Macelleria", "Forno"}));
    EXPECT_TRUE(window->rptReport().SelectionFormula().endsWith(QLatin1String(" and {rptTotal_Plu.CodReparto} = 4")));
    const QString text = pdf();
    EXPECT_TRUE(text.contains(QLatin1String("40,04"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("10,01")));
}

// The common products sold on the KL scales are stored under department 0:
// the product report offers it, so that its figures can be printed alone.
TEST_F(ReportWindowsTest, TheCommonProductsDepartmentIsOfferedAndPrintsItsProducts)
{
    // Same day as the 40,04 of department 4, so only the department condition can keep that figure
    // out of the PDF.
    run(QStringLiteral("INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) VALUES "
                       "('2026-03-02 20:00:00', 0, 1, 2002)"));
    const auto window = analysis();
    window->lstData()->item(1)->setSelected(true);
    ulvotest::whenModal([](QWidget *w) {
        auto *dialog = qobject_cast<frmChoseRep *>(w);
        ASSERT_NE(dialog, nullptr);
        // findData returns the row, or -1 when nothing matches. The 0 passed in is the department
        // code, the 0 compared with is the lowest valid row.
        ASSERT_GE(dialog->cmbReparti->findData(0), 0) << "department 0 offered";
        dialog->cmbReparti->setCurrentIndex(dialog->cmbReparti->findData(0));
        dialog->cmdOk->click();
    });
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    EXPECT_TRUE(window->rptReport().SelectionFormula().endsWith(QLatin1String(" and {rptTotal_Plu.CodReparto} = 0")));
    const QString text = pdf();
    EXPECT_TRUE(text.contains(QLatin1String("20,02"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("40,04"))) << text.toStdString();
}

TEST_F(ReportWindowsTest, CancelInTheDepartmentChoicePrintsNothing)
{
    const auto window = analysis();
    window->optReport(FornPlu)->click();
    window->lstData()->item(1)->setSelected(true);
    // The same window serves both rounds. That works because neither way of leaving the dialog may
    // set a report or write a file, so the second round starts as clean as the first.
    for (const char *button : {"cmdAnnulla", "close box"}) {
        ulvotest::whenModal([button](QWidget *w) {
            auto *dialog = qobject_cast<frmChoseRep *>(w);
            ASSERT_NE(dialog, nullptr);
            // Moves off the opening entry first, so that the test shows a choice already made
            // being dropped on cancel.
            dialog->cmbReparti->setCurrentIndex(1);
            if (QLatin1String(button) == QLatin1String("cmdAnnulla"))
                dialog->cmdAnnulla->click();
            else
                dialog->close();
        });
        QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
        EXPECT_TRUE(window->rptReport().ReportFileName().isEmpty()) << button;
        EXPECT_FALSE(QFile::exists(pdfPath())) << button;
        EXPECT_TRUE(m_messages.isEmpty()) << button;
    }
}

// The result is text: "*" for every department, otherwise the department code, such as "3". One
// clsChoseRep can be executed again, and the later answer replaces the earlier one.
TEST_F(ReportWindowsTest, ConfirmingTheChoiceAtOnceMeansEveryDepartment)
{
    ulvotest::whenModal([](QWidget *w) { qobject_cast<frmChoseRep *>(w)->cmdOk->click(); });
    clsChoseRep choice;
    ASSERT_TRUE(choice.Execute());
    EXPECT_EQ(choice.Reparto(), "*");
    ulvotest::whenModal([](QWidget *w) {
        auto *dialog = qobject_cast<frmChoseRep *>(w);
        dialog->cmbReparti->setCurrentIndex(dialog->cmbReparti->findData(3));
        dialog->cmdOk->click();
    });
    ASSERT_TRUE(choice.Execute());
    EXPECT_EQ(choice.Reparto(), "3");
}

TEST_F(ReportWindowsTest, AReportErrorIsShown)
{
    // The folder "Nessuna" is never created inside the temporary folder, so the report file cannot
    // be found there.
    const auto window = analysis(m_out.filePath(QStringLiteral("Nessuna")));
    window->optReport(Gran)->click();
    window->lstData()->item(0)->setSelected(true);
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{"Il report GranEuro.rpt non esiste"});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ReportWindowsTest, AnUnreadableDateIsShown)
{
    const auto window = analysis();
    // The window takes its dates from the text of the rows, so changing the text is enough to feed
    // it a day that does not exist. The message has to quote that text, and no report may be set.
    window->lstData()->item(0)->setText(QStringLiteral("Lun 35/03/2026"));
    window->optReport(Gran)->click();
    window->lstData()->item(0)->setSelected(true);
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QLatin1String("Lun 35/03/2026")));
    EXPECT_TRUE(window->rptReport().ReportFileName().isEmpty());
}

TEST_F(ReportWindowsTest, CloseResetsTheControl)
{
    const auto window = analysis();
    window->optReport(Gran)->click();
    window->lstData()->item(0)->setSelected(true);
    QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
    // Makes sure that there is something to reset; without it the checks after closing could pass
    // on a control that was never filled.
    ASSERT_FALSE(window->rptReport().ReportFileName().isEmpty());
    QTest::mouseClick(window->cmdClose(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->rptReport().ReportFileName().isEmpty());
    EXPECT_TRUE(window->rptReport().SelectionFormula().isEmpty());
}

TEST_F(ReportWindowsTest, TheSubtotalWindowRunsItsKindAndThenOnlyCloses)
{
    // Kinds 1 and 8 are the two ends of the range with captions of their own. 0 and 9 lie just
    // outside it and get the general caption.
    struct
    {
        int kind;
        const char *caption;
    } cases[] = {{1, "SubTotale reparto"}, {8, "SubTotale operazioni manuali"}, {0, "Report SubTotali"},
                 {9, "Report SubTotali"}};
    for (const auto &c : cases) {
        frmSubReport window(c.kind, context());
        EXPECT_EQ(window.windowTitle(), c.caption);
    }
    // No family in use: the department report prints its empty table.
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    frmSubReport window(1, context());
    window.setMessageHandler([this](const QString &text) { m_messages << text; });
    window.rptReportSub().Destination(ReportControl::Printer);
    window.show();
    EXPECT_EQ(window.lblText()->text(), "Vuoi eseguire il report del SubTotale scelto?");
    QTest::mouseClick(window.cmdExec(), Qt::LeftButton);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_TRUE(pdf().contains(QLatin1String("Subtotali per reparto: totali presenti ora sulle bilance, letti il ")));
    // After the run the window has nothing left to do but close: the question gives way to the
    // completion text, Esegui is hidden and Annulla reads "Chiudi".
    EXPECT_EQ(window.lblText()->text(), "Esecuzione report completata");
    EXPECT_FALSE(window.cmdExec()->isVisible());
    EXPECT_EQ(window.cmdAnnulla()->text(), "Chiudi");
}

// Done, the window closes from the keyboard as well as with the mouse; Esc
// also closes it before the run, as Annulla does.
TEST_F(ReportWindowsTest, TheSubtotalWindowClosesWithEnterOrEsc)
{
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    // After the run Return, Enter and Esc all close. Before it Esc still closes, but Return must
    // leave the window open, so that a stray Enter does not dismiss the question.
    struct
    {
        Qt::Key key;
        bool run;
        bool closes;
    } cases[] = {{Qt::Key_Return, true, true}, {Qt::Key_Enter, true, true}, {Qt::Key_Escape, true, true},
                 {Qt::Key_Escape, false, true}, {Qt::Key_Return, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << int(c.key) << (c.run ? " done" : " before the run"));
        frmSubReport window(1, context());
        window.setMessageHandler([this](const QString &text) { m_messages << text; });
        window.rptReportSub().Destination(ReportControl::Printer);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (c.run) {
            QTest::mouseClick(window.cmdExec(), Qt::LeftButton);
            ASSERT_EQ(window.lblText()->text(), "Esecuzione report completata");
        }
        // Goes to the window and not to a chosen button, so the test also depends on where the
        // window has put its focus.
        QTest::keyClick(window.windowHandle(), c.key);
        EXPECT_EQ(window.isVisible(), !c.closes);
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}

// Inside the main window, the preview of the subtotal outlives the window:
// Enter closes the window once it is done, not the report on screen.
TEST_F(ReportWindowsTest, TheSubtotalPreviewStaysWhenTheWindowCloses)
{
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    // A QPointer turns null when its widget is deleted, so the checks at the end can tell a
    // preview that survived from one destroyed together with the subtotal window.
    QPointer<QWidget> preview;
    ReportControl::setPreviewWindow([&preview](QWidget *parent, const QString &title, const auto &) {
        preview = new QWidget(parent, Qt::Window);
        preview->setWindowTitle(title);
        preview->show();
        return preview.data();
    });
    QMdiArea main;
    frmSubReport *window = subtotalIn(main, main);
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QTest::mouseClick(window->cmdExec(), Qt::LeftButton);
    ASSERT_NE(preview, nullptr);
    // The preview has been shown on top. The main window has to be active again before Return can
    // reach the subtotal window inside it.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(main.windowHandle(), Qt::Key_Return);
    // A closed sub-window is deleted through a deferred event. Sending these events here carries
    // out the deletion without running the event loop, and frame can then be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->windowTitle().contains(QLatin1String("Subtotali per reparto")));
    ReportControl::setPreviewWindow(nullptr);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}

// Once the subtotal is on screen, the report has the keyboard, not the main
// window behind it: Esc closes the report and leaves the subtotal window,
// done, where it was.
TEST_F(ReportWindowsTest, TheSubtotalPreviewHasTheKeyboardOnceUp)
{
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    QPointer<QDialog> preview;
    // A QDialog, because it closes on Esc by itself. With WA_DeleteOnClose it may be gone entirely
    // afterwards, which is why the check below accepts a null pointer as well as a hidden dialog.
    ReportControl::setPreviewWindow([&preview](QWidget *parent, const QString &title, const auto &) {
        preview = new QDialog(parent);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowTitle(title);
        preview->show();
        return static_cast<QWidget *>(preview.data());
    });
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    frmSubReport *window = subtotalIn(*area, main);
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QTest::mouseClick(window->cmdExec(), Qt::LeftButton);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(main.isEnabled()) << "the wait is over";
    // The window system tells of the activation as an event of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview && QApplication::focusWindow() == preview->windowHandle(); }))
        << "the report has the keyboard";
    // Sent to whichever window has the focus, not to the preview by name: if the main window had
    // kept the keyboard, Esc would close the subtotal window and the checks below would fail.
    QTest::keyClick(QApplication::focusWindow(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull() || !preview->isVisible()) << "Esc closes the report";
    ASSERT_FALSE(frame.isNull()) << "and not the subtotal window behind it";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(window->lblText()->text(), "Esecuzione report completata");
    ReportControl::setPreviewWindow(nullptr);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}

// While the report is laid out for its preview, after the readings, the
// pointer is the hourglass and the wait window names the report: the user
// sees that work goes on.
TEST_F(ReportWindowsTest, TheSubtotalPreviewShowsItIsPreparing)
{
    run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
    // Uses the program's own preview instead of a hook of the test, as the real
    // QPrintPreviewDialog and its toolbar are examined here.
    reports::usePreviewWindow();
    // What the screen shows as the preview first appears.
    struct Seen : QObject
    {
        bool shown = false;
        bool hourglass = false;
        bool exposed = false;
        bool hourglassOnScreen = false;
        QString step;
        // Installed on the application, this filter sees events before their receivers do. It
        // records two moments: the first Show of the preview dialog, then the first Expose of a
        // window after that. The flags shown and exposed keep later events from overwriting what
        // was recorded.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The screen gets the window's pages as the window takes this event.
            if (const auto *on = qobject_cast<QWindow *>(watched); on && event->type() == QEvent::Expose && shown
                && !exposed && on->isExposed()) {
                exposed = true;
                hourglassOnScreen = QGuiApplication::overrideCursor()
                                    && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            }
            if (event->type() == QEvent::Show && qobject_cast<QPrintPreviewDialog *>(watched) && !shown) {
                shown = true;
                hourglass = QGuiApplication::overrideCursor()
                            && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
                // current() may give no wait window; step then stays empty and the pattern below
                // does not match.
                if (frmWait *wait = FormWait::current())
                    step = wait->txtTitolo->text();
            }
            // Nothing is held back: the events go on to their receivers, so watching does not
            // change what is being tested.
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    frmSubReport *window = subtotalIn(*area, main);
    QTest::mouseClick(window->cmdExec(), Qt::LeftButton);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.hourglass);
    // Only the time of reading may vary, for example "02/03/2026 20:00:00"; the rest of the text
    // has to match from beginning to end.
    EXPECT_TRUE(seen.step.contains(QRegularExpression(
        QStringLiteral("^Preparazione in corso: Anteprima di stampa - Subtotali per reparto: totali presenti ora sulle "
                       "bilance, letti il \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))))
        << seen.step.toStdString();
    // The hourglass lasts until the preview is on screen, then the arrow is back.
    EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }, 10000))
        << "the arrow is back";
    qApp->removeEventFilter(&seen);
    // Checked after the wait above, because the expose event may be delivered only once the event
    // loop runs.
    EXPECT_TRUE(seen.exposed);
    EXPECT_TRUE(seen.hourglassOnScreen);
    // Its print stands first in its bar, where a narrow screen still shows
    // it, and answers Ctrl+P.
    QPrintPreviewDialog *preview = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<QPrintPreviewDialog *>(top); p && p->isVisible())
            preview = p;
    ASSERT_NE(preview, nullptr);
    auto *bar = preview->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());
    QAction *first = bar->actions().first();
    // Compared with Qt's own translation of "Print", so the check holds in whatever language the
    // dialog is shown.
    EXPECT_EQ(first->text(), QCoreApplication::translate("QPrintPreviewDialog", "Print"));
    EXPECT_EQ(first->shortcut(), QKeySequence(QKeySequence::Print));
    // With window scope the shortcut works wherever the focus is within the preview, not only on
    // the toolbar.
    EXPECT_EQ(first->shortcutContext(), Qt::WindowShortcut);
    ReportControl::setPreviewWindow(nullptr);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}

TEST_F(ReportWindowsTest, TheSubtotalWindowShowsAFailedReading)
{
    // A family in use and no driver folder set: the reading fails before it writes.
    frmSubReport window(2, context());
    window.setMessageHandler([this](const QString &text) { m_messages << text; });
    window.show();
    QTest::mouseClick(window.cmdExec(), Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{"La cartella del driver non è stata impostata"});
    // The completion text appears after a failed run too, so the message is what tells the user of
    // the failure.
    EXPECT_EQ(window.lblText()->text(), "Esecuzione report completata");
}

TEST_F(ReportWindowsTest, TheSubtotalWindowShowsAReportError)
{
    // The departments are still in use here and no driver folder is set, as in the test before,
    // yet kind 8 is expected to give the report error alone and no driver message.
    frmSubReport window(8, context(m_out.filePath(QStringLiteral("Nessuna"))));
    window.setMessageHandler([this](const QString &text) { m_messages << text; });
    window.show();
    QTest::mouseClick(window.cmdExec(), Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{"Il report HandEuro.rpt non esiste"});
    EXPECT_EQ(window.lblText()->text(), "Esecuzione report completata");
}

} // namespace
} // namespace ulvo::test
