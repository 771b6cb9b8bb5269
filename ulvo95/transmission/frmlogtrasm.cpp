/*
 * Shows how many rows the error log holds, prints them as a report, empties the log and runs a
 * network test supplied from outside. The constructor, the emptying and the test pass their count
 * to showCount, which sets the text and the bin picture together so that they agree. Captions and
 * pictures have to be loaded before the first count is shown. The log is counted and cleared
 * inside guardedSlot.
 */
#include "ulvo95/transmission/frmlogtrasm.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/reports.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "ulvo95/core/errorlogstore.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo::transmission {

namespace {

using namespace ulvo::strings::reports;
using namespace ulvo::strings::shell;
using namespace ulvo::strings::transmission;
constexpr int kIconWindow = 30000;
constexpr int kIconFullBin = 30020;
constexpr int kIconEmptyBin = 30021;
constexpr int kWidth = 5940;
constexpr int kHeight = 4305;

// The button is made without text; LoadCaptions must give it one, so a new button needs a line
// there too.
QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

frmLogTrasm::frmLogTrasm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogTrasm"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget;
    // The tab title stays empty until LoadCaptions sets it by index 0, so this page must remain
    // the first tab.
    SSTab1->addTab(page, QString());

    // Frame 0 holds the count, the report and the network test; frame 1 holds the bin picture and
    // the button that empties the log.
    for (int i = 0; i < 2; ++i) {
        frmLabels[i] = new QGroupBox(page);
        frmLabels[i]->setObjectName(QStringLiteral("frmLabels_%1").arg(i));
    }
    // A text box that reads like a label.
    txtDes = new QLineEdit(frmLabels[0]);
    txtDes->setObjectName(QStringLiteral("txtDes"));
    txtDes->setReadOnly(true);
    txtDes->setFrame(false);
    QPalette palette = txtDes->palette();
    // The palette is a copy: the window's colour reaches the box's background only through the
    // setPalette call that follows.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    txtDes->setPalette(palette);
    cmdReport = button(frmLabels[0], "cmdReport");
    cmdTestRete = button(frmLabels[0], "cmdTestRete");
    auto *list = new QHBoxLayout(frmLabels[0]);
    list->addWidget(txtDes, 1);
    list->addWidget(cmdReport);
    list->addWidget(cmdTestRete);

    Image1 = new QLabel(frmLabels[1]);
    Image1->setObjectName(QStringLiteral("Image1"));
    cmdSvuota = button(frmLabels[1], "cmdSvuota");
    auto *empty = new QHBoxLayout(frmLabels[1]);
    empty->addWidget(Image1);
    empty->addStretch();
    empty->addWidget(cmdSvuota);

    auto *frames = new QVBoxLayout(page);
    frames->addWidget(frmLabels[0]);
    frames->addWidget(frmLabels[1]);
    frames->addStretch();

    cmdChiudi = button(this, "cmdChiudi");
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdChiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);

    cryErrorLog.setContext(reports::programContext());
    cryErrorLog.setPreviewParent(this);
    cryErrorLog.setErrorHandler(reports::showReportError);

    // The network test waits for its routine.
    cmdTestRete->setEnabled(false);
    connect(cmdReport, &QPushButton::clicked, this, &frmLogTrasm::cmdReport_Click);
    connect(cmdSvuota, &QPushButton::clicked, this, &frmLogTrasm::cmdSvuota_Click);
    connect(cmdTestRete, &QPushButton::clicked, this, &frmLogTrasm::cmdTestRete_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmLogTrasm::cmdChiudi_Click);

    // Must come before the count, because showCount takes its picture from ImageList1, which is
    // filled here. If counting throws, showCount is not reached and the text and picture stay
    // blank.
    LoadCaptions();
    guardedSlot(this, [this] { showCount(ErrorLogStore::count(shared().gDatabase)); });
    CenterForm(this, kWidth, kHeight, 0.6);
}

void frmLogTrasm::LoadCaptions()
{
    setWindowTitle(LoadResString(kStrLogCaption));
    setWindowIcon(ResIcon(kIconWindow));
    frmLabels[0]->setTitle(LoadResString(kStrListFrame));
    frmLabels[1]->setTitle(LoadResString(kStrEmptyFrame));
    cmdReport->setText(LoadResString(kStrReport));
    cmdTestRete->setText(LoadResString(kStrNetworkTest));
    cmdSvuota->setText(LoadResString(kStrEmpty));
    cmdChiudi->setText(LoadResString(kStrClose));
    SSTab1->setTabText(0, LoadResString(kStrLogTab));
    // The order is fixed by showCount: entry 0 is the bin with rows in it, entry 1 the empty one.
    ImageList1[0] = LoadResPicture(kIconFullBin);
    ImageList1[1] = LoadResPicture(kIconEmptyBin);
}

// Takes over the routine behind the test button. An empty one may be passed and switches the
// button off again.
void frmLogTrasm::setNetworkTest(NetworkTest test)
{
    m_networkTest = std::move(test);
    // Asks the member and not the parameter, which has been moved from by now.
    cmdTestRete->setEnabled(bool(m_networkTest));
}

// Gathers the file, the data file and the captions of the report without touching the report
// control; cmdReport_Click hands them over.
frmLogTrasm::LogReport frmLogTrasm::Report()
{
    const std::pair<const char *, int> formulas[] = {
        {"00_Titolo", kStrReportTitle},   {"01_Data", kStrReportDate},
        {"02_Errore", kStrReportError},   {"03_Comando", kStrReportCommand},
        {"04_Messaggio", kStrReportMessage}, {"05_Pagina", kStrPage},
    };
    LogReport report;
    report.reportFile = QDir(shared().gReportD).filePath(QStringLiteral("errorlog.rpt"));
    report.dataFile = shared().gDBApp;
    // Each entry reads name= 'caption', starting with 00_Titolo. Both values go in through one arg
    // call, so a "%1" inside a caption would not be taken for a placeholder. The position in the
    // list becomes the formula's index in cmdReport_Click.
    for (const auto &[name, text] : formulas)
        report.formulas.append(QStringLiteral("%1= '%2'").arg(QLatin1String(name), LoadResString(text)));
    return report;
}

// Whoever changes the log has to pass the new count here, or the window keeps the old one. A count
// of 1 has a text of its own; 0 and the numbers from 2 up are put between the two plural parts.
void frmLogTrasm::showCount(qint64 count)
{
    // The count as numbers read, with the thousands points ("1.000.036").
    const QString text = count == 1 ? LoadResString(kStrCountOne)
                                    : LoadResString(kStrCountBefore) + QLocale().toString(count)
                                          + LoadResString(kStrCountAfter);
    txtDes->setText(text);
    // The whole text in view, from its start.
    txtDes->setMinimumWidth(txtDes->fontMetrics().horizontalAdvance(text + QStringLiteral("  ")));
    // setText leaves the cursor at the end, which would scroll a text too long for the box to its
    // tail.
    txtDes->setCursorPosition(0);
    // 0 rows pick entry 1, the empty bin; 1 row or more picks entry 0.
    Image1->setPixmap(ImageList1[count == 0 ? 1 : 0]);
}

void frmLogTrasm::cmdReport_Click()
{
    // No selection and no destination: the whole log, where the control prints.
    reports::UlvoReport::ResetReport(cryErrorLog);
    const LogReport report = Report();
    cryErrorLog.ReportFileName(report.reportFile);
    cryErrorLog.DataFiles(0, report.dataFile);
    for (int i = 0; i < report.formulas.size(); ++i)
        cryErrorLog.Formulas(i, report.formulas[i]);
    // Comes last because it acts on the report file, data file and formulas set above.
    cryErrorLog.Action(1);
}

// The report control is reset while the window is still there; nothing touches the window after
// UnloadWindow.
void frmLogTrasm::cmdChiudi_Click()
{
    reports::UlvoReport::ResetReport(cryErrorLog);
    ShellWindows::UnloadWindow(this);
}

void frmLogTrasm::cmdSvuota_Click()
{
    guardedSlot(this, [this] {
        // If clearing throws, the lines below are skipped: the old count stays on the screen and
        // there is no beep. After a success the count is set to 0 without asking the database
        // again.
        ErrorLogStore::clear(shared().gDatabase);
        showCount(0);
        QApplication::beep();
        QApplication::beep();
    });
}

void frmLogTrasm::cmdTestRete_Click()
{
    // The button is disabled while there is no routine; this check covers a call that does not
    // come from the button.
    if (!m_networkTest)
        return;
    guardedSlot(this, [this] {
        const QString now = rq740ol::JobStamp();
        // True means that the test failed, the reverse of the product sends, where true is
        // success. The stamp is taken before the test and handed to it.
        const bool failed = m_networkTest(now);
        // The test wrote its row: the count says so before any message.
        showCount(ErrorLogStore::count(shared().gDatabase));
        if (failed)
            ShellWindows::ShowMessage(this, LoadResString(kStrMachineDown), LoadResString(kStrAttention));
        else
            ShellWindows::ShowMessage(this, LoadResString(kStrNetworkAnswered), LoadResString(kStrLogCaption));
    });
}

} // namespace ulvo::transmission
