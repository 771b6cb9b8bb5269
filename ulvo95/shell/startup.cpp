#include "ulvo95/shell/startup.h"

#include "database/schemaupgrade.h"
#include "dbaccess/database.h"
#include "installation/installationlog.h"
#include "installation/installjournal.h"
#include "installation/installmarker.h"
#include "platform/error.h"
#include "platform/filenames.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740olconstant.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/profilekeys.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transcoll.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/core/ulvomain.h"
#include "ulvo95/shell/environmentpaths.h"
#include "ulvo95/shell/menurights.h"
#include "ulvo95/shell/startrefusal.h"
#include "ulvo95/shell/upgradebar.h"
#include "ulvo95/widgets/formwait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLockFile>

#include <algorithm>

#include <exception>

namespace ulvo::shell {

namespace {

using namespace ulvo::strings::shell;
using ulvo::strings::mainwindow::kStrAlreadyRunning;

// A settings change that could not be written ends the start with its cause.
class SettingsNotSaved : public Error
{
public:
    using Error::Error;
};

void syncOrThrow(platform::SettingsStore &settings)
{
    if (!settings.sync())
        throw SettingsNotSaved(LoadResString(kStrSettingsNotSaved).arg(settings.filePath(), settings.error()));
}

const QString kEnvironment = QStringLiteral("Environment");
const QString kProfile = ProfileKeys::section();
const QString kUlvo95D = QStringLiteral("Ulvo95D");
const QString kDBApp = QStringLiteral("DBApp");
const QString kDBDati = QStringLiteral("DBDati");
const QString kDBMng = QStringLiteral("DBMng");
const QString kRq740DriverD = QStringLiteral("Rq740DriverD");
const QString kReportD = QStringLiteral("ReportD");
const QString kImportD = QStringLiteral("ImportD");
const QString kLastLogin = ProfileKeys::lastLogin();

// How the program names itself in the installation's log.
const QString kProgramName = QStringLiteral("ulvo95");
// A step as the wait window shows it: each database path in it ends the
// line it starts on, whole folders cut from its start where it would not
// ("…/Ulvo95/Database/ScaleApp.mdb", the file's name and its own folder
// always kept), so that the step reads on two lines; the installation's log
// keeps the paths whole.
QString shownStep(QString step, const QStringList &paths)
{
    const frmWait *window = FormWait::current();
    if (!window)
        return step;
    const QFontMetrics metrics(window->txtTitolo->font());
    const int line = std::max(window->txtTitolo->width(), window->txtTitolo->minimumWidth());
    const QString cut = QStringLiteral("…");
    for (const QString &path : paths) {
        const qsizetype at = path.isEmpty() ? -1 : step.indexOf(path);
        if (at < 0)
            continue;
        // What stands before it on its line, and the quote after it.
        const int room = line - metrics.horizontalAdvance(step.left(at)) % line - metrics.horizontalAdvance(u'"');
        if (metrics.horizontalAdvance(path) <= room)
            continue;
        QStringList parts = path.split(u'/');
        while (parts.size() > 2 && metrics.horizontalAdvance(cut + u'/' + parts.join(u'/')) > room)
            parts.removeFirst();
        step.replace(path, cut + u'/' + parts.join(u'/'));
    }
    return step;
}

// Fixed names of the program, not numbered texts.
const QString kDBMngName = QStringLiteral("\\Database\\ScaleMng.mdb");
const QString kImportName = QStringLiteral("\\Import");

// Each window of the start takes the place of its wait window.
class AfterTheWait : public StartupUi
{
public:
    AfterTheWait(StartupUi &ui, std::unique_ptr<FormWait> &wait)
        : m_ui(ui)
        , m_wait(wait)
    {
    }
    QString askDriverFolder(const QString &proposal) override
    {
        m_wait.reset();
        return m_ui.askDriverFolder(proposal);
    }
    bool login() override
    {
        m_wait.reset();
        return m_ui.login();
    }
    void showSplash() override
    {
        m_wait.reset();
        m_ui.showSplash();
    }
    void closeSplash() override { m_ui.closeSplash(); }
    void showMainWindow() override
    {
        m_wait.reset();
        m_ui.showMainWindow();
    }
    void alreadyRunning(const QString &text, const QString &title) override
    {
        m_wait.reset();
        m_ui.alreadyRunning(text, title);
    }
    void startFailed(const QString &text, const QString &title) override
    {
        m_wait.reset();
        m_ui.startFailed(text, title);
    }
    void settled(const QString &text, const QString &title) override
    {
        m_wait.reset();
        m_ui.settled(text, title);
    }

private:
    StartupUi &m_ui;
    std::unique_ptr<FormWait> &m_wait;
};

} // namespace

UlvoStartup::UlvoStartup(StartupFolders folders, StartupUi &ui)
    : m_folders(std::move(folders))
    , m_shown(std::make_unique<AfterTheWait>(ui, m_wait))
    , m_ui(*m_shown)
{
    m_folders.installDir = QDir::cleanPath(QDir(m_folders.installDir.trimmed()).absolutePath());
}

UlvoStartup::~UlvoStartup() = default;

bool UlvoStartup::takeInstanceLock(QString &notALock)
{
    m_lock = installation::takeInstanceLock(m_folders.installDir, &notALock);
    return m_lock != nullptr;
}

QString UlvoStartup::defaultDriverFolder() const
{
    // "c:" of the Windows default stands for the folder above the installation.
    const QString drive = QFileInfo(m_folders.installDir).absolutePath();
    return platform::FileNames::join(drive, LoadResString(kStrRq740));
}

void UlvoStartup::writeDefaults()
{
    const QString dir = m_folders.installDir;
    platform::SettingsStore settings;
    settings.setValue(kEnvironment, kUlvo95D, dir);
    settings.setValue(kEnvironment, kDBApp, platform::FileNames::join(dir, LoadResString(kStrDBApp)));
    settings.setValue(kEnvironment, kDBDati, platform::FileNames::join(dir, LoadResString(kStrDBDati)));
    settings.setValue(kEnvironment, kDBMng, platform::FileNames::join(dir, kDBMngName));
    settings.setValue(kEnvironment, kReportD, platform::FileNames::join(dir, LoadResString(kStrReportD)));
    settings.setValue(kEnvironment, kRq740DriverD, defaultDriverFolder());
    settings.setValue(kEnvironment, kImportD, platform::FileNames::join(dir, kImportName));
    settings.setValue(kProfile, kLastLogin, QString::fromLatin1(kAdministrator));
    syncOrThrow(settings);
}

bool UlvoStartup::CheckInstall(bool &first)
{
    first = false;
    switch (installation::readInstallMarker(m_folders.installDir)) {
    case installation::InstallState::Missing:
    case installation::InstallState::Unreadable:
        return false;
    case installation::InstallState::Installed:
        return true;
    case installation::InstallState::NotInstalled:
        break;
    }
    writeDefaults();
    first = true;
    return true;
}

bool UlvoStartup::LoadSettings()
{
    const platform::SettingsStore settings;
    SharedState &s = shared();
    if (!shell::EnvironmentPaths::ReadInstallFolder(settings, s) || !shell::EnvironmentPaths::ReadDatabasesAndFolders(settings, s))
        return false;
    const QString importD = settings.value(kEnvironment, kImportD);
    if (importD.isEmpty() || !QFileInfo::exists(importD))
        QDir().mkpath(importD);
    return shell::EnvironmentPaths::DriverUsable(s.gRq740DriverD);
}

StartOutcome UlvoStartup::fail()
{
    m_ui.startFailed(LoadResString(kStrStartFailed), LoadResString(kStrAttention));
    installation::WriteInstallMarker(m_folders.installDir, true);
    return StartOutcome::Failed;
}

void UlvoStartup::waitFor(const QString &step)
{
    if (!m_wait) {
        m_wait = std::make_unique<FormWait>();
        m_wait->Caption(LoadResString(kStrStartCaption));
        m_wait->StartForm();
    }
    m_wait->Stoppable(false);
    m_wait->Title(step);
}

bool UlvoStartup::CarryDatabasesForward()
{
    const SharedState &s = shared();
    // What is done, and what is under way, goes to the installation's log
    // too, as Scambo's start writes it.
    const auto log = [&s](const QString &kind, const QString &text) {
        qInfo("%s", qUtf8Printable(text));
        installation::AppendToLog(s.gUlvo95D, kProgramName, kind, text);
    };
    // The wait window is up while the files are checked, and is titled for
    // the work once there is some: it says what is under way and how far it
    // got, keeps painting while a statement runs, and its Annulla stops the
    // work, both files left whole.
    waitFor(LoadResString(kStrStartDatabases));
    shell::UpgradeBar bar(*m_wait);
    const CarryWatch watch = bar.watch([&](const QString &text) {
        log(QStringLiteral("info"), text);
        m_wait->Caption(LoadResString(kStrUpgradeCaption));
        m_wait->Stoppable(true);
        m_wait->Title(shownStep(text, {s.gDBApp, s.gDBDati}));
    });
    try {
        for (const CarriedForward &carried : CarryForward(s.gDBApp, s.gDBDati, watch))
            log(QStringLiteral("info"), CarriedText(carried));
    } catch (const CarryStopped &e) {
        log(QStringLiteral("avviso"), e.message());
        // The installation is sound: its marker stays, and the next start
        // carries the databases forward again.
        m_ui.startFailed(e.message(), LoadResString(kStrAttention));
        return false;
    }
    return true;
}

StartOutcome UlvoStartup::Main()
{
    if (QString notALock; !takeInstanceLock(notALock)) {
        // Something under the lock's name that no program holds: no program
        // runs, and it is named, left as it is.
        if (!notALock.isEmpty()) {
            m_ui.startFailed(notALock, LoadResString(kStrAttention));
            return StartOutcome::Failed;
        }
        m_ui.alreadyRunning(LoadResString(kStrAlreadyRunning), LoadResString(kStrAttention));
        return StartOutcome::AlreadyRunning;
    }

    // A settings file or marker that would hold the start for ever (a pipe in
    // its place) is named, and left as it is: no first configuration.
    if (const QString unreadable = installation::UnreadableStartFile(m_folders.installDir); !unreadable.isEmpty()) {
        m_ui.startFailed(unreadable, LoadResString(kStrAttention));
        return StartOutcome::Failed;
    }

    // Every wait of the start shows itself from its first moment: settling a
    // change cut short, or checking years of totals, takes seconds.
    waitFor(LoadResString(kStrStartInstallation));
    // A change of the installation's files cut short (a kit's install, a
    // change of the stores) is completed or undone before any file of the
    // installation is read, and the user is told which; while another
    // program changes them nothing is touched. The change lock stays shared
    // until the databases are open, so that no change begins under them.
    installation::StartSettlement settled = installation::SettleAtStart(kProgramName);
    if (!settled.refusal.isEmpty()) {
        m_ui.startFailed(settled.refusal, LoadResString(kStrAttention));
        return StartOutcome::Failed;
    }
    if (!settled.done.isEmpty())
        m_ui.settled(settled.done, LoadResString(kStrAttention));

    // A database that exists but does not open, a missing options row or a
    // driver folder that cannot be prepared ends the start like any other
    // failed check, never with an error escaping the start.
    try {
        bool first = false;
        const bool markerRead = CheckInstall(first);
        if (!markerRead)
            return fail();

        SharedState &s = shared();
        if (first) {
            s.gRq740DriverD = m_ui.askDriverFolder(defaultDriverFolder());
            platform::SettingsStore settings;
            settings.setValue(kEnvironment, kRq740DriverD, s.gRq740DriverD);
            syncOrThrow(settings);
        }

        if (!LoadSettings())
            return fail();
        // A database whose journal would hold its open for ever is named, the
        // installation left as it is.
        if (const QString why = UnusableDatabases(s.gDBApp, s.gDBDati); !why.isEmpty()) {
            m_ui.startFailed(why, LoadResString(kStrAttention));
            return StartOutcome::Failed;
        }
        // Databases of an earlier release are carried forward before
        // anything reads them: seconds on years of totals.
        if (!CarryDatabasesForward())
            return StartOutcome::Failed;
        s.gDatabase.open(s.gDBApp, s.gDBDati);
        settled.hold.reset();
        if (first) {
            const bool relinked = UlvoMain::RelinkTables(s.gDatabase, s.gDBDati);
            UlvoMain::ImportDrivers(s.gDatabase, s.gRq740DriverD);
            if (!relinked)
                return fail();
            installation::WriteInstallMarker(m_folders.installDir, false);
        }

        if (!m_ui.login())
            return StartOutcome::LoginCancelled;

        m_ui.showSplash();
        s.gDesNegozio = UlvoConstant::LoadOpzioni(s.gDatabase);
        auto environment = std::make_unique<rq740ol::Rq740Environment>();
        environment->SetEnvironment(s.gRq740DriverD, s.gUlvo95D);
        environment->ExecEnvironment(first);
        // A time-out setting out of bounds is said once; the runs use the default.
        if (const QString problem = rq740ol::Rq740Environment::ReadDriverTimeout().problem; !problem.isEmpty())
            Notifier::current().message(Notifier::Kind::Warning, problem);
        rq740ol::Rq740Environment::TransColl(ulvo::GetTransColl(s.gDatabase));
        s.gEnvironment = std::move(environment);
        m_ui.showMainWindow();
        m_ui.closeSplash();
        return StartOutcome::Started;
    } catch (const SchemaRefused &e) {
        // A database these programs cannot use is named with why; the
        // installation itself is sound, so its marker stays: a first
        // configuration would only reset the settings.
        qWarning("Start of ulvo95 failed: %s", qUtf8Printable(e.detail()));
        m_ui.closeSplash();
        m_ui.startFailed(e.message(), LoadResString(kStrAttention));
        return StartOutcome::Failed;
    } catch (const SettingsNotSaved &e) {
        // The first configuration is done again at the next start, once the
        // settings can be written; the cause is said, not only the failure.
        qWarning("Start of ulvo95 failed: %s", qUtf8Printable(e.detail()));
        m_ui.closeSplash();
        m_ui.startFailed(e.message(), LoadResString(kStrAttention));
        installation::WriteInstallMarker(m_folders.installDir, true);
        return StartOutcome::Failed;
    } catch (const std::exception &e) {
        qWarning("Start of ulvo95 failed: %s", e.what());
        m_ui.closeSplash();
        // A database another program holds, a full disk or a damaged
        // database is no fault of the installation: it is said in its own
        // words and the marker stays, or the next start would configure
        // the installation again.
        if (const QString refusal = StartRefusal(e); !refusal.isEmpty()) {
            m_ui.startFailed(refusal, LoadResString(kStrAttention));
            return StartOutcome::Failed;
        }
        return fail();
    }
}

} // namespace ulvo::shell
