#pragma once
// The eighteen lists of the archive-list window: caption, report file and the
// formula assignments each gives its report, slot by slot.
#include "resources/strings/textid.h"

#include <QDate>
#include <QString>

#include <vector>

namespace ulvo::reports {

class ReportControl;
struct ReportContext;

struct ArchiveFormula
{
    const char *name;      // "00_Titolo"
    TextId text;           // string-table number of the value
};

struct ArchiveList
{
    TextId caption;                       // string-table number of the option's caption
    const char *fileName;                 // "TabScontrino.rpt"
    std::vector<ArchiveFormula> formulas; // slot 0 first
    // The lists with one dated title: "name=" then, with or without a blank,
    // "'", the title, today's date and "'".
    bool dated = false;
    bool blankAfterEquals = true;
};

constexpr int kArchiveListCount = 18;

// List 1 to 18.
const ArchiveList &archiveList(int number);

// Sets the report file, the formulas in slot order and data file 0 of list
// number (1 to 18) on control, as the window's run button does after the
// reset; today dates the titles of the dated lists.
void setArchiveList(ReportControl &control, int number, const ReportContext &context, const QDate &today);

} // namespace ulvo::reports
