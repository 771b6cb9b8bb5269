#include "scambo/import/importjobs.h"

#include "lotrix/ean128.h"
#include "platform/filenames.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/installationlock.h"
#include "scambo/app/jobaccount.h"
#include "scambo/import/importrun.h"
#include "scambo/import/promofilter.h"
#include "scambo/maintenance/compaction.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/familysend.h"
#include "ulvo95/transmission/traceabilitysenders.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

const QString kProfile = QStringLiteral("Ean128Profile.ini");

void tell(JobContext &context, Notifier::Kind kind, const QString &text)
{
    context.notifier.message(kind, text, kind == Notifier::Kind::Information ? QString() : LoadResString(kStrAttention));
}

ImportRun prepareRun(JobContext &context, ImportConfig config)
{
    ImportRun run;
    run.config = std::move(config);
    run.priceFactor = context.state.gPriceFactor;
    run.status = [&context](const QString &text) { tell(context, Notifier::Kind::Information, text); };
    run.badLine = [&context](const QString &text) { tell(context, Notifier::Kind::Warning, text); };
    return run;
}

// A reason as a clause of a longer line: without its full stop.
QString clause(const QString &why)
{
    return why.endsWith(QLatin1Char('.')) ? why.chopped(1) : why;
}

// A job refused before it imported anything ends saying why, as its last
// line, rather than with its code's text alone.
int refuse(JobContext &context, int code, const QString &why)
{
    context.lastLine = LoadResString(kStrImportRefused).arg(clause(why));
    return code;
}

int noConfiguration(JobContext &context, bool carcasses)
{
    context.lastLine = LoadResString(kStrNoImportConfig)
                           .arg(LoadResString(carcasses ? kStrOfCarcasses : kStrOfProducts),
                                context.arguments.value('C'), context.arguments.value('T').trimmed().toUpper());
    return ExitCode::ImportNoConfig;
}

// The file's non-empty lines; none when it is unusable: the reason is the
// job's last line, and the errors file of an earlier import of it goes, as
// it speaks of the last import only.
std::optional<qint64> usableFile(JobContext &context, const QString &file, const QString &errorLog)
{
    QString why;
    const std::optional<qint64> count = CountFileRows(file, &why);
    if (!count || *count == 0) {
        refuse(context, ExitCode::ImportBadFile, why.isEmpty() ? LoadResString(kStrNoLines).arg(file) : why);
        importframe::RemoveErrorLog(errorLog);
        return std::nullopt;
    }
    return count;
}

// What an import that ended well, or with lines left out, did: the lines
// it imported and left out of which file, and the send after it.
QString imported(const JobContext &context, const ImportRun &run, const QString &file, bool carcasses, bool sent)
{
    QString did = Counted(run.linesRead - run.linesRefused, kStrLineImported, kStrLinesImported);
    if (run.linesRefused > 0)
        did += QStringLiteral(", ")
            + Counted(run.linesRefused, kStrLineLeftOut, kStrLinesLeftOut).arg(QFileInfo(run.errorLog()).absoluteFilePath());
    if (sent)
        did += QStringLiteral("; ") + LoadResString(carcasses ? kStrCarcassesSent : kStrProductsSent);
    return LoadResString(carcasses ? kStrImportedCarcasses : kStrImportedProducts)
        .arg(file == QLatin1String("*") ? file : QFileInfo(file).absoluteFilePath(), context.arguments.value('C'),
             context.arguments.value('T').trimmed().toUpper(), did);
}

// The account of an import whose code says no failure of the send: the
// job's own words for a clean run and for one with lines left out.
void account(JobContext &context, int result, const ImportRun &run, const QString &file, bool carcasses)
{
    if (result == ExitCode::Success || result == ExitCode::ImportErrors)
        context.lastLine = imported(context, run, file, carcasses, context.arguments.yes('S'));
}

int importCarcassFile(JobContext &context, const QString &file)
{
    const QString name = context.arguments.value('C');
    const QString type = context.arguments.value('T').trimmed().toUpper();
    if (!ImportConfigExists(context.database(), 1, name, type))
        return noConfiguration(context, true);
    const std::optional<ImportConfig> config = LoadImportConfig(context.database(), 1, name, type);
    if (!config)
        return noConfiguration(context, true);
    ImportRun run = prepareRun(context, *config);
    run.path = file;
    const std::optional<qint64> count = usableFile(context, file, run.errorLog());
    if (!count)
        return ExitCode::ImportBadFile;
    run.max = *count;
    int result = ImportCarcass(context.database(), run);
    // The carcasses go to the scales whatever the import gave. The send says
    // itself whether the driver did it: the log may hold another program's
    // errors of the same moment.
    if (context.arguments.yes('S') && !transmission::SendCarcassOnLine(context.database(), -1, rq740ol::ScaleFamily::KL).allRunsOk)
        result = result != ExitCode::Success ? ExitCode::CarcassBothFailed : ExitCode::CarcassSendFailed;
    if (result == ExitCode::Success)
        maintenance::CompactAfterJob(context);
    account(context, result, run, file, true);
    return result;
}

} // namespace

bool SendUsedDepartments(Database &db)
{
    QList<std::pair<int, rq740ol::ScaleFamily>> departments;
    {
        QSqlQuery q = db.execSql(
            QStringLiteral("SELECT CodReparto, CodGroupScale FROM serRepartiUsati ORDER BY CodReparto"));
        while (q.next())
            departments.push_back({q.value(0).toInt(), rq740ol::scaleFamilyOf(q.value(1).toInt())});
    }
    bool ok = true;
    for (const auto &[department, family] : std::as_const(departments))
        ok = transmission::SendPluByGroup(db, department, family, QStringLiteral("*")) && ok;
    return ok;
}

bool SendTimePeriods(Database &db)
{
    const bool kl = transmission::SendTimePeriods(db, rq740ol::ScaleFamily::KL, -1).allRunsOk;
    const bool veldra = transmission::SendTimePeriods(db, rq740ol::ScaleFamily::VELDRA, -1).allRunsOk;
    return kl && veldra;
}

int ImportPluFile(Database &db, ImportRun &run, bool promo, const std::function<void(const QString &)> &tellError)
{
    if (!promo)
        return ImportPlu(db, run);
    const QString file = run.path;
    PromoSplit split;
    try {
        split = SplitPromoFile(file, run.config,
                               platform::SettingsStore().value(QStringLiteral("Environment"), QStringLiteral("ImportD")));
    } catch (const Error &e) {
        tellError(e.message());
        return ExitCode::ImportBadFile;
    }
    int result = ExitCode::Success;
    try {
        // Refused lines alone still make a run, whose log lists them.
        if (split.lines > 0 || !split.refused.isEmpty()) {
            run.path = split.importFile;
            run.max = split.lines;
            run.refusedBefore = split.refused;
            result = ImportPlu(db, run);
        }
    } catch (...) {
        run.path = file;
        DiscardPromoSplit(split);
        throw;
    }
    run.path = file;
    if (result == ExitCode::ImportCancelled) {
        DiscardPromoSplit(split);
    } else {
        try {
            CommitPromoSplit(split);
        } catch (const Error &e) {
            tellError(e.message());
        }
    }
    return result;
}

int BatchImportPlu(JobContext &context)
{
    const QString file = context.arguments.value('F');
    const QString name = context.arguments.value('C');
    const QString type = context.arguments.value('T').trimmed().toUpper();
    if (!ImportConfigExists(context.database(), 0, name, type))
        return noConfiguration(context, false);
    const std::optional<ImportConfig> config = LoadImportConfig(context.database(), 0, name, type);
    if (!config)
        return noConfiguration(context, false);
    const bool promo = IsPromoCheck(context.database());
    const bool star = file == QLatin1String("*");
    if (star && !promo)
        return refuse(context, ExitCode::ImportBadFile, LoadResString(kStrStarWithoutFilter));
    ImportRun run = prepareRun(context, *config);
    run.transcodeDepartments = context.arguments.yes('R');
    run.path = file;
    std::optional<qint64> count;
    if (!star) {
        count = usableFile(context, file, run.errorLog());
        if (!count)
            return ExitCode::ImportBadFile;
    }

    run.max = count.value_or(0);
    int result = ImportPluFile(context.database(), run, promo,
                               [&context](const QString &text) { tell(context, Notifier::Kind::Critical, text); });

    if (context.arguments.yes('S') && result != ExitCode::ImportCancelled) {
        // Both sends run whatever the first gave; each says whether the driver
        // did it.
        const bool products = SendUsedDepartments(context.database());
        const bool periods = SendTimePeriods(context.database());
        if (!products || !periods)
            result = result != ExitCode::Success ? ExitCode::PluBothFailed : ExitCode::PluSendFailed;
    }
    if (result == ExitCode::Success)
        maintenance::CompactAfterJob(context);
    account(context, result, run, file, false);
    return result;
}

int BatchImportCarcass(JobContext &context)
{
    return importCarcassFile(context, context.arguments.value('F'));
}

bool ConvertScannerFile(const QString &input, const QString &output, QString *why)
{
    // A device or a pipe may never end: only a regular file is converted.
    if (const QFileInfo file(input); file.exists() && !file.isFile()) {
        *why = LoadResString(kStrUnreadable).arg(input, LoadResString(kStrNotRegular));
        return false;
    }
    try {
        lotrix::Ean128 converter;
        converter.setFileInput(input);
        converter.setFileOutput(output);
        converter.setPROFILE(platform::FileNames::resolve(shared().gUlvo95D, kProfile));
        converter.Create();
    } catch (const Error &e) {
        *why = e.message();
        return false;
    }
    // The converter writes its refusal into the output instead of lines.
    QFile result(output);
    if (result.open(QIODevice::ReadOnly)) {
        const QByteArray first = result.readLine().trimmed();
        if (first.startsWith("ERRORE 0")) {
            *why = QString::fromLatin1(first);
            return false;
        }
    }
    return true;
}

int BatchScannerImportCarcass(JobContext &context)
{
    const QString file = context.arguments.value('F');
    const QString converted = file + QStringLiteral("_out.txt");
    QString why;
    if (!ConvertScannerFile(file, converted, &why))
        return refuse(context, ExitCode::ImportBadFile, LoadResString(kStrNotConverted).arg(why));
    return importCarcassFile(context, converted);
}

int ScannerFile(JobContext &context)
{
    QString why;
    const QString input = context.arguments.value('F');
    const QString output = context.arguments.value('O');
    if (!ConvertScannerFile(input, output, &why)) {
        // A conversion imports nothing: its line names both files.
        context.lastLine = LoadResString(kStrScannerNotConverted)
                               .arg(QFileInfo(input).absoluteFilePath(), QFileInfo(output).absoluteFilePath(),
                                    clause(why));
        return ExitCode::ImportBadFile;
    }
    context.lastLine = LoadResString(kStrConverted)
                           .arg(QFileInfo(input).absoluteFilePath(), QFileInfo(output).absoluteFilePath(),
                                Counted(CountFileRows(output).value_or(0), kStrLineConverted, kStrLinesConverted));
    return ExitCode::Success;
}

} // namespace ulvo::scambo::import
