// The export window offscreen: its four modes, loading and storing a
// configuration through the grid and the format fields, the day range rules
// and an export from "&Ok"; the subtotal question window.
#include "tests/scambo/export/exportfixture.h"
#include "tests/support/recordingnotifier.h"

#include "scambo/app/commandregistry.h"
#include "scambo/export/frmexport.h"
#include "scambo/export/frmsubreportbatch.h"
#include "scambo/import/configdialogs.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <utility>

namespace {

using namespace ulvo::scambo;
using namespace ulvo::scambo::exporting;

// Drives the real window through its public widgets and slots, on the fixture's database and with
// a recording notifier in place of message boxes. The tests read what the window shows, what it
// stored and what it wrote to disk.
class FrmExportTest : public ulvo::test::ExportFixture
{
protected:
    // The base comes first because the configurations are created through the shared database
    // connection. Both kinds get a DEMO configuration for KL, so a test can open either without
    // preparing one.
    void SetUp() override
    {
        ExportFixture::SetUp();
        ulvo::Notifier::install(&notifier);
        CreateExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
        CreateExportConfig(ulvo::shared().gDatabase, kCarcasses, QStringLiteral("DEMO"), QStringLiteral("KL"));
    }
    void TearDown() override
    {
        // The notifier is a member of the fixture and dies with it, so the global pointer to it
        // must be cleared before that.
        ulvo::Notifier::install(nullptr);
        ExportFixture::TearDown();
    }
    // Switches between exporting whole days and only the last closing. Tests call it while a
    // window is already open, and its next Open or Export must follow the new value.
    static void Option(bool on) { run(QStringLiteral("UPDATE Opzioni SET bLastTotalDay = %1").arg(int(on))); }
    static QString Stamp(const QDate &day, const char *time)
    {
        return day.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
    }
    // Finds a grid row by the description in column 0, or gives -1. The same index is used on the
    // stored configuration's fields, which are in grid order.
    static int Row(const frmExport &w, const char *description)
    {
        for (int r = 0; r < w.grdGrid->rowCount(); ++r) {
            if (w.grdGrid->item(r, 0)->text() == QLatin1String(description))
                return r;
        }
        return -1;
    }

    // "Apri...", choosing the first configuration listed (or none).
    static void Open(frmExport &w, bool choose = true)
    {
        // The timer has to be set before the click: the dialog runs its own event loop inside it,
        // and only a call already queued can answer from there. Set afterwards, it would never be
        // reached.
        QTimer::singleShot(0, &w, [choose] {
            // The window creates the dialog itself and hands out no pointer, so it is looked for
            // among the top-level widgets.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<ulvo::scambo::import::frmApri *>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                // An empty list is rejected as well, since a dialog left open would keep the click
                // from returning.
                if (choose && dialog->lstNome->count() > 0) {
                    dialog->lstNome->setCurrentRow(0);
                    dialog->cmdOk_Click();
                } else {
                    dialog->reject();
                }
            }
        });
        w.cmdApri->click();
    }

    ulvotest::RecordingNotifier notifier;
    // Taken once per test, so that the closings' stamps and the expected dates agree.
    const QDate today = QDate::currentDate();
};

TEST_F(FrmExportTest, TheFourModes)
{
    struct
    {
        int kind;
        bool sub;
        const char *caption;
    } modes[] = {{kProducts, false, "Esportazione Totali"},
                 {kProducts, true, "Esportazione subtotali prodotti"},
                 {kCarcasses, false, "Esportazione totali carcassa"},
                 {kCarcasses, true, "Esportazione subtotali carcassa"}};
    for (const auto &m : modes) {
        frmExport w(m.kind, m.sub);
        EXPECT_EQ(w.windowTitle(), QLatin1String(m.caption));
        EXPECT_EQ(w.iTipoTot, int(m.sub));
        const bool products = m.kind == kProducts;
        // The window is not shown in this test, so isVisible would be false for each of its
        // widgets; isHidden tells whether one was hidden on purpose.
        EXPECT_EQ(w.dtpSelectData[0]->isHidden(), !products) << m.caption;
        EXPECT_EQ(w.lbllabels[6]->isHidden(), !products) << m.caption;
        EXPECT_EQ(w.txtfield[3]->isEnabled(), products) << m.caption;
        // For carcasses the departments box is locked and starts at 0; for products it is empty
        // and can be edited.
        EXPECT_EQ(w.txtfield[3]->isReadOnly(), !products) << m.caption;
        EXPECT_EQ(w.txtfield[3]->text(), products ? QString() : QStringLiteral("0")) << m.caption;
        EXPECT_FALSE(w.cmdUpdate->isEnabled());
        EXPECT_EQ(w.cmbData->currentText(), QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(w.grdGrid->rowCount(), 0);
    }
}

// The fixed window is as large as its captions need: no box, list or button
// is shown lower or narrower than it must be to show its text.
TEST_F(FrmExportTest, EveryModeShowsItsBoxesWhole)
{
    for (const auto &[kind, sub] : {std::pair{kProducts, false}, std::pair{kProducts, true},
                                    std::pair{kCarcasses, false}, std::pair{kCarcasses, true}}) {
        frmExport w(kind, sub);
        w.show();
        // Sizes mean something only once the layout has run, which takes the show and a turn of
        // the event loop.
        QApplication::processEvents();
        SCOPED_TRACE(w.windowTitle().toStdString());
        EXPECT_LE(w.layout()->minimumSize().height(), w.height());
        EXPECT_LE(w.layout()->minimumSize().width(), w.width());
        QStringList squashed;
        // Only widgets whose parent has a layout are measured, which passes over inner parts such
        // as a grid's viewport. Misfits are collected first, so one failure lists them all with
        // their actual and needed sizes.
        for (QWidget *box : w.findChildren<QWidget *>()) {
            const QSize need = box->minimumSizeHint();
            if (box->isVisible() && box->parentWidget() && box->parentWidget()->layout()
                && (box->height() < need.height() || box->width() < need.width()))
                squashed.append(QStringLiteral("%1 %2x%3 < %4x%5")
                                    .arg(box->objectName())
                                    .arg(box->width())
                                    .arg(box->height())
                                    .arg(need.width())
                                    .arg(need.height()));
        }
        EXPECT_TRUE(squashed.isEmpty()) << squashed.join(u'\n').toStdString();
    }
}

TEST_F(FrmExportTest, ChiudiOpenedFromUlvo95NeitherCompactsNorWarns)
{
    // ulvo95 runs on the installation: it holds the instance lock and the databases.
    const QString before = std::exchange(ulvo::shared().gUlvo95D, m_dir.path());
    // Held until the test ends, as a running ulvo95 would hold it. A wait of 0 makes tryLock
    // answer at once.
    QLockFile ulvo95(Path("Ulvo95.lock"));
    ASSERT_TRUE(ulvo95.tryLock(0));
    frmExport w(kProducts, false);
    w.show();
    w.cmdChiudi->click();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    EXPECT_TRUE(ulvo::shared().gDatabase.isOpen()) << "no compaction was attempted";
    // The shared state outlives the test, so the next one must find the folder as it was.
    ulvo::shared().gUlvo95D = before;
}

// The compaction after the window's work is nothing the person closing it
// has to read: no box, the lines in the installation's log.
TEST_F(FrmExportTest, ChiudiCompactsWithoutABoxAndTellsTheLog)
{
    ulvo::SharedState &s = ulvo::shared();
    // The three paths are changed for this test only and put back at its end in the same order.
    const QStringList before{s.gUlvo95D, s.gDBApp, s.gDBDati};
    s.gUlvo95D = m_dir.path();
    s.gDBApp = m_folder.app();
    s.gDBDati = m_folder.data();
    // The data file has space to give back.
    run(QStringLiteral("CREATE TABLE dati.Ingombro (x BLOB)"));
    // About 600 KB of random blobs. Deleting the rows then leaves their pages free inside the
    // file, where SQLite keeps them until the database is compacted.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                       "INSERT INTO dati.Ingombro SELECT randomblob(3000) FROM n"));
    run(QStringLiteral("DELETE FROM dati.Ingombro"));
    {
        // The block destroys the window before the log is read.
        frmExport w(kProducts, false);
        w.show();
        w.cmdChiudi->click();
    }
    EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
    QFile log(Path("Scambo.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("Database compattato: %1").arg(m_folder.data()))) << lines.toStdString();
    s.gUlvo95D = before[0];
    s.gDBApp = before[1];
    s.gDBDati = before[2];
}

TEST_F(FrmExportTest, ACarcassConfigurationShowsItsDepartmentsLocked)
{
    // The departments are stored before the window opens the configuration, so finding 1;18 in the
    // box shows it was loaded and has replaced the initial 0.
    ExportConfig c = *LoadExportConfig(ulvo::shared().gDatabase, kCarcasses, QStringLiteral("DEMO"), QStringLiteral("KL"));
    c.formats.skipDepartments = QStringLiteral("1;18");
    SaveExportConfig(ulvo::shared().gDatabase, c);
    frmExport w(kCarcasses, false);
    Open(w);
    EXPECT_EQ(w.txtfield[3]->text(), QStringLiteral("1;18"));
    EXPECT_TRUE(w.txtfield[3]->isReadOnly());
    EXPECT_EQ(w.sNomeConf, QStringLiteral("DEMO"));
    EXPECT_EQ(w.grdGrid->rowCount(), ExportTemplate(kCarcasses).size());
}

TEST_F(FrmExportTest, OpenFollowsTheLastClosingOnlyWithTheOption)
{
    // The only closing is yesterday's, which tells the two rules apart: without the option,
    // opening a configuration moves both pickers to today; with it, both go back to yesterday.
    Plu("Total_Plu", qPrintable(Stamp(today.addDays(-1), "19:00:00")), 5, 1, 100, 1, 1);
    Option(false);
    frmExport w(kProducts, false);
    EXPECT_EQ(w.dtpSelectData[0]->date(), today.addDays(-1)) << "the default day is the last closing's";
    Open(w);
    EXPECT_EQ(w.dtpSelectData[0]->date(), today);
    EXPECT_EQ(w.dtpSelectData[1]->date(), today);
    Option(true);
    Open(w);
    EXPECT_EQ(w.dtpSelectData[0]->date(), today.addDays(-1));
    EXPECT_EQ(w.dtpSelectData[1]->date(), today.addDays(-1));
}

TEST_F(FrmExportTest, OkExportsTheWholeDayOrTheLastClosing)
{
    // Two closings on the same day: the whole day gives two lines, the last closing only the one
    // of department 6 and product 7.
    Plu("Total_Plu", qPrintable(Stamp(today, "10:00:00")), 5, 1, 100, 1, 1);
    Plu("Total_Plu", qPrintable(Stamp(today, "18:30:05")), 6, 7, 200, 1, 1);
    frmExport w(kProducts, false);
    Open(w);
    w.txtfields->setText(Path("totali.txt"));
    Option(false);
    w.dtpSelectData[0]->setDate(today);
    w.dtpSelectData[1]->setDate(today);
    w.show();
    QApplication::processEvents();
    // Measured before the export, to compare once the outcome text is showing.
    const QSize formatBox = w.txtfield[3]->size();
    EXPECT_EQ(w.Export(), ExitCode::Success);
    EXPECT_EQ(Read(Path("totali.txt")).count("\r\n"), 2);
    EXPECT_EQ(w.lbllabels[4]->text(), QStringLiteral("Esportazione conclusa correttamente"));
    // The outcome line takes no room from the boxes of the fixed window.
    QApplication::processEvents();
    EXPECT_EQ(w.txtfield[3]->size(), formatBox);
    // The bar's range is the number of rows exported.
    EXPECT_EQ(w.prgBar->maximum(), 2);

    // The same window exports again to the same file. One line break in it now shows that the
    // option was read anew and that the file was replaced, not added to.
    Option(true);
    EXPECT_EQ(w.Export(), ExitCode::Success);
    const QByteArray file = Read(Path("totali.txt"));
    EXPECT_EQ(file.count("\r\n"), 1);
    EXPECT_TRUE(file.startsWith("0006000007")) << file.constData();
    EXPECT_TRUE(notifier.seen.empty());
}

TEST_F(FrmExportTest, AnUnusableFileGives11AndTheConfigurationIsStoredAnyway)
{
    frmExport w(kProducts, false);
    Open(w);
    // Not a number, so the decimals fall back to 3. That value is shown in the box and stored,
    // even though the export itself fails.
    w.txtfield[2]->setText(QStringLiteral("x"));
    // The folder manca does not exist, so the file can't be created.
    w.txtfields->setText(Path("manca/totali.txt"));
    EXPECT_EQ(w.Export(), ExitCode::ExportBadFile);
    // An assertion that stops the test, because the next line reads the first entry.
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Il file non è utilizzabile per l'esportazione o non esiste"));
    EXPECT_EQ(w.txtfield[2]->text(), QStringLiteral("3"));
    EXPECT_EQ(LoadExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"))->formats.decimals, 3);
}

TEST_F(FrmExportTest, GridRowsAndAggiorna)
{
    frmExport w(kProducts, false);
    w.show();
    Open(w);
    const int row = Row(w, "BCodCustomer");
    ASSERT_GE(row, 0);
    w.grdGrid->setFocus();
    w.grdGrid->setCurrentCell(row, 1);
    QTest::keyClick(w.grdGrid, Qt::Key_Right);
    EXPECT_FALSE(w.cmdUpdate->isEnabled()) << "an arrow key edits nothing";
    w.grdGrid->item(row, 1)->setText(QStringLiteral("5"));
    EXPECT_TRUE(w.cmdUpdate->isEnabled());
    // The start and length are checked when the current cell leaves the row, not while typing. A
    // start without a length is set back to 0.
    w.grdGrid->setCurrentCell(row + 1, 1);
    EXPECT_EQ(w.grdGrid->item(row, 1)->text(), QStringLiteral("0")) << "Inizio 5 with Lung. 0";
    w.grdGrid->item(row, 2)->setText(QStringLiteral("7"));
    // The current cell is still on the row below, so it has to enter this row and leave it again
    // for the check to run on the length.
    w.grdGrid->setCurrentCell(row, 2);
    w.grdGrid->setCurrentCell(row + 1, 2);
    EXPECT_EQ(w.grdGrid->item(row, 2)->text(), QStringLiteral("0")) << "Inizio 0 with Lung. 7";

    w.grdGrid->item(row, 1)->setText(QStringLiteral("90"));
    w.grdGrid->item(row, 2)->setText(QStringLiteral("3"));
    // The last column is worked out from the other two: start 90 and length 3 end at 90 + 3 - 1 =
    // 92.
    EXPECT_EQ(w.grdGrid->item(row, 3)->text(), QStringLiteral("92"));
    // A separator of blanks alone counts as none: Aggiorna empties the box and stores it empty.
    w.txtfield[1]->setText(QStringLiteral("   "));
    w.cmdUpdate->click();
    EXPECT_FALSE(w.cmdUpdate->isEnabled());
    EXPECT_EQ(w.txtfield[1]->text(), QString());
    const ExportConfig stored = *LoadExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
    EXPECT_EQ(stored.fields[row].start, 90);
    EXPECT_EQ(stored.fields[row].len, 3);
    EXPECT_EQ(stored.formats.separator, QString());
    // A single key typed in a format box is a change too, and enables the button again after the
    // save.
    QTest::keyClick(w.txtfield[2], Qt::Key_4);
    EXPECT_TRUE(w.cmdUpdate->isEnabled());
}

TEST_F(FrmExportTest, ARangeBackwardsIsRefusedWhenAPickerIsLeft)
{
    frmExport w(kProducts, false);
    w.show();
    w.dtpSelectData[0]->setDate(today);
    w.dtpSelectData[1]->setDate(today);
    // The event is sent by hand, so the check does not depend on which widget really has the
    // focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w.dtpSelectData[1], &leave);
    EXPECT_TRUE(notifier.seen.empty()) << "one day is a range";
    w.dtpSelectData[1]->setDate(today.addDays(-1));
    QApplication::sendEvent(w.dtpSelectData[1], &leave);
    // Lets anything the picker queued on losing focus run before the messages are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Intervallo date non corretto"));
}

TEST_F(FrmExportTest, TheSubtotalQuestion)
{
    frmSubReportBatch plu(2);
    EXPECT_EQ(plu.windowTitle(), QStringLiteral("SubTotale prodotto"));
    frmSubReportBatch carcass(7);
    EXPECT_EQ(carcass.windowTitle(), QStringLiteral("SubTotale carcassa"));
    // Queued before ShowModal, which returns only once the window is closed. Annulla must close it
    // and leave the database open.
    QTimer::singleShot(0, &plu, [&plu] { plu.cmdAnnulla()->click(); });
    plu.ShowModal();
    EXPECT_FALSE(plu.isVisible());
    EXPECT_EQ(ulvo::test::SharedDbTest::db().isOpen(), true);
}

} // namespace

namespace {

// The file, configuration and type switches are what make a subtotal command a batch run. Without
// them it opens the window, with or without /V.
TEST(ExportCommandLine, VAloneOpensTheWindowAndWithBatchSwitchesIsLeftAside)
{
    using ulvo::scambo::BadArguments;
    ulvo::scambo::CommandRegistry registry;
    ulvo::scambo::registerAllCommands(registry);
    const auto line = [](std::initializer_list<const char *> args) {
        QStringList list;
        for (const char *a : args)
            list << QString::fromLatin1(a);
        return list;
    };
    EXPECT_FALSE(registry.resolve(line({"/A", "SUBTOTALI_PLU"})).batch);
    // The command name is given in lower case here and is still recognised.
    EXPECT_FALSE(registry.resolve(line({"/A", "subtotali_carcassa", "/V", "SI"})).batch);
    EXPECT_TRUE(registry.resolve(line({"/A", "SUBTOTALI_PLU", "/F", "t.txt", "/C", "DEMO", "/T", "KL"})).batch);
    const auto both = registry.resolve(line({"/A", "SUBTOTALI_PLU", "/F", "t.txt", "/C", "DEMO", "/T", "KL", "/V", "SI"}));
    EXPECT_TRUE(both.batch);
    // In a batch run /V is taken out of the arguments and listed among the ignored ones with its
    // value, so the caller can still report it.
    EXPECT_FALSE(both.arguments.has('V'));
    EXPECT_EQ(both.ignored, QStringList{QStringLiteral("/V SI")});
    // A batch run still wants its own switches.
    EXPECT_THROW(registry.resolve(line({"/A", "ESPORTA_TOTALI", "/V", "SI"})), BadArguments);
    EXPECT_FALSE(registry.resolve(line({"/A", "ESPORTA_CARCASSA"})).batch);
}

} // namespace
