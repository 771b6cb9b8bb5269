#include "scambo/export/exportjobs.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/jobaccount.h"
#include "scambo/export/exportengine.h"
#include "scambo/maintenance/compaction.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/totals/subtotalreports.h"

#include <QFileInfo>

namespace ulvo::scambo::exporting {

namespace {

using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

// What a clean export wrote, and where.
QString exported(const JobContext &context, int kind, const ExportRun &run, qint64 written)
{
    const QString what = LoadResString(kind == kCarcasses ? kStrOfCarcasses : kStrOfProducts);
    const QString where = QFileInfo(run.path).absoluteFilePath();
    const QString lines = run.append ? Counted(written, kStrRecordAppended, kStrRecordsAppended).arg(where)
                                     : Counted(written, kStrRecordWritten, kStrRecordsWritten).arg(where);
    const QString name = context.arguments.value('C');
    const QString type = context.arguments.value('T').trimmed().toUpper();
    if (run.mode == TotalsMode::Subtotals)
        return LoadResString(kStrExportedLive).arg(what, name, type, lines);
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    return LoadResString(kStrExportedClosed).arg(what, run.from.toString(format), run.to.toString(format), name, type, lines);
}

int runExport(JobContext &context, int kind, TotalsMode mode, const QDate &first, const QDate &last)
{
    const Arguments &a = context.arguments;
    Database &db = context.database();
    const QString type = a.value('T').trimmed().toUpper();
    const QString name = a.value('C');
    std::optional<ExportConfig> config;
    if (ExportConfigExists(db, kind, name, type))
        config = LoadExportConfig(db, kind, name, type);
    if (!config)
        return ExitCode::ExportNoConfig;
    const ConfigTypeCode family = configTypeOrKl(type);

    ExportRun run;
    run.path = a.value('F');
    run.append = a.yes('P');
    run.family = family;
    run.mode = mode;
    run.from = LastTotalDateFrom(db, kind, family, first);
    run.to = LastTotalDateTo(db, kind, family, last);
    // A batch job exports the configuration as stored, departments included.
    run.skipDepartments = config->formats.skipDepartments;
    QString error;
    run.error = &error;
    QString leftOut;
    run.leftOut = &leftOut;
    qint64 written = 0;
    run.written = &written;
    if (!TestOutputFile(run.path, run.append))
        return ExitCode::ExportBadFile;
    if (mode == TotalsMode::Subtotals)
        ReadSubtotals(db, kind, family);

    const int code = kind == kCarcasses ? ExportCarcassTotals(db, *config, run) : ExportPluTotals(db, *config, run);
    if (!error.isEmpty())
        context.notifier.message(Notifier::Kind::Warning, error, LoadResString(kStrAttention));
    // On standard error and in the log, whatever the export's outcome.
    if (!leftOut.isEmpty())
        context.notifier.message(Notifier::Kind::Warning, leftOut, LoadResString(kStrAttention));
    if (code == ExitCode::Success) {
        maintenance::CompactAfterJob(context);
        context.lastLine = exported(context, kind, run, written);
    }
    return code;
}

QDate dateOr(const JobContext &context, char letter, const QDate &today)
{
    return context.arguments.date(letter).value_or(today);
}

} // namespace

void ReadSubtotals(Database &db, int kind, ConfigTypeCode family)
{
    totals::ReadSubFamily(db, kind == kCarcasses ? totals::SubCarcassa : totals::SubPlu, scaleFamilyOf(family));
}

int BatchExportTotals(JobContext &context)
{
    const QDate today = QDate::currentDate();
    return runExport(context, kProducts, TotalsMode::Closed, dateOr(context, 'S', today), dateOr(context, 'E', today));
}

int BatchExportCarcass(JobContext &context)
{
    const QDate today = QDate::currentDate();
    return runExport(context, kCarcasses, TotalsMode::Closed, today, today);
}

int BatchExportSubtotals(JobContext &context)
{
    return runExport(context, kProducts, TotalsMode::Subtotals, QDate(), QDate());
}

int BatchExportCarcassSubtotals(JobContext &context)
{
    return runExport(context, kCarcasses, TotalsMode::Subtotals, QDate(), QDate());
}

} // namespace ulvo::scambo::exporting
