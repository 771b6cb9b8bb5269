#include "scambo/app/scambostartup.h"

#include "database/schemaupgrade.h"
#include "dbaccess/dberror.h"
#include "installation/installjournal.h"
#include "installation/installmarker.h"
#include "platform/filenames.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740olconstant.h"
#include "scambo/app/batchnotifier.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/installationlock.h"
#include "scambo/app/jobcontext.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transcoll.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/shell/environmentpaths.h"
#include "ulvo95/shell/startrefusal.h"

#include <QFileInfo>

#include <exception>

namespace ulvo::scambo {

namespace {

using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

const QString kEnvironment = QStringLiteral("Environment");

// What the check looked for and did not find: the settings file itself, the
// key, or the file or folder it names.
QString missingSetting(const platform::SettingsStore &settings, const QString &key)
{
    const QString file = settings.filePath();
    if (const QString why = settings.problem(); !why.isEmpty())
        return LoadResString(kStrFileUnreadable).arg(file, why);
    if (!QFileInfo::exists(file))
        return LoadResString(kStrNoSettings).arg(file);
    const QString value = settings.value(kEnvironment, key);
    if (value.isEmpty())
        return LoadResString(kStrNoKey).arg(file, key);
    return LoadResString(kStrNoPath).arg(key, file, value);
}

} // namespace

Installation CheckEnvironment(SharedState &s, QString *where, std::shared_ptr<void> *hold)
{
    const auto fail = [where](Installation result, const QString &what) {
        if (where)
            *where = what;
        return result;
    };
    // A change cut short is settled, and said on standard error and in the
    // log; one that is not acted on gives its reason alone, another program
    // at work on the files is busy.
    const installation::StartSettlement settled = installation::SettleAtStart(QStringLiteral("scambo"));
    if (!settled.refusal.isEmpty())
        return fail(settled.busy ? Installation::Busy : Installation::Refused, settled.refusal);
    if (hold)
        *hold = settled.hold;
    const platform::SettingsStore settings;
    // A settings file that cannot be read (a pipe in its place) is said as
    // it is; a setting missing is the installation's.
    if (!shell::EnvironmentPaths::ReadInstallFolder(settings, s))
        return fail(settings.problem().isEmpty() ? Installation::StartFailure : Installation::Refused,
                    missingSetting(settings, QStringLiteral("Ulvo95D")));
    // A lock's name that holds no lock would keep the jobs that take it waiting or busy.
    if (const QString notALock = installation::NotALock(s.gUlvo95D); !notALock.isEmpty())
        return fail(Installation::Refused, notALock);
    const QString marker = platform::FileNames::resolve(s.gUlvo95D, QString::fromLatin1(installation::kInstallMarkerName));
    QString unreadable;
    switch (installation::readInstallMarker(s.gUlvo95D, &unreadable)) {
    case installation::InstallState::Missing:
        return fail(Installation::StartFailure, LoadResString(kStrNoInstallMarker).arg(marker));
    case installation::InstallState::Unreadable:
        return fail(Installation::Refused, LoadResString(kStrFileUnreadable).arg(marker, unreadable));
    case installation::InstallState::NotInstalled:
        return fail(Installation::NotConfigured, marker);
    case installation::InstallState::Installed:
        break;
    }
    if (!shell::EnvironmentPaths::ReadDatabasesAndFolders(settings, s)) {
        for (const char *key : {"DBApp", "DBDati", "DBMng", "Rq740DriverD", "ReportD"}) {
            if (shell::EnvironmentPaths::Existing(settings, QString::fromLatin1(key)).isEmpty())
                return fail(Installation::StartFailure, missingSetting(settings, QString::fromLatin1(key)));
        }
        return Installation::StartFailure;
    }
    if (!shell::EnvironmentPaths::DriverUsable(s.gRq740DriverD))
        return fail(Installation::StartFailure,
                    LoadResString(kStrOldDriver)
                        .arg(platform::FileNames::resolve(s.gRq740DriverD, QString::fromLatin1(rq740ol::kDriverProgram))));
    return Installation::Usable;
}

ScamboStartup::ScamboStartup(Notifier &notifier, BatchNotifier *log)
    : m_notifier(notifier)
    , m_log(log)
{
}

void ScamboStartup::LocateLog()
{
    SharedState &s = shared();
    if (s.gUlvo95D.isEmpty())
        shell::EnvironmentPaths::ReadInstallFolder(platform::SettingsStore(), s);
    if (m_log && !s.gUlvo95D.isEmpty())
        m_log->setLogFolder(s.gUlvo95D);
}

int ScamboStartup::Refuse(const BadArguments &why)
{
    LocateLog();
    m_notifier.message(Notifier::Kind::Critical, why.message() + QLatin1Char('\n') + LoadResString(kStrSeeHelp),
                       LoadResString(kStrAttention));
    return Finish(ExitCode::BadArguments);
}

int ScamboStartup::Finish(int code)
{
    SharedState &s = shared();
    s.gDatabase.close();
    s.gEnvironment.reset();
    // Without an installation folder there is nowhere to put the file: the
    // exit status alone tells.
    if (!s.gUlvo95D.isEmpty() && QFileInfo(s.gUlvo95D).isDir()) {
        QString why;
        if (!WriteErrorLevel(s.gUlvo95D, code, &why)) {
            m_notifier.message(Notifier::Kind::Critical,
                               LoadResString(kStrNotWritten).arg(QString::fromLatin1(kErrorLevelFile), why),
                               LoadResString(kStrAttention));
            // A caller reading the file would take an earlier run's code for this one.
            if (code == ExitCode::Success)
                code = ExitCode::Unexpected;
        }
    }
    if (m_log)
        m_log->log(LoadResString(kStrExitCode).arg(code));
    return code;
}

int ScamboStartup::Busy(const std::exception &e)
{
    const auto *error = dynamic_cast<const Error *>(&e);
    // The detail once, where the words do not say it already.
    if (m_log && error && error->detail() != error->message())
        m_log->note(error->detail());
    // A database the job itself found busy, or another program's change of
    // the installation's files, is named by its own words.
    const bool named = dynamic_cast<const BusyError *>(&e) || dynamic_cast<const installation::InstallationBusy *>(&e);
    m_notifier.message(Notifier::Kind::Critical, named && error ? error->message() : LoadResString(kStrInstallationBusy),
                       LoadResString(kStrAttention));
    return Finish(ExitCode::Busy);
}

int ScamboStartup::DiskFull(const Error &e, int text, const CommandSpec &command)
{
    if (m_log)
        m_log->note(e.detail());
    m_notifier.message(Notifier::Kind::Critical, LoadResString(text).arg(e.message()), LoadResString(kStrAttention));
    return Finish(command.diskFullCode ? command.diskFullCode : ExitCode::NotInstalled);
}

std::optional<int> ScamboStartup::OpenDatabases(const Invocation &invocation, std::shared_ptr<void> &hold)
{
    SharedState &s = shared();
    // A database whose journal would hold its open for ever is named alone.
    if (const QString why = shell::UnusableDatabases(s.gDBApp, s.gDBDati); !why.isEmpty()) {
        m_notifier.message(Notifier::Kind::Critical, why, LoadResString(kStrAttention));
        return Finish(ExitCode::NotInstalled);
    }
    // A database that does not open, an options row that cannot be used or a
    // driver environment that cannot be made ends the start like a failed check.
    try {
        // Databases of an earlier release are carried forward before any job
        // reads them; those Scambo cannot use end the run as unusable.
        // Seconds on years of totals: the log says what is under way first.
        const auto starting = [this](const QString &text) {
            if (m_log)
                m_log->log(text);
        };
        for (const CarriedForward &carried : CarryForward(s.gDBApp, s.gDBDati, starting)) {
            if (m_log)
                m_log->log(CarriedText(carried));
        }
        s.gDatabase.open(s.gDBApp, s.gDBDati);
        hold.reset();
        s.gDesNegozio = UlvoConstant::LoadOpzioni(s.gDatabase);
        auto environment = std::make_shared<rq740ol::Rq740Environment>();
        environment->SetEnvironment(s.gRq740DriverD, s.gUlvo95D);
        rq740ol::Rq740Environment::TransColl(ulvo::GetTransColl(s.gDatabase));
        s.gEnvironment = std::move(environment);
    } catch (const std::exception &e) {
        // Busy past the wait is no fault of the installation.
        if (IsBusy(e))
            return Busy(e);
        const Error *error = dynamic_cast<const Error *>(&e);
        const Error unexpected(QString::fromUtf8(e.what()));
        const Error &said = error ? *error : unexpected;
        // A full disk is no fault of the installation: it is named, and the
        // job ends with its own code where it has one.
        if (DbError::IsDiskFull(e))
            return DiskFull(said, kStrDiskFull, *invocation.command);
        if (m_log)
            m_log->note(said.detail());
        // A damaged database, one Scambo cannot use, a missing options row:
        // said in their own words, the repair named where it is the way out.
        if (const QString refusal = shell::StartRefusal(e); !refusal.isEmpty()) {
            m_notifier.message(Notifier::Kind::Critical, refusal, LoadResString(kStrAttention));
            return Finish(ExitCode::NotInstalled);
        }
        m_notifier.message(Notifier::Kind::Critical, LoadResString(kStrStartFailed) + QLatin1Char('\n') + said.message(),
                           LoadResString(kStrAttention));
        return Finish(ExitCode::NotInstalled);
    }
    return std::nullopt;
}

std::optional<int> ScamboStartup::Run(const Invocation &invocation)
{
    SharedState &s = shared();
    QString where;
    std::shared_ptr<void> hold;
    const Installation installation = CheckEnvironment(s, &where, &hold);
    LocateLog();
    if (installation == Installation::Busy)
        return Busy(installation::InstallationBusy(where));
    if (installation != Installation::Usable) {
        // A refusal in its own words stands alone; the others say what the
        // installation lacks beneath the start's own message.
        const QString text = installation == Installation::Refused ? where
            : LoadResString(installation == Installation::NotConfigured ? kStrNotConfigured : kStrStartFailed)
                + QLatin1Char('\n') + where;
        m_notifier.message(Notifier::Kind::Critical, text, LoadResString(kStrAttention));
        return Finish(ExitCode::NotInstalled);
    }
    // A batch file may pass one set of switches to every command: those this
    // one does not take are left aside, and the log says which.
    if (m_log && !invocation.ignored.isEmpty())
        m_log->message(Notifier::Kind::Warning,
                       LoadResString(kStrIgnored).arg(invocation.command->name, invocation.ignored.join(QStringLiteral(", "))));

    // The repair needs nothing of the databases it repairs: its job runs
    // before any of them is opened, whatever page of them is damaged.
    if (!invocation.command->repairs) {
        if (const std::optional<int> refused = OpenDatabases(invocation, hold))
            return refused;
    }
    // The job takes the change lock itself where it changes the files.
    hold.reset();

    JobContext context{s, m_notifier, invocation.arguments};
    const CommandSpec &command = *invocation.command;
    if (!invocation.batch) {
        command.window(context);
        return std::nullopt;
    }

    int code = ExitCode::Unexpected;
    try {
        code = command.job(context);
    } catch (const Error &e) {
        // What the job had done before it stopped is not how it went.
        context.lastLine.clear();
        if (IsBusy(e))
            return Busy(e);
        // Whatever the job was writing, a full disk is said as such, with
        // the command's code for it.
        if (DbError::IsDiskFull(e))
            return DiskFull(e, kStrDiskFullJob, command);
        if (m_log)
            m_log->note(e.detail());
        m_notifier.message(Notifier::Kind::Critical, e.message(), LoadResString(kStrAttention));
        // A damaged database met by the job is the installation's, as at
        // the start: its words name the repair.
        code = DbError::IsDamaged(e) ? ExitCode::NotInstalled : ExitCode::JobFailed;
    } catch (const std::exception &e) {
        context.lastLine.clear();
        m_notifier.message(Notifier::Kind::Critical, LoadResString(kStrUnexpected).arg(QString::fromUtf8(e.what())),
                           LoadResString(kStrAttention));
        code = ExitCode::Unexpected;
    }
    // The last line before the code says how the job went: what it did, or
    // why it did not.
    if (const QString text = ExitMessage(code, context.lastLine); !text.isEmpty()) {
        if (code == ExitCode::Success)
            m_notifier.message(Notifier::Kind::Information, text);
        else
            m_notifier.message(Notifier::Kind::Critical, text, LoadResString(kStrAttention));
    }
    return Finish(code);
}

} // namespace ulvo::scambo
