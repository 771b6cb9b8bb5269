#pragma once
// The totals export: the product or carcass totals of a range of closings,
// or the live subtotals, written one record per totals row into a file laid
// out by an export configuration, in Windows-1252.
//
// The records go to a new file beside the target (in append mode the
// target's content first), renamed over the target only when the whole
// export went well: no totals, an error or a stopped program leave the
// earlier file as it was.
#include "scambo/app/exitcodes.h"
#include "scambo/export/exportconfig.h"
#include "dbaccess/database.h"
#include "ulvo95/core/enums.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace ulvo {
class NamedQueries;
}

namespace ulvo::scambo::exporting {

// What the export reads: the totals of closed days in a range, or the live
// subtotals last read from the scales.
enum class TotalsMode { Closed = 0, Subtotals = 1 };

struct ExportRun
{
    QString path;
    bool append = false;
    ConfigTypeCode family = ConfigTypeCode::KL;  // of the configuration; All: every family
    TotalsMode mode = TotalsMode::Closed;
    QDateTime from;  // the range, both ends included (closed days only)
    QDateTime to;
    // Departments whose product totals are left out, as typed ("1;18").
    QString skipDepartments;
    // Progress: the number of totals rows once known, then each row.
    std::function<void(int)> started;
    std::function<void(int)> progress;
    // The status line: progress, success or the error that stopped it.
    std::function<void(const QString &)> status;
    // Set to the reason when the export stops on an error.
    QString *error = nullptr;
    // Set to what the range holds that the export leaves out, one line a
    // closing: the closings stored apart (non-separable totals), each with
    // its family and amount; empty when none.
    QString *leftOut = nullptr;
    // Set to the records the file got from this run (an appended file's
    // earlier lines not counted) when the export went well.
    qint64 *written = nullptr;
};

// The product totals: ExitCode::Success, ExportNoTotals or ExportPluErrors (an
// error stopped it).
int ExportPluTotals(Database &db, const ExportConfig &config, const ExportRun &run);
// The carcass totals: ExitCode::Success, ExportNoTotals or ExportCarcassErrors. The department list has no effect.
int ExportCarcassTotals(Database &db, const ExportConfig &config, const ExportRun &run);

// The date and time of the last closing whose totals of kind are stored for
// family (All: of any family); none when there is none. Throws DbError.
std::optional<QDateTime> LastClosing(Database &db, int kind, ConfigTypeCode family);
// The shop option "always export the totals of the last closing of the day".
bool IsLastTotalDayOption(Database &db);
// The default day of the range: the day of the last product closing of
// family, today when there is none.
QDate LastTotalDate(Database &db, ConfigTypeCode family, const QDate &today = QDate::currentDate());
// The start and end instants of the export for day: the day at 00:00:00 and
// 23:59:59; for today, with the option on, the instant of the last closing
// of kind and family for both, when there is one.
QDateTime LastTotalDateFrom(Database &db, int kind, ConfigTypeCode family, const QDate &day, const QDate &today = QDate::currentDate());
QDateTime LastTotalDateTo(Database &db, int kind, ConfigTypeCode family, const QDate &day, const QDate &today = QDate::currentDate());

// The saved queries of the totals export.
void registerExportQueries(NamedQueries &registry);

} // namespace ulvo::scambo::exporting
