#include "scambo/export/exportjobs.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/jobaccount.h"
#include "scambo/export/exportengine.h"
#include "scambo/maintenance/compaction.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/totals/subtotalreports.h"

#include <QDir>
#include <QFileInfo>

namespace ulvo::scambo::exporting {

namespace {

using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

const QString kRangeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// What an export is about, as its last line names it.
struct Account
{
    QString what;   // "dei prodotti", "delle carcasse"
    QString name;   // the configuration
    QString type;   // its type code, as the batch gave it
    QString where;  // the file
};

Account accountOf(const JobContext &context, int kind, const ExportRun &run)
{
    return {LoadResString(kind == kCarcasses ? kStrOfCarcasses : kStrOfProducts), context.arguments.value('C'),
            context.arguments.value('T').trimmed().toUpper(), QFileInfo(run.path).absoluteFilePath()};
}

// What a clean export wrote, and where.
QString exported(const Account &a, const ExportRun &run, qint64 written)
{
    const QString lines = run.append ? Counted(written, kStrRecordAppended, kStrRecordsAppended).arg(a.where)
                                     : Counted(written, kStrRecordWritten, kStrRecordsWritten).arg(a.where);
    if (run.mode == TotalsMode::Subtotals)
        return LoadResString(kStrExportedLive).arg(a.what, a.name, a.type, lines);
    return LoadResString(kStrExportedClosed)
        .arg(a.what, run.from.toString(kRangeFormat), run.to.toString(kRangeFormat), a.name, a.type, lines);
}

// Why an export wrote nothing, and what to do: the closings of the range
// hold no totals of the configuration's families, or the scales read now
// sold nothing since the last closing (readFailed: their reading failed).
QString nothingToExport(const Account &a, int kind, const ExportRun &run, bool readFailed)
{
    if (run.mode == TotalsMode::Subtotals)
        return LoadResString(readFailed ? kStrSubtotalsNotRead : kStrNoSubtotals).arg(a.what, a.name, a.type, a.where);
    const QString from = run.from.toString(kRangeFormat);
    const QString to = run.to.toString(kRangeFormat);
    if (kind == kCarcasses)
        return LoadResString(kStrNoClosedCarcasses).arg(from, to, a.name, a.type, a.where);
    return LoadResString(kStrNoClosedTotals).arg(a.what, from, to, a.name, a.type, a.where);
}

// What stopped an export, in which closings or scales, and what to do;
// command: the job's, whose window edits the configuration.
QString exportFailed(const Account &a, const ExportRun &run, const QString &error, const QString &command)
{
    const QString why = error.endsWith(QLatin1Char('.')) ? error.chopped(1) : error;
    if (run.mode == TotalsMode::Subtotals)
        return LoadResString(kStrLiveExportFailed).arg(a.what, a.name, a.type, why, a.where, command);
    return LoadResString(kStrClosedExportFailed)
        .arg(a.what, run.from.toString(kRangeFormat), run.to.toString(kRangeFormat), a.name, a.type, why, a.where,
             command);
}

// Why the file given cannot take the export, and what to do.
QString unusableFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return LoadResString(kStrNoExportFile);
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return LoadResString(kStrExportFolderMissing).arg(target.absolutePath());
    return LoadResString(kStrExportFileUnwritable).arg(target.absoluteFilePath());
}

int runExport(JobContext &context, int kind, TotalsMode mode, const QDate &first, const QDate &last,
              const QString &command)
{
    const Arguments &a = context.arguments;
    Database &db = context.database();
    const QString type = a.value('T').trimmed().toUpper();
    const QString name = a.value('C');
    std::optional<ExportConfig> config;
    if (ExportConfigExists(db, kind, name, type))
        config = LoadExportConfig(db, kind, name, type);
    if (!config) {
        context.lastLine = LoadResString(kStrNoExportConfig)
                               .arg(LoadResString(kind == kCarcasses ? kStrOfCarcasses : kStrOfProducts), name, type,
                                    command);
        return ExitCode::ExportNoConfig;
    }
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
    if (!TestOutputFile(run.path, run.append)) {
        context.lastLine = unusableFile(run.path);
        return ExitCode::ExportBadFile;
    }
    // Whole seconds, as the reading's log rows are stamped.
    const QDateTime reading = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    if (mode == TotalsMode::Subtotals)
        ReadSubtotals(db, kind, family);

    const int code = kind == kCarcasses ? ExportCarcassTotals(db, *config, run) : ExportPluTotals(db, *config, run);
    // On standard error and in the log, whatever the export's outcome.
    if (!leftOut.isEmpty())
        context.notifier.message(Notifier::Kind::Warning, leftOut, LoadResString(kStrAttention));
    const Account account = accountOf(context, kind, run);
    if (code == ExitCode::Success) {
        maintenance::CompactAfterJob(context);
        context.lastLine = exported(account, run, written);
    } else if (code == ExitCode::ExportNoTotals) {
        context.lastLine =
            nothingToExport(account, kind, run, mode == TotalsMode::Subtotals && UlvoConstant::IsErrorNow(db, reading));
    } else if (!error.isEmpty()) {
        context.lastLine = exportFailed(account, run, error, command);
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
    return runExport(context, kProducts, TotalsMode::Closed, dateOr(context, 'S', today), dateOr(context, 'E', today),
                     QStringLiteral("ESPORTA_TOTALI"));
}

int BatchExportCarcass(JobContext &context)
{
    const QDate today = QDate::currentDate();
    return runExport(context, kCarcasses, TotalsMode::Closed, today, today, QStringLiteral("ESPORTA_CARCASSA"));
}

int BatchExportSubtotals(JobContext &context)
{
    return runExport(context, kProducts, TotalsMode::Subtotals, QDate(), QDate(), QStringLiteral("SUBTOTALI_PLU"));
}

int BatchExportCarcassSubtotals(JobContext &context)
{
    return runExport(context, kCarcasses, TotalsMode::Subtotals, QDate(), QDate(), QStringLiteral("SUBTOTALI_CARCASSA"));
}

} // namespace ulvo::scambo::exporting
