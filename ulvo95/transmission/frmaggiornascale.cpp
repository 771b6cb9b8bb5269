/*
 * Lets the user pick a department, tick tables to send or clear, and start them as one run. A
 * box's index is its job number throughout: it picks the caption, the place on the screen and the
 * entry of choice.jobs. The run button's handler goes through the ticks, asks about the clearings,
 * calls RunTransmission and then looks for errors logged since its start time, because the run
 * itself hands back no result. The shared database must be open before the window is built, since
 * the constructor already reads the departments from it.
 */
#include "ulvo95/transmission/frmaggiornascale.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/totals/totalreports.h"
#include "ulvo95/transmission/tableupdate.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"
#include "ulvo95/core/sharedstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <span>

namespace ulvo::transmission {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::transmission;
constexpr int kIconWindow = 30000;
constexpr int kWidth = 8310;
constexpr int kHeight = 5460;

// Box captions: strings 100 to 113 for boxes 0 to 13, fixed texts for the
// carcass and period boxes.
int captionOf(int box)
{
    // Box 5 takes string 105. The three named boxes follow box 13, so 100 + box would give them
    // numbers outside the 100 to 113 range; a new box needs a case here as well.
    switch (box) {
    case CarcassaNonPreset: return 4912;
    case PeriodiPromozionali: return 4913;
    case CarcassaPreset: return 4914;
    default: return 100 + box;
    }
}

// A caption as the user reads it, without its access-key mark.
QString plainCaption(QString caption)
{
    // Works on its own copy, so the box or button the caption came from keeps its access key:
    // "&Run" is returned as "Run".
    return caption.remove(QLatin1Char('&'));
}

// The two columns, top to bottom, and the lower frame.
constexpr int kLeftColumn[] = {0, 1, 2, 3, 4, 5, 14, 16};
constexpr int kRightColumn[] = {6, 7, 8, 9, 10, 11, 15};
// With the two columns this must place each box from 0 to 16 exactly once: 8 + 7 + 2 = 17. Layout,
// Tab order and the list of ticked captions are read from these arrays; a box left out would still
// exist and be passed to the run when ticked, but would have no place in the layout and no name in
// the messages.
constexpr int kClearings[] = {12, 13};

} // namespace

// Widgets get a Qt parent here or through the tab or layout that takes them in, so nothing needs
// deleting by hand. The boxes must exist before the layouts and the Tab order, which read
// opnTrasm.
frmAggiornaScale::frmAggiornaScale(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAggiornaScale"));
    setWindowTitle(LoadResString(kStrSendCaption));
    setWindowIcon(ResIcon(kIconWindow));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget;
    SSTab1->addTab(page, LoadResString(kStrSendTab));

    cmbReparti = new QComboBox(page);
    cmbReparti->setObjectName(QStringLiteral("cmbReparti"));
    cmbReparti->setEditable(false);
    auto *departmentRow = new QHBoxLayout;
    departmentRow->addWidget(new QLabel(LoadResString(kStrDepartmentLabel), page));
    departmentRow->addWidget(cmbReparti, 1);

    for (int box = 0; box < JobCount; ++box) {
        opnTrasm[box] = new QCheckBox(LoadResString(captionOf(box)), page);
        opnTrasm[box]->setObjectName(QStringLiteral("opnTrasm_%1").arg(box));
    }
    auto *columns = new QGridLayout;
    int row = 0;
    for (int box : kLeftColumn)
        columns->addWidget(opnTrasm[box], row++, 0);
    row = 0;
    for (int box : kRightColumn)
        columns->addWidget(opnTrasm[box], row++, 1);
    auto *clearFrame = new QGroupBox(page);
    auto *clearRow = new QHBoxLayout(clearFrame);
    for (int box : kClearings)
        clearRow->addWidget(opnTrasm[box]);

    // The index is also the meaning: button 1 ticks, button 0 clears. It is captured by value
    // because the loop variable is gone by the time of a click.
    for (int i : {1, 0}) {
        cmdSelAll[i] = new QPushButton(LoadResString(i == 1 ? kStrTickAll : kStrClearAll), page);
        cmdSelAll[i]->setObjectName(QStringLiteral("cmdSelAll_%1").arg(i));
        connect(cmdSelAll[i], &QPushButton::clicked, this, [this, i] { cmdSelAll_Click(i); });
    }
    auto *selection = new QVBoxLayout;
    selection->addWidget(cmdSelAll[1]);
    selection->addWidget(cmdSelAll[0]);
    selection->addStretch();

    auto *boxes = new QHBoxLayout;
    boxes->addLayout(columns, 1);
    boxes->addLayout(selection);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(departmentRow);
    pageLayout->addLayout(boxes);
    pageLayout->addWidget(clearFrame);
    pageLayout->addStretch();

    cmdAdd = new QPushButton(LoadResString(kStrRun), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdClose = new QPushButton(LoadResString(kStrClose), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto *commands = new QVBoxLayout;
    commands->addWidget(cmdAdd);
    commands->addWidget(cmdClose);
    commands->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(commands);

    // Tab follows the screen: the department, the left column top to bottom,
    // the right one, the two selection buttons, the clearings, the commands.
    QList<QWidget *> onScreen{cmbReparti};
    for (int box : kLeftColumn)
        onScreen << opnTrasm[box];
    for (int box : kRightColumn)
        onScreen << opnTrasm[box];
    onScreen << cmdSelAll[1] << cmdSelAll[0];
    for (int box : kClearings)
        onScreen << opnTrasm[box];
    onScreen << cmdAdd << cmdClose;
    // Links each widget to the one before it, hence the start at 1: the department to box 0, box 0
    // to box 1, and so on to the close button.
    for (qsizetype i = 1; i < onScreen.size(); ++i)
        setTabOrder(onScreen.at(i - 1), onScreen.at(i));

    connect(cmdAdd, &QPushButton::clicked, this, [this] { guardedSlot(this, [this] { cmdAdd_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { ShellWindows::UnloadWindow(this); });

    // The list is filled here and nowhere else, so a department taken into use later shows up only
    // in a newly built window.
    guardedSlot(this, [this] { fillDepartments(); });
    CenterForm(this, kWidth, kHeight, 0.6);
}

// Entry 0 stands for all departments, and the others carry their code as item data. Entry 0 goes
// in before the database is read, so it is there even if that read throws. Callers must test the
// index and not the code, as entry 0 also carries a number, 0.
void frmAggiornaScale::fillDepartments()
{
    cmbReparti->clear();
    cmbReparti->addItem(LoadResString(kStrAllDepartments), 0);
    for (const totals::DepartmentName &d : totals::UsedDepartmentNames(shared().gDatabase))
        cmbReparti->addItem(d.name, d.code);
    cmbReparti->setCurrentIndex(0);
}

// Goes over all boxes, the two clearings included, so a run after "tick all" asks both clearing
// questions.
void frmAggiornaScale::cmdSelAll_Click(int index)
{
    for (QCheckBox *box : opnTrasm)
        box->setChecked(index == 1);
}

// Everything that can call off the run comes before RunTransmission: with nothing ticked, or a No
// to a clearing, the handler returns with no job started and the ticks as they were.
void frmAggiornaScale::cmdAdd_Click()
{
    Notifier &notifier = Notifier::current();
    const QString attention = LoadResString(kStrAttention);
    // What is ticked, as the screen shows it: a run of nothing is no run.
    QStringList ticked;
    // The captions are gathered in screen order, not by number: with boxes 6 and 14 ticked, 14
    // comes first because it stands in the left column. The spans give the three arrays, of 8, 7
    // and 2 entries, one common type to loop over.
    for (const auto &column : {std::span<const int>(kLeftColumn), std::span<const int>(kRightColumn),
                               std::span<const int>(kClearings)})
        for (int box : column)
            if (opnTrasm[box]->isChecked())
                ticked << plainCaption(opnTrasm[box]->text());
    if (ticked.isEmpty()) {
        notifier.message(Notifier::Kind::Information,
                         LoadResString(kStrNothingTicked).arg(plainCaption(cmdAdd->text())), attention);
        return;
    }
    // This only informs; the run goes on after it.
    if (cmbReparti->currentIndex() == 0 && opnTrasm[Prodotti]->isChecked())
        notifier.message(Notifier::Kind::Information, LoadResString(kStrAllProductsInfo), attention);
    // A No to either clearing calls off the whole run: the window says so,
    // and how to send the rest without that clearing.
    for (const auto &[box, question] : {std::pair{AzzeraTotali, kStrAskClearTotals}, std::pair{AzzeraProdotti, kStrAskClearProducts}}) {
        // An unticked clearing is passed over without its question. The first No ends the handler,
        // so after a No to the totals the products question is not asked.
        if (!opnTrasm[box]->isChecked()
            || notifier.question(LoadResString(question), attention, Notifier::Answer::No) == Notifier::Answer::Yes)
            continue;
        QString told = LoadResString(kStrRunCalledOff).arg(LoadResString(question));
        // Tells whether anything besides the clearings is ticked. If not, the hint to untick and
        // run again is left out, as nothing would remain to send.
        bool others = false;
        for (int job = 0; job < JobCount; ++job)
            others = others || (job != AzzeraTotali && job != AzzeraProdotti && opnTrasm[job]->isChecked());
        // Every clearing ticked is named, so that one unticking sends the rest.
        QStringList clearings;
        for (int clearing : kClearings)
            if (opnTrasm[clearing]->isChecked())
                clearings << plainCaption(opnTrasm[clearing]->text());
        // The refused box is ticked, so the list holds at least one caption as long as both boxes
        // asked about are in kClearings; otherwise clearings[1] could be read from a list too
        // short.
        const QString boxes = clearings.size() == 1 ? LoadResString(kStrOneBox).arg(clearings[0])
                                                    : LoadResString(kStrTwoBoxes).arg(clearings[0], clearings[1]);
        if (others)
            told += LoadResString(kStrRunCalledOffUntick).arg(boxes, plainCaption(cmdAdd->text()));
        notifier.message(Notifier::Kind::Information, told, attention);
        return;
    }
    // Whole seconds, as the senders' log rows are stamped.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    // The start time must be taken before this call. Cut to whole seconds, a start at 10:00:05.700
    // becomes 10:00:05 and is not later than a row stamped in that same second.
    RunTransmission();
    // The wait window is gone: say what ran, and whether every send went.
    const bool failed = UlvoConstant::IsErrorNow(shared().gDatabase, start);
    // The job names were gathered before the run, so they tell what was ticked at its start. An
    // exception leaving the run skips this message.
    notifier.message(failed ? Notifier::Kind::Warning : Notifier::Kind::Information,
                     LoadResString(failed ? kStrUpdateFailed : kStrUpdateDone)
                         .arg(cmbReparti->currentText(), ticked.join(QStringLiteral(", "))),
                     attention);
}

// Turns the state of the window into an UpdateChoice and runs it under the wait window. It asks
// and checks nothing, so cmdAdd_Click must have done that first.
void frmAggiornaScale::RunTransmission()
{
    UpdateChoice choice;
    // For entry 0 the department is left at the default of UpdateChoice.
    if (cmbReparti->currentIndex() > 0)
        choice.department = cmbReparti->currentData().toInt();
    for (int box = 0; box < JobCount; ++box)
        choice.jobs[box] = opnTrasm[box]->isChecked();
    // The wait window lives as long as this method, also when the run throws, so the caller's
    // closing message comes after it. The callback holds a reference to it and must not be called
    // once the method has returned.
    FormWait wait;
    wait.StartForm();
    Run(shared().gDatabase, choice, [&wait](const QString &text) { wait.Title(text); });
}

} // namespace ulvo::transmission
