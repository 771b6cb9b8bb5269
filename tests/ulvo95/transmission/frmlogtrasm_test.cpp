// The transmission log window, headless, and its menu item.
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "tests/ulvo95/shell/messagescript.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "resources/icons/icons.h"
#include "ulvo95/core/errorlogstore.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reportwindows/reportpreview.h"
#include "ulvo95/core/transmissionlog.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/transmission/frmlogtrasm.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::transmission;
using namespace ulvo::shell;

namespace {

// Drives the transmission log window through its real widgets and compares what it shows, prints
// and reports with the rows of the ErrorLog table. The base fixture puts rows in the log and tells
// which bin picture is on view; the tests then build the window, click a button and read back
// label, table and messages. The print fixture adds a PDF printer and a recording notifier, and
// fills the shared report folder and database path, which must be cleared afterwards because they
// outlive a test. The menu fixture reaches the same window through the main window instead.
class LogWindowTest : public test::SharedDbTest
{
protected:
    // Two routes give the same command text: up to 10 rows go through WriteLog one by one, more go
    // in with a single SQL statement. Call it before the window is built if the first count shown
    // is to include the rows.
    static void addRows(int count)
    {
        // Beyond a few rows the log is filled at once, as years of sends left it.
        if (count > 10) {
            // The recursion starts at 1 and adds a row while i < count, so 12 gives i = 1 to 12,
            // and i % 2 marks the odd six as errors. It would insert one row even for a count of
            // 0, which is why small counts must not come this way.
            run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO ErrorLog (IdDate, Error, Command, Message) "
                               "SELECT '2024-03-05 17:02:09', i % 2, 'AGG. IVA KL', '' FROM n")
                    .arg(count));
            return;
        }
        // A count of 0 skips the loop and leaves the log empty, as the first count case needs. The
        // first row is an error and the two kinds alternate from there.
        for (int i = 0; i < count; ++i)
            ulvo::WriteLog(db(), i % 2 == 0, QStringLiteral("05/03/24 17:02:09"), QStringLiteral("AGG. IVA KL"), QString());
    }
    // 0 the full bin, 1 the empty one.
    static int binShown(const frmLogTrasm &w)
    {
        // Copies of a pixmap share one cache key, so comparing keys tells which list picture the
        // label holds without comparing pixels.
        const qint64 key = w.Image1->pixmap().cacheKey();
        for (int i = 0; i < 2; ++i) {
            // A null pixmap has cache key 0. Without the null test, an empty label would match a
            // picture that failed to load.
            if (!w.ImageList1[i].isNull() && w.ImageList1[i].cacheKey() == key)
                return i;
        }
        // No count case expects -1, so a label with neither picture fails the comparison.
        return -1;
    }
};

TEST_F(LogWindowTest, CaptionsComeFromTheStringTable)
{
    frmLogTrasm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Log trasmissioni"));
    EXPECT_EQ(w.SSTab1->count(), 1);
    EXPECT_EQ(w.SSTab1->tabText(0), QStringLiteral("Log"));
    EXPECT_EQ(w.frmLabels[0]->title(), QStringLiteral("Elenco log delle trasmissioni"));
    EXPECT_EQ(w.frmLabels[1]->title(), QStringLiteral("Svuota log"));
    EXPECT_EQ(w.cmdReport->text(), QStringLiteral("&Report"));
    EXPECT_EQ(w.cmdTestRete->text(), QStringLiteral("&Test rete"));
    EXPECT_EQ(w.cmdSvuota->text(), QStringLiteral("S&vuota"));
    EXPECT_EQ(w.cmdChiudi->text(), QStringLiteral("&Chiudi"));
    EXPECT_TRUE(w.txtDes->isReadOnly());
    EXPECT_FALSE(w.ImageList1[0].isNull());
    EXPECT_FALSE(w.ImageList1[1].isNull());
    // binShown tells the two pictures apart by key alone; with equal keys it would answer 0 for
    // both.
    EXPECT_NE(w.ImageList1[0].cacheKey(), w.ImageList1[1].cacheKey());
}

struct CountCase
{
    int rows;
    const char *text;
    // Index as binShown returns it: 0 for the full bin, 1 for the empty one.
    int bin;
};

class LogCountTest : public LogWindowTest, public ::testing::WithParamInterface<CountCase>
{
};

TEST_P(LogCountTest, ShowsTheRowCountAndTheBin)
{
    // The rows are in place before the window exists, so the first count it shows must already
    // take them in.
    addRows(GetParam().rows);
    frmLogTrasm w;
    w.show();
    EXPECT_EQ(w.txtDes->text(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(binShown(w), GetParam().bin);
    // The count reads whole, from its start.
    EXPECT_GE(w.txtDes->width(), w.txtDes->fontMetrics().horizontalAdvance(w.txtDes->text()));
    // QLineEdit moves the cursor to the end when its text is set, which can scroll the start of a
    // long text out of view. Position 0 therefore has to be set after the text.
    EXPECT_EQ(w.txtDes->cursorPosition(), 0);
}

// The values cover the wording and both ways of filling the log: 1 needs the singular "elemento",
// 12 is the first to take the SQL route, and 12345 must be grouped with a dot as 12.345. Only 0
// shows the empty bin.
INSTANTIATE_TEST_SUITE_P(Counts, LogCountTest,
                         ::testing::Values(CountCase{0, "Il log contiene 0 elementi", 1},
                                           CountCase{1, "Il log contiene 1 elemento", 0},
                                           CountCase{12, "Il log contiene 12 elementi", 0},
                                           CountCase{12345, "Il log contiene 12.345 elementi", 0}));

TEST_F(LogWindowTest, EmptyingNeedsNoConfirmation)
{
    addRows(3);
    frmLogTrasm w;
    w.show();
    ulvotest::MessageScript messages;
    w.cmdSvuota->click();
    EXPECT_TRUE(messages.texts.isEmpty());
    // The count comes from the table, not from the window, so rewriting the label without deleting
    // the rows would not pass.
    EXPECT_EQ(ErrorLogStore::count(db()), 0);
    EXPECT_EQ(w.txtDes->text(), QStringLiteral("Il log contiene 0 elementi"));
    EXPECT_EQ(binShown(w), 1);
}

TEST_F(LogWindowTest, AFailedEmptyingIsShownAndTheCountStays)
{
    addRows(2);
    frmLogTrasm w;
    w.show();
    // The trigger makes the delete fail inside SQLite: ABORT undoes the statement and hands back
    // the text 'bloccato', which the message must carry. It fires per deleted row, so the log
    // needs rows for the failure to happen at all.
    run(QStringLiteral("CREATE TEMP TRIGGER keep BEFORE DELETE ON ErrorLog BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    ulvotest::MessageScript messages;
    w.cmdSvuota->click();
    // An assertion that stops the test, because the next line indexes the first text.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("bloccato"))) << messages.texts[0].toStdString();
    EXPECT_EQ(ErrorLogStore::count(db()), 2);
    EXPECT_EQ(w.txtDes->text(), QStringLiteral("Il log contiene 2 elementi"));
    EXPECT_EQ(binShown(w), 0);
}

// The print on a PDF printer, with the report folder of the build unless a
// test points it elsewhere; messages go to a recording notifier.
class LogPrintTest : public LogWindowTest
{
protected:
    void SetUp() override
    {
        LogWindowTest::SetUp();
        reports::usePreviewWindow();
        // Both shared values have to be set before a window prints: the print takes the report
        // file from this folder and passes the database path on as its data file.
        shared().gReportD = QStringLiteral(ULVO_REPORT_DIR);
        shared().gDBApp = m_folder.app();
        Notifier::install(&notifier);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
    }
    void TearDown() override
    {
        // The notifier is a member of the fixture, so it is taken out of use here while it still
        // exists; afterwards the installed pointer would dangle.
        Notifier::install(nullptr);
        shared().gReportD.clear();
        shared().gDBApp.clear();
        LogWindowTest::TearDown();
    }
    // A window that prints to the PDF file instead of showing a preview.
    std::unique_ptr<frmLogTrasm> printingWindow()
    {
        auto w = std::make_unique<frmLogTrasm>();
        // The control gets a pointer to the fixture's printer, so the window must be gone before
        // the fixture is. The tests keep it in a local or let it delete itself on close.
        w->cryErrorLog.setPrinter(&printer);
        w->cryErrorLog.Destination(reports::ReportControl::Printer);
        w->show();
        return w;
    }
    QString pdfPath() const { return m_out.filePath(QStringLiteral("log.pdf")); }

    // A fresh folder for each test, so a PDF found in it was printed by that test. Declared before
    // the printer, it is also destroyed after it.
    QTemporaryDir m_out;
    QPrinter printer;
    ulvotest::RecordingNotifier notifier;
};

TEST_F(LogPrintTest, PrintsTheWholeLogWithTitleAndCaptions)
{
    // The stamps go in with a two-digit year and must come out with four: 05/03/24 prints as
    // 05/03/2024. The flag prints as No for false and Sì for true.
    ulvo::WriteLog(db(), false, QStringLiteral("05/03/24 17:02:09"), QStringLiteral("AGG. IVA KL"), QString());
    ulvo::WriteLog(db(), true, QStringLiteral("06/03/24 08:15:00"), QStringLiteral("AGG. PLU KL"),
                        QStringLiteral("Bilancia 3 non risponde"));
    auto w = printingWindow();
    ASSERT_TRUE(w->cmdReport->isEnabled());
    w->cmdReport->click();
    // The text after << is evaluated only when the assertion fails, that is when the list has a
    // first entry, so front() is never called on an empty list.
    ASSERT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();

    const QString text = reports::test::pdfText(pdfPath());
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(text.contains(QStringLiteral("Log delle trasmissioni alla data ") + today)) << text.toStdString();
    // The gaps between columns vary in the extracted text, so the patterns take one or more spaces
    // between the words.
    static const QRegularExpression captions(QStringLiteral("Data +Errore +Comando +Messaggio"));
    EXPECT_TRUE(captions.match(text).hasMatch()) << text.toStdString();
    static const QRegularExpression first(QStringLiteral("05/03/2024 17:02:09 +No +AGG\\. IVA KL"));
    static const QRegularExpression second(
        QStringLiteral("06/03/2024 08:15:00 +Sì +AGG\\. PLU KL +Bilancia 3 non risponde"));
    EXPECT_TRUE(first.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(second.match(text).hasMatch()) << text.toStdString();
    // indexOf gives -1 for a missing text, which would also count as smaller; the two row matches
    // above show that both dates are really there.
    EXPECT_LT(text.indexOf(QStringLiteral("05/03/2024")), text.indexOf(QStringLiteral("06/03/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1"))) << text.toStdString();
}

// With no rows written the print must still succeed without a message and produce a file. The
// missing "AGG." shows that no command row was printed.
TEST_F(LogPrintTest, AnEmptyLogPrintsItsTitleAlone)
{
    auto w = printingWindow();
    w->cmdReport->click();
    ASSERT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    const QString text = reports::test::pdfText(pdfPath());
    EXPECT_TRUE(text.contains(QStringLiteral("Log delle trasmissioni alla data "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("AGG."))) << text.toStdString();
}

TEST_F(LogPrintTest, AMissingReportIsShownAndTheWindowGoesOn)
{
    addRows(1);
    // This folder is never created, so errorlog.rpt cannot be found in it. It replaces the value
    // from SetUp and has to be set before the click.
    shared().gReportD = m_out.filePath(QStringLiteral("Nessuna"));
    auto w = printingWindow();
    w->cmdReport->click();
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Il report errorlog.rpt non esiste"));
    EXPECT_EQ(notifier.seen[0].title, QStringLiteral("Attenzione"));
    EXPECT_FALSE(QFile::exists(pdfPath()));
    // The second click must report again, which shows that the failed print left the button
    // working.
    w->cmdReport->click();
    EXPECT_EQ(notifier.seen.size(), 2u);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(LogPrintTest, EachPrintStartsFromAResetControl)
{
    addRows(1);
    auto w = printingWindow();
    // Left over from an earlier print: a filter the log's print must not keep.
    w->cryErrorLog.SelectionFormula(QStringLiteral("{ErrorLog.Command} = 'nessuno'"));
    // The log's own formulas take indexes 0 to 5, so a print would not overwrite index 6. Only a
    // reset of the control can empty it.
    w->cryErrorLog.Formulas(6, QStringLiteral("06_Altro= 'x'"));
    w->cmdReport->click();
    ASSERT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    EXPECT_TRUE(w->cryErrorLog.SelectionFormula().isEmpty());
    EXPECT_TRUE(w->cryErrorLog.Formulas(6).isEmpty());
    EXPECT_EQ(w->cryErrorLog.ReportFileName(), QStringLiteral(ULVO_REPORT_DIR "/errorlog.rpt"));
    EXPECT_EQ(w->cryErrorLog.DataFiles(0), m_folder.app());
    // The reset must leave the destination alone; otherwise the print would go elsewhere and there
    // would be no PDF to read below.
    EXPECT_EQ(w->cryErrorLog.Destination(), reports::ReportControl::Printer);
    // The leftover filter asked for the command 'nessuno', so finding this row on paper shows the
    // filter was gone before the print ran.
    EXPECT_TRUE(reports::test::pdfText(pdfPath()).contains(QStringLiteral("AGG. IVA KL")));
}

TEST_F(LogPrintTest, ThePrintGoesToThePreviewByDefault)
{
    addRows(1);
    // Built directly and not by printingWindow, so the control keeps the destination it starts
    // with.
    frmLogTrasm w;
    w.show();
    w.cmdReport->click();
    ASSERT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    // Held in a QPointer, which turns null if the preview is deleted, so the checks cannot follow
    // a dangling pointer.
    QPointer<QWidget> preview = w.cryErrorLog.lastPreview();
    ASSERT_FALSE(preview.isNull());
    EXPECT_TRUE(preview->isVisible());
    preview->close();
}

TEST_F(LogPrintTest, CloseResetsTheControlWhetherOrNotItPrinted)
{
    for (const bool printed : {false, true}) {
        // Ownership is released because the window deletes itself on close; a unique_ptr still
        // holding it would delete it a second time.
        auto *w = printingWindow().release();
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmLogTrasm> alive(w);
        if (printed) {
            w->cmdReport->click();
            // Shows that the print did fill the formulas, so finding them empty after the close
            // means something.
            ASSERT_FALSE(w->cryErrorLog.Formulas(0).isEmpty());
        } else {
            // Without a print the control would be empty anyway, so a file name is put in for the
            // close to clear.
            w->cryErrorLog.ReportFileName(QStringLiteral("altro.rpt"));
        }
        w->cmdChiudi->click();
        // The window can still be read here: delete-on-close only schedules the deletion, and it
        // is carried out by the posted events sent below.
        EXPECT_TRUE(w->cryErrorLog.ReportFileName().isEmpty()) << printed;
        EXPECT_TRUE(w->cryErrorLog.DataFiles(0).isEmpty()) << printed;
        for (int i = 0; i < reports::ReportControl::kFormulaCount; ++i)
            EXPECT_TRUE(w->cryErrorLog.Formulas(i).isEmpty()) << printed << " " << i;
        // Deferred deletions normally wait for the event loop, which this test does not run, so
        // they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << printed;
    }
}

TEST_F(LogWindowTest, ReportCoversTheWholeLogWithItsCaptions)
{
    shared().gReportD = QStringLiteral("/srv/ulvo/Report");
    shared().gDBApp = QStringLiteral("/srv/ulvo/Database/ScaleApp.mdb");
    // Called without a window: the result is built from the two shared paths and fixed captions,
    // so the paths need not exist.
    const frmLogTrasm::LogReport report = frmLogTrasm::Report();
    EXPECT_EQ(report.reportFile, QStringLiteral("/srv/ulvo/Report/errorlog.rpt"));
    EXPECT_EQ(report.dataFile, QStringLiteral("/srv/ulvo/Database/ScaleApp.mdb"));
    // The numbers in front keep the order of the formulas. The title ends in a space because the
    // print puts the date right after it.
    EXPECT_EQ(report.formulas, (QStringList{
                                   QStringLiteral("00_Titolo= 'Log delle trasmissioni alla data '"),
                                   QStringLiteral("01_Data= 'Data'"),
                                   QStringLiteral("02_Errore= 'Errore'"),
                                   QStringLiteral("03_Comando= 'Comando'"),
                                   QStringLiteral("04_Messaggio= 'Messaggio'"),
                                   QStringLiteral("05_Pagina= 'Pagina'"),
                               }));
    // The base fixture shown here has no clean-up of these two values, so the test empties them
    // itself.
    shared().gReportD.clear();
    shared().gDBApp.clear();
}

struct NetworkCase
{
    const char *name;
    // What the network test returns, true when a machine did not answer; it is also the error flag
    // of the row it writes.
    bool failed;
    QStringList messages;
    QString title;
};

class NetworkTestTest : public LogWindowTest, public ::testing::WithParamInterface<NetworkCase>
{
};

// Either way the test says how it went: a warning when a machine did not
// answer, else that none failed, never a button that seems to do nothing.
TEST_P(NetworkTestTest, SaysHowItWent)
{
    addRows(1);
    frmLogTrasm w;
    w.show();
    // The button stays disabled until a network test is supplied, since a click would have nothing
    // to run.
    EXPECT_FALSE(w.cmdTestRete->isEnabled());
    QStringList stamps;
    // Takes the place of the real network test: it records the stamp the window passes, writes one
    // row under it and returns the outcome of the case.
    w.setNetworkTest([&](const QString &stamp) {
        stamps.append(stamp);
        ulvo::WriteLog(db(), GetParam().failed, stamp, QStringLiteral("STATO DELLA RETE"), QString());
        return GetParam().failed;
    });
    ASSERT_TRUE(w.cmdTestRete->isEnabled());

    ulvotest::MessageScript messages;
    w.cmdTestRete->click();
    EXPECT_EQ(messages.texts, GetParam().messages);
    EXPECT_EQ(messages.titles, QStringList{GetParam().title});
    // One click must run the test exactly once, and the next check reads the first stamp.
    ASSERT_EQ(stamps.size(), 1);
    static const QRegularExpression form(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)"));
    EXPECT_TRUE(form.match(stamps[0]).hasMatch()) << stamps[0].toStdString();
    // The count takes in the test's own row.
    EXPECT_EQ(ErrorLogStore::count(db()), 2);
    // One row from addRows and one from the network test make 2, so the window has to count again
    // after the test returns.
    EXPECT_EQ(w.txtDes->text(), QStringLiteral("Il log contiene 2 elementi"));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, NetworkTestTest,
    ::testing::Values(NetworkCase{"AllAnswered", false,
                                  {QStringLiteral("Test rete completato: nessuna macchina risulta non collegata. "
                                                  "L'esito è nel log delle trasmissioni.")},
                                  QStringLiteral("Log trasmissioni")},
                      NetworkCase{"MachineDown", true,
                                  {QStringLiteral("Attenzione vi è almeno una macchina non collegata")},
                                  QStringLiteral("Attenzione")}),
    [](const ::testing::TestParamInfo<NetworkCase> &p) { return std::string(p.param.name); });

TEST_F(LogWindowTest, CloseUnloadsTheWindow)
{
    // Allocated with new because delete-on-close will delete it; a window on the stack must not
    // have that attribute.
    auto *w = new frmLogTrasm;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmLogTrasm> alive(w);
    w->show();
    w->cmdChiudi->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

class LogWindowMenuTest : public ::testing::Test
{
protected:
    LogWindowMenuTest()
    {
        inst.openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
        RegisterMainWindowParts(main);
        main.Form_Load();
        main.show();
    }
    QAction *item() const { return main.menuItem(QStringLiteral("mnuStrumenti(3)")); }

    // Declared before the main window, so it is constructed first and outlives it.
    ulvotest::TestInstallation inst;
    MDIFormMain main;
};

TEST_F(LogWindowMenuTest, ToolsItemOpensTheWindowOnce)
{
    ASSERT_NE(item(), nullptr);
    ASSERT_TRUE(item()->isEnabled());
    item()->trigger();
    QWidget *window = main.childWindow(QStringLiteral("frmLogTrasm"));
    ASSERT_NE(qobject_cast<frmLogTrasm *>(window), nullptr);
    item()->trigger();
    // The same pointer after a second trigger means the open window was reused; the subwindow
    // count below would also reveal a second one that the lookup did not return.
    EXPECT_EQ(main.childWindow(QStringLiteral("frmLogTrasm")), window);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
}

// Alt+R is the window's "&Report": it prints the log, and no menu of the bar
// opens. The keys go to the main window, as the system delivers them.
TEST_F(LogWindowMenuTest, AltRPrintsTheLogAndOpensNoMenu)
{
    // This fixture does not derive from the database one, so the row is written through the shared
    // connection that openShared set up.
    ulvo::WriteLog(shared().gDatabase, false, QStringLiteral("05/03/24 17:02:09"), QStringLiteral("AGG. IVA KL"),
                   QString());
    shared().gReportD = QStringLiteral(ULVO_REPORT_DIR);
    item()->trigger();
    auto *window = qobject_cast<frmLogTrasm *>(main.childWindow(QStringLiteral("frmLogTrasm")));
    ASSERT_NE(window, nullptr);
    main.activateWindow();
    // Shortcuts are matched against the active window, so the key must wait until the main window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(main.windowHandle(), Qt::Key_R, Qt::AltModifier);
    // The print follows from event handling, so the test polls for the preview instead of
    // expecting it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->cryErrorLog.lastPreview() != nullptr; }));
    QWidget *popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr) << (popup ? popup->objectName().toStdString() : std::string());
    // An open menu grabs the input, so it is closed even when the check has failed, to keep it
    // from disturbing later tests.
    if (popup)
        popup->close();
    if (QWidget *preview = window->cryErrorLog.lastPreview())
        preview->close();
}

} // namespace
