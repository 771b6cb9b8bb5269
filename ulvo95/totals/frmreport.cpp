/*
 * Lets the user pick closing days and a kind of report, and hands both to Print. The constructor
 * builds the page, then Form_Load sets the texts, reads the first days and marks the defaults. The
 * list goes on filling through zero-delay timers, with m_nextDates as the cursor between the
 * steps. A run reduces the selected rows to a start and an end day, reads the kind from the
 * options and asks for a department where the kind needs one.
 */
#include "ulvo95/totals/frmreport.h"

#include "platform/error.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/totals/clschoserep.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>
#include <iterator>
#include <tuple>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::shell;
using ulvo::strings::totalreports::kStrEveryFamily;
using ulvo::strings::totalreports::kStrKlAndR;
using ulvo::strings::totalreports::kStrKlAndT422;
using ulvo::strings::totalreports::kStrKlOnly;
using ulvo::strings::totalreports::kStrNoClosing;
using ulvo::strings::totalreports::kStrNoDay;
using ulvo::strings::totalreports::kStrROnly;
using ulvo::strings::totalreports::kStrRange;
using ulvo::strings::totalreports::kStrReportCaption;
using ulvo::strings::totalreports::kStrTab;
using ulvo::strings::totalreports::kStrTotals;
constexpr int kIconWindow = 30019;

// The option captions by kind.
constexpr int kCaptions[kKindCount] = {537, 538, 535, 539, 540, 541, 536, 4800, 4801, 4802};

// The kinds grouped by the scales whose totals their reports hold, each
// group under a heading that names them as the reports do.
struct KindGroup
{
    int heading;
    std::initializer_list<int> kinds;
};
// The order here is the order on screen. Each kind must stand in one group, since only the kinds
// listed get a row in the layout.
const KindGroup kGroups[] = {
    {kStrEveryFamily, {Plu, FornPlu, Carcassa}},
    {kStrKlAndR, {Gran, Reparto, GruppoMerc, Operatore}},
    {kStrKlAndT422, {Macchina}},
    {kStrKlOnly, {Orario}},
    {kStrROnly, {Hand}},
};

} // namespace

frmReport::frmReport(const reports::ReportContext &context, QWidget *parent) : ReportWindow(context, parent)
{
    setObjectName(QStringLiteral("frmReport"));

    auto *page = new QWidget(this);
    // The loop variable refers to the array's slot, so the new label is stored there. The heading
    // labels pass from the page to the frame when its layout takes them.
    for (QLabel *&label : m_labels)
        label = new QLabel(page);
    m_lstData = new QListWidget(page);
    m_lstData->setObjectName(QStringLiteral("lstData"));
    m_lstData->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8.25);
    m_lstData->setFont(mono);

    m_frame = new QGroupBox(page);
    // One exclusive group spans all the headings, so checking a kind under one unchecks a kind
    // under another.
    auto *group = new QButtonGroup(this);
    for (int kind = 0; kind < kKindCount; ++kind) {
        auto *option = new QRadioButton(m_frame);
        option->setObjectName(QStringLiteral("optReport_%1").arg(kind));
        group->addButton(option, kind);
        m_options[std::size_t(kind)] = option;
    }
    // Five headings and the range's caption fill the six labels. A group added without enlarging
    // m_labels stops the build instead of indexing past the end.
    static_assert(std::size(kGroups) + 1 == std::tuple_size_v<decltype(m_labels)>);
    auto *frameLayout = new QVBoxLayout(m_frame);
    QList<QAbstractButton *> onScreen;
    for (std::size_t g = 0; g < std::size(kGroups); ++g) {
        frameLayout->addWidget(m_labels[g + 1]);
        for (int kind : kGroups[g].kinds) {
            // Indented under its heading.
            auto *row = new QHBoxLayout;
            row->addSpacing(m_frame->fontMetrics().averageCharWidth() * 2);
            row->addWidget(m_options[std::size_t(kind)]);
            frameLayout->addLayout(row);
            onScreen.append(m_options[std::size_t(kind)]);
        }
    }
    frameLayout->addStretch();

    auto *dates = new QVBoxLayout;
    dates->addWidget(m_labels[0]);
    dates->addWidget(m_lstData, 1);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(dates);
    pageLayout->addWidget(m_frame, 1);
    buildFrame(page, 40);
    keepOptionKeys(onScreen);
    // Last, because it writes to the labels, list and options created above.
    Form_Load();
}

void frmReport::Form_Load()
{
    LoadCaptions();
    m_lstData->clear();
    // The newest days at once, the rows the list shows; the years before
    // them a step at a time while the window is already in use.
    m_nextDates.reset();
    // This first step runs at once, so the count below already includes its rows. If the reading
    // fails, AddDates reports it and the list may be empty, hence the check.
    AddDates(kFirstClosingDates);
    // The newest day is the one the list shows in front: it is chosen, so
    // that Esegui prints it at once.
    if (m_lstData->count() > 0) {
        m_lstData->item(0)->setSelected(true);
        // NoUpdate moves only the current row and leaves the selection just made as it is.
        m_lstData->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    m_options[Plu]->setChecked(true);
}

// Reads one step of days below the cursor and schedules the next one. A missing cursor is passed
// as an empty string, which starts from the newest day.
void frmReport::AddDates(int count)
{
    try {
        const ClosingDatesStep step =
            ClosingDatesBefore(shared().gDatabase, m_nextDates.value_or(QString()), count);
        // Added before the test on next, as the last step can bring rows and have no successor.
        m_lstData->addItems(step.rows);
        if (step.next.isEmpty()) {
            m_nextDates.reset();
            return;
        }
        m_nextDates = step.next;
        // With this as context, a waiting step is dropped if the window is destroyed. The cursor
        // is tested again when the timer fires: without one, the step would start over from the
        // newest day and add the same rows twice.
        QTimer::singleShot(0, this, [this] {
            if (m_nextDates)
                AddDates(kClosingDatesStep);
        });
    } catch (const Error &e) {
        // Dropping the cursor ends the chain; the rows already added stay usable.
        m_nextDates.reset();
        qWarning("%s", qPrintable(e.detail()));
        message(e.message());
    }
}

void frmReport::LoadCaptions()
{
    setWindowTitle(LoadResString(kStrReportCaption));
    setWindowIcon(ResIcon(kIconWindow));
    m_cmdAdd->setText(LoadResString(kStrRun));
    m_cmdClose->setText(LoadResString(kStrClose));
    m_tab->setTabText(0, LoadResString(kStrTab));
    m_labels[0]->setText(LoadResString(kStrRange));
    for (std::size_t g = 0; g < std::size(kGroups); ++g)
        m_labels[g + 1]->setText(LoadResString(kGroups[g].heading));
    m_frame->setTitle(LoadResString(kStrTotals));
    for (int kind = 0; kind < kKindCount; ++kind)
        m_options[std::size_t(kind)]->setText(LoadResString(kCaptions[kind]));
}

void frmReport::cmdAdd_Click()
{
    // The first selected row from the top ends the range, the last one starts it.
    int first = -1;
    int last = -1;
    // With rows 2, 3 and 6 selected, first becomes 2 and last 6. Only these two ends reach Print,
    // so the unselected rows 4 and 5 do not interrupt the range. A single row gives the same day
    // for both.
    for (int row = 0; row < m_lstData->count(); ++row) {
        if (m_lstData->item(row)->isSelected()) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    if (first < 0) {
        // Esegui never does nothing: it says what it needs.
        message(LoadResString(m_lstData->count() == 0 ? kStrNoClosing : kStrNoDay));
        m_lstData->setFocus(Qt::OtherFocusReason);
        return;
    }
    int kind = 0;
    for (int k = 0; k < kKindCount; ++k)
        if (m_options[std::size_t(k)]->isChecked())
            kind = k;
    try {
        // The dates are read back from the rows' text, so the format of the rows and DateOfRow
        // must change together.
        const QDate end = DateOfRow(m_lstData->item(first)->text());
        const QDate start = DateOfRow(m_lstData->item(last)->text());
        // Print receives this value for the kinds that ask for no department.
        QString department = QStringLiteral("*");
        if (AsksDepartment(kind)) {
            // Annulla or the close box cancel the print.
            clsChoseRep choice(this);
            // Cancelling returns before ResetReport, so m_report is left untouched.
            if (!choice.Execute())
                return;
            department = choice.Reparto();
        }
        reports::UlvoReport::ResetReport(m_report);
        Print(shared().gDatabase, m_report, kind, start, end, department);
    } catch (const Error &e) {
        // The detail goes to the log only; the user is shown the shorter message.
        qWarning("%s", qPrintable(e.detail()));
        message(e.message());
    }
}

} // namespace ulvo::totals
