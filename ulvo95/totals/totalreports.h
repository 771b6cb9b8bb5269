#pragma once
// The ten reports of the permanent totals over a range of closing dates, as
// the totals analysis window prints them: report file by currency, formula
// slots, the selection over the range (and a department), the work table of
// the manual-operation report. No window: the caller gives the control.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/reports/reportcontrol.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace ulvo::totals {

// The report kinds, as the option index of the analysis window.
enum Kind { Gran = 0, Reparto, Plu, GruppoMerc, Operatore, Orario, Macchina, Carcassa, FornPlu, Hand };
constexpr int kKindCount = 10;

// Kinds that are limited to a department chosen before printing.
bool AsksDepartment(int kind);

// "in Date (2003, 5, 1) to Date (2003, 5, 31)".
QString RangeText(const QDate &start, const QDate &end);

// Sets the report of kind on control (reset by the caller): file, formulas,
// selection, data file 0; the manual-operation report first fills its work
// table with the range. department: a code as text or "*" for all (only
// the kinds that ask for one look at it). Throws Error on a database
// failure.
void Set(Database &db, reports::ReportControl &control, int kind, const QDate &start, const QDate &end,
         const QString &department = QStringLiteral("*"));
// Set, then runs the report; true when it was shown or printed (a failure
// has gone to the control's error handler and the log).
bool Print(Database &db, reports::ReportControl &control, int kind, const QDate &start, const QDate &end,
           const QString &department = QStringLiteral("*"));

// The product table: typeSelect 1 every product (title dated today), 2 the
// products last changed from "from" to "to"; department -1 for all. Resets
// the control and sets file, data file 0, the selection (always, empty
// without a condition) and the formulas; the destination is the caller's.
void SetTabPlu(reports::ReportControl &control, int typeSelect, const QDate &from, const QDate &to, int department,
               const QDate &today);

// The rows of the date list: DataSel of serDateRichiestaTotali, newest first.
QStringList ClosingDates(Database &db);
// The same a step at a time: at most count rows of the days before the day
// before ("yyyy-MM-dd"; empty: from the newest), newest first, and the day
// the next step goes on below (next), empty once the oldest was given.
struct ClosingDatesStep
{
    QStringList rows;
    QString next;
};
ClosingDatesStep ClosingDatesBefore(Database &db, const QString &before, int count);
// The rows the totals analysis lists at once, more than its list shows; the
// rest follow a step at a time, each short enough, read cold from the disk,
// to leave the window answering the keys.
inline constexpr int kFirstClosingDates = 40;
inline constexpr int kClosingDatesStep = 50;
// The date of a row: the text after its first blank, or the whole text,
// "dd/mm/yyyy". Throws Error naming the text when it is no date.
QDate DateOfRow(const QString &row);

// The departments in use with their names, by code: those of
// serRepartiUsatiNome and, when a KL or VELDRA family is in use, the common
// products' department 0.
struct DepartmentName
{
    int code = 0;
    QString name;
};
std::vector<DepartmentName> UsedDepartmentNames(Database &db);

std::span<const NamedQuery> totalReportQueries();
std::span<const NamedQuery> totalReportViews();

} // namespace ulvo::totals
