/*
 * Shows one radio button for each archive list and prints the one chosen. The list number, counted
 * from 1, ties the parts together: the grid table places it, the button carries it as its group id
 * and in its object name, and m_options holds the button at number - 1. The same number picks the
 * caption and, on running, sets up the report control.
 */
#include "ulvo95/reportwindows/frmlistaarchivi.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/reports.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/archivelists.h"
#include "ulvo95/reports/ulvoreport.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo::reports {

namespace {

using namespace ulvo::strings::reports;
using namespace ulvo::strings::shell;
constexpr int kIconWindow = 30019;

// Where each list's option stands: {row, column} of the two columns of nine.
constexpr std::array<std::array<int, 2>, 9> kGrid = {{
    {1, 6}, {2, 7}, {3, 8}, {4, 9}, {5, 10}, {14, 13}, {17, 18}, {16, 15}, {11, 12},
}};

} // namespace

frmListaArchivi::frmListaArchivi(const ReportContext &context, QWidget *parent)
    : ReportWindow(context, parent), m_context(context)
{
    setObjectName(QStringLiteral("frmListaArchivi"));
    auto *page = new QWidget(this);
    auto *frame = new QGroupBox(page);
    auto *grid = new QGridLayout(frame);
    auto *group = new QButtonGroup(this);
    // The table must name every number from 1 to kArchiveListCount once. A missing one would leave
    // a null in m_options, which LoadCaptions and cmdAdd_Click use without a check.
    for (int row = 0; row < int(kGrid.size()); ++row) {
        for (int col = 0; col < 2; ++col) {
            const int number = kGrid[std::size_t(row)][std::size_t(col)];
            auto *option = new QRadioButton(frame);
            option->setObjectName(QStringLiteral("optReport_%1").arg(number));
            // The group keeps at most one option checked. None is checked at the start, so the
            // user has to choose.
            group->addButton(option, number);
            grid->addWidget(option, row, col);
            m_options[std::size_t(number - 1)] = option;
        }
    }
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(frame);
    buildFrame(page);
    // Comes after the loop because it sets the text of every button in m_options.
    LoadCaptions();
}

void frmListaArchivi::LoadCaptions()
{
    setWindowTitle(LoadResString(kStrCaption));
    setWindowIcon(ResIcon(kIconWindow));
    m_cmdAdd->setText(LoadResString(kStrRun));
    m_cmdClose->setText(LoadResString(kStrClose));
    m_tab->setTabText(0, LoadResString(kStrTab));
    for (int number = 1; number <= kArchiveListCount; ++number)
        m_options[std::size_t(number - 1)]->setText(LoadResString(archiveList(number).caption));
}

void frmListaArchivi::cmdAdd_Click()
{
    // List numbers start at 1, so 0 stands for no choice.
    int chosen = 0;
    for (int number = 1; number <= kArchiveListCount; ++number)
        if (m_options[std::size_t(number - 1)]->isChecked())
            chosen = number;
    // Reset before the list is set up, so nothing of an earlier run's formulas or filter carries
    // over. It happens even when no list is chosen.
    UlvoReport::ResetReport(m_report);
    if (chosen == 0) {
        // Running an empty report file would only end in an error of the control.
        message(LoadResString(kStrChooseList));
        return;
    }
    setArchiveList(m_report, chosen, m_context, QDate::currentDate());
    m_report.Action(1);
}

} // namespace ulvo::reports
