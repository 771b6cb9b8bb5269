#include "scambo/app/scambostartup.h"

#include "platform/settingsstore.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "scambo/app/batchnotifier.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/installationlock.h"
#include "scambo/app/jobcontext.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transcoll.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/shell/environmentpaths.h"
#include "ulvo95/shell/installmarker.h"
#include "ulvopatch/installjournal.h"

#include <QFileInfo>

#include <exception>

namespace ulvo::scambo {

namespace {

constexpr int kStrNotConfigured = 65509;
constexpr int kStrStartFailed = 65522;
constexpr int kStrAttention = 65523;
constexpr int kStrSeeHelp = 1509;
constexpr int kStrNotWritten = 1529;
constexpr int kStrUnexpected = 1530;
constexpr int kStrExitCode = 1531;

} // namespace

Installation CheckEnvironment(SharedState &s)
{
    if (!ulvopatch::SettleUnfinishedInstall().isEmpty())
        return Installation::StartFailure;
    const platform::SettingsStore settings;
    if (!EnvironmentPaths::ReadInstallFolder(settings, s))
        return Installation::StartFailure;
    switch (readInstallMarker(s.gUlvo95D)) {
    case InstallState::Missing:
        return Installation::StartFailure;
    case InstallState::NotInstalled:
        return Installation::NotConfigured;
    case InstallState::Installed:
        break;
    }
    if (!EnvironmentPaths::ReadDatabasesAndFolders(settings, s))
        return Installation::StartFailure;
    return EnvironmentPaths::DriverUsable(s.gRq740DriverD) ? Installation::Usable : Installation::StartFailure;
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
        EnvironmentPaths::ReadInstallFolder(platform::SettingsStore(), s);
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

std::optional<int> ScamboStartup::Run(const Invocation &invocation)
{
    SharedState &s = shared();
    const Installation installation = CheckEnvironment(s);
    LocateLog();
    if (installation != Installation::Usable) {
        const int text = installation == Installation::NotConfigured ? kStrNotConfigured : kStrStartFailed;
        m_notifier.message(Notifier::Kind::Critical, LoadResString(text), LoadResString(kStrAttention));
        return Finish(ExitCode::NotInstalled);
    }

    // A database that does not open, an options row that cannot be used or a
    // driver environment that cannot be made ends the start like a failed check.
    try {
        s.gDatabase.open(s.gDBApp, s.gDBDati);
        s.gDesNegozio = UlvoConstant::LoadOpzioni();
        auto environment = std::make_shared<rq740ol::Rq740Environment>();
        environment->SetEnvironment(s.gRq740DriverD, s.gUlvo95D);
        rq740ol::Rq740Environment::TransColl(Rq740Main::GetTransColl());
        s.gEnvironment = std::move(environment);
    } catch (const std::exception &e) {
        const Error *error = dynamic_cast<const Error *>(&e);
        qWarning("Start of scambo failed: %s", error ? qPrintable(error->detail()) : e.what());
        m_notifier.message(Notifier::Kind::Critical,
                           LoadResString(kStrStartFailed) + QLatin1Char('\n')
                               + (error ? error->message() : QString::fromUtf8(e.what())),
                           LoadResString(kStrAttention));
        return Finish(ExitCode::NotInstalled);
    }

    JobContext context{s, m_notifier, invocation.arguments};
    const CommandSpec &command = *invocation.command;
    if (!invocation.batch) {
        command.window(context);
        return std::nullopt;
    }

    int code = ExitCode::Unexpected;
    try {
        code = command.job(context);
    } catch (const BusyError &e) {
        qWarning("%s", qPrintable(e.detail()));
        m_notifier.message(Notifier::Kind::Critical, e.message(), LoadResString(kStrAttention));
        code = ExitCode::Busy;
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        m_notifier.message(Notifier::Kind::Critical, e.message(), LoadResString(kStrAttention));
        code = ExitCode::JobFailed;
    } catch (const std::exception &e) {
        m_notifier.message(Notifier::Kind::Critical, LoadResString(kStrUnexpected).arg(QString::fromUtf8(e.what())),
                           LoadResString(kStrAttention));
        code = ExitCode::Unexpected;
    }
    if (const QString text = ExitMessage(code); !text.isEmpty())
        m_notifier.message(Notifier::Kind::Critical, text, LoadResString(kStrAttention));
    return Finish(code);
}

} // namespace ulvo::scambo
