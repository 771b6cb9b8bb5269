// The installer killed (SIGKILL) at every step of an install, on a complete
// installation: the next run of ulvopatch, scambo or the start of ulvo95
// finds the journal and leaves the old installation or the new one, file by
// file and in the settings, with nothing of the install left behind.
#include "tests/ulvo95/shell/testinstallation.h"

#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/heldfolder.h"
#include "platform/settingsstore.h"
#include "installation/installationlog.h"
#include "installation/installjournal.h"
#include "tests/support/filebytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using ulvotest::runOn;
using State = QMap<QString, QByteArray>;

const QString kPatchSection = QStringLiteral("UlvoPatch");

QString bin(const char *program)
{
    return QStringLiteral(ULVO_BIN_DIR "/") + QString::fromLatin1(program);
}

using test::readFile;
using test::writeFile;

// A database by what it holds, so that two copies of one database compare
// equal: its check, its tables and the shop's name in the options.
QByteArray databaseSummary(const QString &path)
{
    const QString name = QUuid::createUuid().toString();
    QByteArray summary;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            for (const char *sql : {"PRAGMA integrity_check",
                                    "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)",
                                    "SELECT DesNegozio FROM Opzioni"}) {
                QSqlQuery query(db);
                summary += (query.exec(QString::fromLatin1(sql)) && query.next() ? query.value(0).toString()
                                                                                   : QStringLiteral("-"))
                               .toUtf8()
                    + '|';
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return summary;
}

// A complete installation with a kit beside it: a program, the marker, a
// library, a report, a driver file and the data database with another
// shop's name.
class KitOnInstallation
{
public:
    KitOnInstallation()
    {
        platform::SettingsStore settings;
        settings.removeSection(kPatchSection);
        settings.setValue(kPatchSection, QStringLiteral("Release"), QStringLiteral("SP 1"));
        settings.sync();
        writeFile(m_inst.installDir() + QStringLiteral("/scambo"), "old scambo");
        writeFile(m_inst.installDir() + QStringLiteral("/Report/Totali.rpt"), "old report");

        QDir().mkpath(patchDir());
        writeFile(kitDir() + QStringLiteral("/Release.stp"), "SP 2\r\n");
        writeFile(patchDir() + QStringLiteral("/scambo"), "new scambo");
        writeFile(patchDir() + QStringLiteral("/Ulvo95Ins.stp"), "INSTALLED,SP 2\r\n");
        writeFile(patchDir() + QStringLiteral("/Totali.rpt"), "new report");
        writeFile(patchDir() + QStringLiteral("/leggimi.txt"), "new notes");
        EXPECT_TRUE(QFile::copy(bin("librq740ol.so"), patchDir() + QStringLiteral("/librq740ol.so")));
        const QString data = patchDir() + QStringLiteral("/Scale.mdb");
        EXPECT_TRUE(QFile::copy(m_inst.installDir() + QStringLiteral("/Database/Scale.mdb"), data));
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
        runOn(data, QStringLiteral("UPDATE Opzioni SET DesNegozio = 'Negozio aggiornato'"));
    }

    QString root() const { return QFileInfo(m_inst.installDir()).absolutePath(); }
    QString kitDir() const { return root() + QStringLiteral("/Kit"); }
    QString patchDir() const { return kitDir() + QStringLiteral("/Patch"); }
    QString journal() const { return ulvo::installation::JournalPath(m_inst.installDir()); }
    const ulvotest::TestInstallation &installation() const { return m_inst; }

    // The installation and the driver folder file by file (hidden files
    // included), databases by content, and the installer's settings. The
    // dated copy and the install date are named by the clock: by kind here.
    State state() const
    {
        State files;
        QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        static const QRegularExpression dated(QStringLiteral("_\\d{8}_\\d{6}\\.(mdb|stp)$"));
        while (it.hasNext()) {
            const QString path = it.next();
            QString key = path.mid(root().size());
            // The kit, and what scambo writes of its own run.
            if (key.startsWith(QLatin1String("/Kit")) || key.endsWith(QLatin1String("/Scambo.log"))
                || key.endsWith(QLatin1String("/SetErrorLevelUlvo.bat")))
                continue;
            key.replace(dated, QStringLiteral("_<data>.\\1"));
            if (it.fileInfo().isDir())
                files.insert(key, "<dir>");
            else if (key.endsWith(QLatin1String(".mdb")))
                files.insert(key, databaseSummary(path));
            else
                files.insert(key, readFile(path));
        }
        const platform::SettingsStore settings;
        for (const QString &key : settings.keys(kPatchSection)) {
            const QString value = key == QLatin1String("Data") ? QStringLiteral("<data>")
                                                               : settings.value(kPatchSection, key);
            files.insert(QStringLiteral("setting ") + key, value.toUtf8());
        }
        return files;
    }

private:
    ulvotest::TestInstallation m_inst;
};

QStringList differences(const State &a, const State &b)
{
    QStringList keys;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (b.value(it.key(), "<none>") != it.value())
            keys << it.key();
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
        if (!a.contains(it.key()))
            keys << it.key();
    }
    return keys;
}

struct InstallerRun
{
    bool stopped = false;
    QString step;   // what the installer had just done
    int status = -1;
    QString err;
};

// The installer's temporary folder: one of this test program's own, removed
// when it ends, as an installer killed here cannot remove its copies of the
// kit.
QString installerTemporary()
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/installjournal-test-XXXXXX"));
    return folder.path();
}

// The installer in the kit folder, without a screen (its outcome on standard
// error), stopping at step stopAt (its number or its text) when it is given.
void startInstaller(QProcess &process, const QString &kitDir, const QString &stopAt)
{
    process.setWorkingDirectory(kitDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("TMPDIR"), installerTemporary());
    if (!stopAt.isEmpty())
        env.insert(QStringLiteral("ULVOPATCH_STOP_AT_STEP"), stopAt);
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    process.start(bin("ulvopatch"), {});
}

// Runs the installer. With stopAt, waits until it says it stopped at that
// step and kills it there.
InstallerRun runInstaller(const QString &kitDir, const QString &stopAt = QString())
{
    QProcess process;
    startInstaller(process, kitDir, stopAt);
    InstallerRun run;
    if (!process.waitForStarted())
        return run;
    static const QRegularExpression stop(QStringLiteral("ulvopatch: passo \\d+ \\((.*)\\)\n"));
    QByteArray err;
    // The installer writes its stop line and stops, or ends.
    while (!stopAt.isEmpty()) {
        const QRegularExpressionMatch match = stop.match(QString::fromUtf8(err));
        if (match.hasMatch()) {
            run.stopped = true;
            run.step = match.captured(1);
            process.kill();
            break;
        }
        if (!process.waitForReadyRead(120000))
            break;
        err += process.readAllStandardError();
    }
    process.waitForFinished(120000);
    run.err = QString::fromUtf8(err + process.readAllStandardError());
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

enum class Recovery { Ulvo95Start, Scambo, Ulvopatch };

const char *nameOf(Recovery recovery)
{
    switch (recovery) {
    case Recovery::Ulvo95Start:
        return "ulvo95";
    case Recovery::Scambo:
        return "scambo";
    case Recovery::Ulvopatch:
        return "ulvopatch";
    }
    return "";
}

void recover(Recovery recovery, const KitOnInstallation &kit)
{
    switch (recovery) {
    case Recovery::Ulvo95Start: {
        // The call ulvo95's start makes before it reads the marker.
        const ulvo::installation::StartSettlement settled = ulvo::installation::SettleAtStart(QStringLiteral("ulvo95"));
        EXPECT_EQ(settled.refusal, QString());
        EXPECT_TRUE(settled.done.startsWith(QStringLiteral("L'aggiornamento \"SP 2\" era stato interrotto"))) << settled.done.toStdString();
        // What the window is told is in the log too.
        EXPECT_TRUE(QString::fromUtf8(readFile(kit.installation().installDir() + QStringLiteral("/Scambo.log")))
                        .contains(QStringLiteral("ulvo95 avviso: ") + ulvo::installation::OneLine(settled.done)));
        break;
    }
    case Recovery::Scambo: {
        // A job that starts, opens the databases and ends at once: an unknown store.
        QProcess scambo;
        scambo.setWorkingDirectory(kit.installation().installDir());
        scambo.start(bin("scambo"), {QStringLiteral("/A"), QStringLiteral("IMPOSTA_ESERCENTE"), QStringLiteral("/N"),
                                     QStringLiteral("Nessuno")});
        ASSERT_TRUE(scambo.waitForFinished(120000));
        const QString err = QString::fromUtf8(scambo.readAllStandardError());
        // 30: the store is unknown, so the start itself went through.
        EXPECT_EQ(scambo.exitCode(), 30) << err.toStdString();
        // What it did with the install, on standard error and in the log.
        const QString said = QStringLiteral("L'aggiornamento \"SP 2\" era stato interrotto ed è stato");
        EXPECT_TRUE(err.contains(said)) << err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(readFile(kit.installation().installDir() + QStringLiteral("/Scambo.log"))).contains(said));
        break;
    }
    case Recovery::Ulvopatch: {
        // The installer settles the install cut short, says so, and installs the kit again.
        const InstallerRun run = runInstaller(kit.kitDir());
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        const QString said = QStringLiteral("L'aggiornamento \"SP 2\" era stato interrotto ed è stato");
        EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(readFile(kit.installation().installDir() + QStringLiteral("/Scambo.log")))
                        .contains(QStringLiteral("ulvopatch avviso: ") + said));
        break;
    }
    }
}

// Runs program on kit's installation, which must not start (scambo ends
// with 78, the installer with 2); what it said, from the log for scambo.
QString refusedBy(Recovery program, const KitOnInstallation &kit, const QString &what)
{
    switch (program) {
    case Recovery::Ulvo95Start:
        return ulvo::installation::SettleAtStart(QStringLiteral("ulvo95")).refusal;
    case Recovery::Scambo: {
        QProcess scambo;
        scambo.setWorkingDirectory(kit.installation().installDir());
        scambo.start(bin("scambo"), {QStringLiteral("/A"), QStringLiteral("IMPOSTA_ESERCENTE"), QStringLiteral("/N"),
                                     QStringLiteral("Nessuno")});
        EXPECT_TRUE(scambo.waitForFinished(120000)) << what.toStdString();
        EXPECT_EQ(scambo.exitCode(), 78) << what.toStdString();
        // The reason is in the log too, not only on standard error.
        return QString::fromUtf8(readFile(kit.installation().installDir() + QStringLiteral("/Scambo.log")));
    }
    case Recovery::Ulvopatch: {
        const InstallerRun run = runInstaller(kit.kitDir());
        EXPECT_EQ(run.status, 2) << what.toStdString();
        return run.err;
    }
    }
    return QString();
}

// A journal's bytes as the installer lays them out, with no settings: every
// value of a file the test does not give is empty.
QByteArray journalOf(bool committed, const QJsonArray &files)
{
    QJsonArray complete;
    for (const QJsonValue &value : files) {
        QJsonObject file = value.toObject();
        for (const char *key : {"destination", "staged", "kept", "placed", "keptIdentity", "copyOf", "from"}) {
            if (!file.contains(QLatin1String(key)))
                file.insert(QLatin1String(key), QString());
        }
        complete.append(file);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("change"), QStringLiteral("aggiornamento")},
                                     {QStringLiteral("token"), QStringLiteral("x")},
                                     {QStringLiteral("before"), QString()},
                                     {QStringLiteral("after"), QStringLiteral("SP 2")},
                                     {QStringLiteral("committed"), committed},
                                     {QStringLiteral("files"), complete},
                                     {QStringLiteral("madeFolders"), QJsonArray()},
                                     {QStringLiteral("removedFolders"), QJsonArray()},
                                     {QStringLiteral("removed"), QJsonArray()},
                                     {QStringLiteral("sections"), QJsonObject()}})
        .toJson();
}

// A journal of a kit's install as the installer starts one, with no file.
ulvo::installation::InstallJournal installJournal()
{
    ulvo::installation::InstallJournal journal;
    journal.change = QString::fromLatin1(ulvo::installation::kInstallChange);
    journal.token = QStringLiteral("x");
    journal.after = QStringLiteral("SP 2");
    return journal;
}

// Every entry below folder, hidden ones included, with its bytes; a link by
// its target, not followed.
State filesBelow(const QString &folder)
{
    State files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString key = path.mid(folder.size());
        if (info.isSymLink())
            files.insert(key, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            files.insert(key, "<dir>");
        else
            files.insert(key, readFile(path));
    }
    return files;
}

// What no journal may change unless the install made it: every file outside
// the installation and the driver folder, and the databases, byte for byte.
State guarded(const KitOnInstallation &kit)
{
    State state;
    for (const QString &folder : {QStringLiteral("/Altrove"), QStringLiteral("/Ulvo95/Database")}) {
        const State files = filesBelow(kit.root() + folder);
        for (auto it = files.begin(); it != files.end(); ++it)
            state.insert(folder + it.key(), it.value());
    }
    return state;
}

QString sha256Of(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
}

// A folder outside the installation with files that a journal must never
// reach: its own, and copies of what the kit and the installation hold
// (so that a digest taken of one matches the other).
void makeOutside(const KitOnInstallation &kit)
{
    const QString outside = kit.root() + QStringLiteral("/Altrove");
    for (const char *folder : {"", "/dentro", "/copia", "/report"})
        QDir().mkpath(outside + QLatin1String(folder));
    writeFile(outside + QStringLiteral("/bersaglio.txt"), "outside target");
    writeFile(outside + QStringLiteral("/vittima.txt"), "outside victim");
    writeFile(outside + QStringLiteral("/copia/leggimi.txt"), "new notes");
    writeFile(outside + QStringLiteral("/copia/general.ctl"), "; demo\r\n");
    writeFile(outside + QStringLiteral("/report/Totali.rpt"), "old report");
}

// A file planted beside the installation's own, relative to the root.
struct Plant
{
    const char *path;
    const char *content; // nullptr: a link to Altrove/bersaglio.txt
};

void plantFiles(const KitOnInstallation &kit, const std::vector<Plant> &plants)
{
    const QString root = kit.root() + QLatin1Char('/');
    for (const Plant &plant : plants) {
        if (plant.content)
            writeFile(root + QLatin1String(plant.path), plant.content);
        else
            ASSERT_TRUE(QFile::link(root + QStringLiteral("Altrove/bersaglio.txt"), root + QLatin1String(plant.path)));
    }
}

// Puts a link at path in place of the folder there, which moves to path + ".vero".
void replaceByLink(const QString &path, const QString &target)
{
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".vero"))) << path.toStdString();
    ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
}

// A journal written and files planted: program refuses it, names the
// journal and (when given) why, and changes nothing anywhere, the databases
// and every file outside byte for byte, the journal included.
void expectRefusedTouchingNothing(Recovery program, const KitOnInstallation &kit, const QString &what,
                                  const QString &why)
{
    const QByteArray journal = readFile(kit.journal());
    const State before = kit.state();
    const State outside = guarded(kit);

    const QString said = refusedBy(program, kit, what);
    EXPECT_TRUE(said.contains(kit.journal())) << what.toStdString() << ": " << said.toStdString();
    EXPECT_TRUE(said.contains(why)) << what.toStdString() << ": " << said.toStdString();
    EXPECT_EQ(differences(guarded(kit), outside), QStringList()) << what.toStdString();
    EXPECT_EQ(differences(kit.state(), before), QStringList()) << what.toStdString();
    EXPECT_EQ(readFile(kit.journal()), journal) << what.toStdString();
}

// A journal the installer of this installation wrote (its digest in the
// settings), naming one file that the install added with the digest given.
void writeOwnJournal(const KitOnInstallation &kit, const QString &destination, const QString &placed)
{
    ulvo::installation::InstallJournal journal = installJournal();
    journal.files.append({destination, ulvo::installation::AsideName(destination, QStringLiteral("x"), "new"), QString(),
                          placed, QString(), QString()});
    ulvo::installation::WriteJournal(kit.journal(), journal);
}

TEST(InstallJournal, AKillAtEveryStepLeavesTheOldOrTheNewInstallation)
{
    State oldState;
    State newState;
    {
        KitOnInstallation reference;
        oldState = reference.state();
        const InstallerRun run = runInstaller(reference.kitDir());
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        newState = reference.state();
    }
    // What the install changes, checked against the kit itself.
    EXPECT_EQ(newState.value(QStringLiteral("/Ulvo95/scambo")), QByteArray("new scambo"));
    EXPECT_EQ(newState.value(QStringLiteral("/Ulvo95/Ulvo95Ins.stp")), QByteArray("INSTALLED,SP 2\r\n"));
    EXPECT_EQ(newState.value(QStringLiteral("/Rq740/leggimi.txt")), QByteArray("new notes"));
    EXPECT_EQ(newState.value(QStringLiteral("/Ulvo95/Rq740/leggimi.txt")), QByteArray("new notes"));
    EXPECT_TRUE(newState.value(QStringLiteral("/Ulvo95/Database/Scale.mdb")).contains("|Negozio aggiornato|"));
    EXPECT_EQ(newState.value(QStringLiteral("/Ulvo95/Database/Scale_<data>.mdb")),
              oldState.value(QStringLiteral("/Ulvo95/Database/Scale.mdb")));
    EXPECT_EQ(newState.value(QStringLiteral("/Ulvo95/Ulvo95Ins_<data>.stp")),
              oldState.value(QStringLiteral("/Ulvo95/Ulvo95Ins.stp")));
    EXPECT_EQ(newState.value(QStringLiteral("setting Release")), QByteArray("SP 2"));
    EXPECT_EQ(oldState.value(QStringLiteral("setting Release")), QByteArray("SP 1"));
    EXPECT_FALSE(oldState.contains(QStringLiteral("/Ulvo95/Ulvo95.journal")));

    const Recovery recoveries[] = {Recovery::Ulvo95Start, Recovery::Scambo, Recovery::Ulvopatch};
    int steps = 0;
    int endedOld = 0;
    int endedNew = 0;
    for (int step = 1;; ++step) {
        KitOnInstallation kit;
        ASSERT_EQ(differences(kit.state(), oldState), QStringList());
        const InstallerRun run = runInstaller(kit.kitDir(), QString::number(step));
        if (!run.stopped) {
            // Past the last step: the install ran through.
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            break;
        }
        steps = step;
        ASSERT_TRUE(QFile::exists(kit.journal())) << run.step.toStdString();
        const Recovery recovery = recoveries[step % 3];
        recover(recovery, kit);

        // Settled before the journal says committed: the old installation;
        // from then on, or after an install run again: the new one.
        const bool committed = run.step == QLatin1String("cambio confermato");
        const State &expected = committed || recovery == Recovery::Ulvopatch ? newState : oldState;
        (&expected == &newState ? endedNew : endedOld) += 1;
        EXPECT_EQ(differences(kit.state(), expected), QStringList())
            << "killed at step " << step << " (" << run.step.toStdString() << "), settled by " << nameOf(recovery);
    }
    // The journal, a copy per file, a move aside and a rename per file, the
    // library check, the settings and the commit.
    EXPECT_GE(steps, 20);
    EXPECT_GT(endedOld, 0);
    EXPECT_GT(endedNew, 0);
}

// While an installer runs, the programs do not start on its half-made
// installation and a second installer does not begin.
TEST(InstallJournal, WhileAnInstallerRunsNoOtherProgramStartsOnTheInstallation)
{
    KitOnInstallation kit;
    QProcess process;
    startInstaller(process, kit.kitDir(), QStringLiteral("3"));
    QByteArray err;
    while (!err.contains("ulvopatch: passo 3") && process.waitForReadyRead(120000))
        err += process.readAllStandardError();
    ASSERT_TRUE(err.contains("ulvopatch: passo 3")) << err.toStdString();

    const QString busy = QStringLiteral("sta cambiando i file dell'installazione");
    const ulvo::installation::StartSettlement settled = ulvo::installation::SettleAtStart(QStringLiteral("ulvo95"));
    EXPECT_TRUE(settled.busy);
    EXPECT_TRUE(settled.refusal.contains(busy)) << settled.refusal.toStdString();
    QProcess scambo;
    scambo.setWorkingDirectory(kit.installation().installDir());
    scambo.start(bin("scambo"), {QStringLiteral("/A"), QStringLiteral("IMPOSTA_ESERCENTE"), QStringLiteral("/N"),
                                 QStringLiteral("Nessuno")});
    ASSERT_TRUE(scambo.waitForFinished(120000));
    // Busy, to be tried again: not an installation that cannot be used.
    EXPECT_EQ(scambo.exitCode(), 75);
    const InstallerRun second = runInstaller(kit.kitDir());
    EXPECT_EQ(second.status, 2);
    EXPECT_TRUE(second.err.contains(busy)) << second.err.toStdString();
    EXPECT_TRUE(QFile::exists(kit.journal()));

    process.kill();
    process.waitForFinished();
    EXPECT_EQ(ulvo::installation::SettleAtStart(QStringLiteral("ulvo95")).refusal, QString());
    EXPECT_FALSE(QFile::exists(kit.journal()));
    EXPECT_EQ(readFile(kit.installation().installDir() + QStringLiteral("/scambo")), QByteArray("old scambo"));
}

// A journal on disk that names what no install of a kit could have written
// (a file outside the installation and driver folders, a copy that is not
// the install's own beside its file, the data database as a file the
// install added), or that is no journal at all, is acted on by none of the
// three programs: every file stays as it was, the journal is left, and the
// program says which journal and why.
TEST(InstallJournal, AJournalNamingWhatNoInstallWroteIsLeftAndTouchesNothing)
{
    struct Case
    {
        const char *name;
        bool committed;
        // The journal's files: destination, staged and kept, relative to the
        // test's root folder ("" for none).
        std::vector<std::array<const char *, 3>> files;
        const char *text = nullptr;  // the journal's bytes instead, when not JSON
        const char *why;             // what the program's message says
    };
    const Case cases[] = {
        {"a file outside, not committed", false,
         {{"Altrove/bersaglio.txt", "Altrove/.bersaglio.txt.ulvopatch-x.new", "Altrove/custodito.txt"}},
         nullptr, "Altrove/bersaglio.txt"},
        {"a file outside, committed", true,
         {{"Altrove/bersaglio.txt", "Altrove/.bersaglio.txt.ulvopatch-x.new", "Altrove/custodito.txt"}},
         nullptr, "Altrove/bersaglio.txt"},
        {"copies outside of a file inside, not committed", false,
         {{"Ulvo95/scambo", "Altrove/custodito.txt", "Altrove/bersaglio.txt"}}, nullptr, "Altrove/custodito.txt"},
        {"copies outside of a file inside, committed", true,
         {{"Ulvo95/scambo", "Altrove/custodito.txt", "Altrove/bersaglio.txt"}}, nullptr, "Altrove/custodito.txt"},
        {"the data database as a file the install added", false,
         {{"Ulvo95/Database/Scale.mdb", "Ulvo95/Database/.Scale.mdb.ulvopatch-x.new", ""}},
         nullptr, "Ulvo95/Database/Scale.mdb"},
        {"no journal at all", false, {}, "{ non è un giornale", "Ulvo95.journal"},
        {"files of another kind", false, {}, "{\"committed\": false, \"files\": {}, \"settings\": {}}",
         "Ulvo95.journal"},
    };
    const Recovery programs[] = {Recovery::Ulvo95Start, Recovery::Scambo, Recovery::Ulvopatch};
    for (const Case &c : cases) {
        for (const Recovery program : programs) {
            KitOnInstallation kit;
            const QString root = kit.root() + QLatin1Char('/');
            QDir().mkpath(root + QStringLiteral("Altrove"));
            writeFile(root + QStringLiteral("Altrove/bersaglio.txt"), "outside target");
            writeFile(root + QStringLiteral("Altrove/custodito.txt"), "outside kept");
            writeFile(root + QStringLiteral("Altrove/.bersaglio.txt.ulvopatch-x.new"), "outside staged");
            QByteArray journal = c.text ? QByteArray(c.text) : QByteArray();
            if (!c.text) {
                QJsonArray files;
                for (const auto &file : c.files) {
                    QJsonObject entry;
                    const char *keys[] = {"destination", "staged", "kept"};
                    for (int i = 0; i < 3; ++i)
                        entry.insert(QLatin1String(keys[i]),
                                     *file[i] ? root + QString::fromLatin1(file[i]) : QString());
                    files.append(entry);
                }
                journal = journalOf(c.committed, files);
            }
            writeFile(kit.journal(), journal);
            expectRefusedTouchingNothing(
                program, kit, QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(nameOf(program))),
                QString::fromLatin1(c.why));
        }
    }
}

// A journal that cannot be read is kept, and the program does not start on
// an installation it cannot tell whole.
TEST(InstallJournal, AnUnreadableJournalIsKeptAndRefusesTheStart)
{
    KitOnInstallation kit;
    writeFile(kit.journal(), "{ not a journal");
    EXPECT_FALSE(ulvo::installation::SettleAtStart(QStringLiteral("ulvo95")).refusal.isEmpty());
    EXPECT_EQ(readFile(kit.journal()), QByteArray("{ not a journal"));
}

// A journal naming a file through a link, or in a folder that is a link to
// one elsewhere, is refused by the three programs even when this
// installation's installer wrote it: nothing outside is removed, the
// databases are as they were, the journal stays.
TEST(InstallJournal, AJournalReachingThroughALinkTouchesNothingOutside)
{
    struct Case
    {
        const char *name;
        const char *link;   // relative to the root: replaced by a link to the target
        const char *target; // relative to the root
        const char *destination;
        const char *digestOf; // the file whose digest the journal gives
        const char *why;
    };
    const Case cases[] = {
        {"a link inside the path", nullptr, nullptr, "Ulvo95/Rq740/lnk/../vittima.txt", "Altrove/vittima.txt",
         "Ulvo95/Rq740/lnk/../vittima.txt"},
        {"the installation's Rq740 a link", "Ulvo95/Rq740", "Altrove/copia", "Ulvo95/Rq740/leggimi.txt",
         "Altrove/copia/leggimi.txt", "collegamento simbolico"},
        {"the report folder a link", "Ulvo95/Report", "Altrove/report", "Ulvo95/Report/Totali.rpt",
         "Altrove/report/Totali.rpt", "collegamento simbolico"},
    };
    const Recovery programs[] = {Recovery::Ulvo95Start, Recovery::Scambo, Recovery::Ulvopatch};
    for (const Case &c : cases) {
        for (const Recovery program : programs) {
            KitOnInstallation kit;
            const QString root = kit.root() + QLatin1Char('/');
            makeOutside(kit);
            if (c.link) {
                replaceByLink(root + QLatin1String(c.link), root + QLatin1String(c.target));
            } else {
                ASSERT_TRUE(QFile::link(root + QStringLiteral("Altrove/dentro"), root + QStringLiteral("Ulvo95/Rq740/lnk")));
            }
            writeOwnJournal(kit, root + QLatin1String(c.destination), sha256Of(root + QLatin1String(c.digestOf)));
            expectRefusedTouchingNothing(
                program, kit, QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(nameOf(program))),
                QLatin1String(c.why));
        }
    }
}

// An install killed after it placed a driver file in the installation's
// Rq740, settled while that folder is swapped for a link to one elsewhere
// between the check of the journal and the act: the act goes where the check
// looked, the folder the installation had, and nothing outside changes.
TEST(InstallJournal, AFolderSwappedBetweenCheckAndActChangesNothingOutside)
{
    KitOnInstallation kit;
    makeOutside(kit);
    const QString rq740 = kit.installation().installDir() + QStringLiteral("/Rq740");
    const QString database = kit.installation().installDir() + QStringLiteral("/Database");
    const State databasesBefore = filesBelow(database);
    const InstallerRun run = runInstaller(kit.kitDir(), QStringLiteral("sostituito ") + rq740 + QStringLiteral("/leggimi.txt"));
    ASSERT_TRUE(run.stopped) << run.err.toStdString();
    ASSERT_EQ(readFile(rq740 + QStringLiteral("/leggimi.txt")), QByteArray("new notes"));
    const State outside = filesBelow(kit.root() + QStringLiteral("/Altrove"));
    // The folder as it was before the install: without what it added and staged.
    const auto withoutInstall = [](State files) {
        for (auto it = files.begin(); it != files.end();)
            it = it.key().contains(QLatin1String(".ulvopatch-")) ? files.erase(it) : std::next(it);
        files.remove(QStringLiteral("/leggimi.txt"));
        return files;
    };
    const State folderBefore = withoutInstall(filesBelow(rq740));

    platform::SettingsStore settings;
    const std::optional<ulvo::installation::PatchEnvironment> env = ulvo::installation::ReadInstallation(settings);
    ASSERT_TRUE(env.has_value());
    bool swapped = false;
    ulvo::installation::SettleJournal(*env, settings, [&] {
        replaceByLink(rq740, kit.root() + QStringLiteral("/Altrove/copia"));
        swapped = true;
    });
    EXPECT_TRUE(swapped);
    EXPECT_EQ(differences(filesBelow(kit.root() + QStringLiteral("/Altrove")), outside), QStringList());
    EXPECT_EQ(differences(filesBelow(database), databasesBefore), QStringList());
    // The install undone in the folder that was checked, now beside the link.
    EXPECT_EQ(differences(filesBelow(rq740 + QStringLiteral(".vero")), folderBefore), QStringList());
    EXPECT_FALSE(QFile::exists(kit.journal()));
}

// A journal that no install of this installation wrote can name the shop's
// databases, a dated backup or the driver's programs with their digests (a
// file readable by everyone gives its digest to anyone) or a kept copy
// planted beside them: none of the three programs removes or replaces
// anything, the journal stays and the program says why.
TEST(InstallJournal, AJournalThatWouldRemoveOrReplaceWhatTheShopHadIsRefused)
{
    struct Entry
    {
        const char *destination; // relative to the root, like the rest
        const char *kept;        // "" for a file the journal says the install added
        const char *placedOf;    // the file whose digest is given as placed
        const char *keptOf;      // the file whose digest is given as kept ("" none)
    };
    struct Case
    {
        const char *name;
        std::vector<Entry> files;
        std::vector<Plant> plants;
    };
    const Case cases[] = {
        {"the data database as added, with its digest",
         {{"Ulvo95/Database/Scale.mdb", "", "Ulvo95/Database/Scale.mdb", ""}},
         {}},
        {"the application database as added, with its digest",
         {{"Ulvo95/Database/ScaleApp.mdb", "", "Ulvo95/Database/ScaleApp.mdb", ""}},
         {}},
        {"a planted kept copy of the data database",
         {{"Ulvo95/Database/Scale.mdb", "Ulvo95/Database/.Scale.mdb.ulvopatch-x.old", "Ulvo95/Database/Scale.mdb",
           "Ulvo95/Database/.Scale.mdb.ulvopatch-x.old"}},
         {{"Ulvo95/Database/.Scale.mdb.ulvopatch-x.old", "planted database"}}},
        {"a planted kept copy of a dated backup",
         {{"Ulvo95/Database/Scale_20250101_000000.mdb", "Ulvo95/Database/.Scale_20250101_000000.mdb.ulvopatch-x.old",
           "Ulvo95/Database/Scale_20250101_000000.mdb", "Ulvo95/Database/.Scale_20250101_000000.mdb.ulvopatch-x.old"}},
         {{"Ulvo95/Database/Scale_20250101_000000.mdb", "the shop's backup"},
          {"Ulvo95/Database/.Scale_20250101_000000.mdb.ulvopatch-x.old", "planted backup"}}},
        {"a kept copy that is a link",
         {{"Ulvo95/Rq740/general.ctl", "Ulvo95/Rq740/.general.ctl.ulvopatch-x.old", "Ulvo95/Rq740/general.ctl", ""}},
         {{"Ulvo95/Rq740/.general.ctl.ulvopatch-x.old", nullptr}}},
        {"the driver program and Network.ctl as added, with their digests",
         {{"Rq740/Network.ctl", "", "Rq740/Network.ctl", ""}, {"Rq740/Vx_Relay", "", "Rq740/Vx_Relay", ""}},
         {{"Rq740/Network.ctl", "network of the shop"}}},
    };
    const Recovery programs[] = {Recovery::Ulvo95Start, Recovery::Scambo, Recovery::Ulvopatch};
    for (const Case &c : cases) {
        for (const Recovery program : programs) {
            KitOnInstallation kit;
            const QString root = kit.root() + QLatin1Char('/');
            makeOutside(kit);
            plantFiles(kit, c.plants);
            QJsonArray files;
            for (const Entry &entry : c.files) {
                const QString destination = root + QLatin1String(entry.destination);
                files.append(QJsonObject{
                    {QStringLiteral("destination"), destination},
                    {QStringLiteral("staged"), ulvo::installation::AsideName(destination, QStringLiteral("x"), "new")},
                    {QStringLiteral("kept"), *entry.kept ? root + QLatin1String(entry.kept) : QString()},
                    {QStringLiteral("placed"), sha256Of(root + QLatin1String(entry.placedOf))},
                    {QStringLiteral("keptIdentity"), *entry.keptOf ? sha256Of(root + QLatin1String(entry.keptOf)) : QString()},
                    {QStringLiteral("copyOf"), QString()}});
            }
            writeFile(kit.journal(), journalOf(false, files));
            // Whatever rule refuses it first: the journal is named.
            expectRefusedTouchingNothing(
                program, kit, QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(nameOf(program))),
                kit.journal());
        }
    }
}

// The same journals, and others, as the installer would record them, with
// their digest in the settings (an install cut short, or whoever can write
// the settings): a database, a dated backup or a network description is
// never removed, and never replaced but from the copy the install itself
// kept of it; a kept copy that is a link puts nothing in their place.
TEST(InstallJournal, AJournalTheSettingsVouchForNeverRemovesOrReplacesADatabaseOrTheNetwork)
{
    struct Entry
    {
        const char *destination; // relative to the root, like the rest
        const char *kept;        // "" for a file the journal says the install added
        const char *keptOf;      // the file whose identity is given as kept ("" none)
        const char *copyOf = ""; // the database it is the dated copy of
    };
    struct Case
    {
        const char *name;
        std::vector<Entry> files;
        std::vector<Plant> plants;
    };
    const Case cases[] = {
        {"the data database as added", {{"Ulvo95/Database/Scale.mdb", "", ""}}, {}},
        {"the application database as added", {{"Ulvo95/Database/ScaleApp.mdb", "", ""}}, {}},
        {"Network.ctl as added", {{"Rq740/Network.ctl", "", ""}}, {{"Rq740/Network.ctl", "network of the shop"}}},
        {"the installation's general.ctl as added", {{"Ulvo95/Rq740/general.ctl", "", ""}}, {}},
        {"a planted kept copy of the data database",
         {{"Ulvo95/Database/Scale.mdb", "Ulvo95/Database/.Scale.mdb.ulvopatch-x.old",
           "Ulvo95/Database/.Scale.mdb.ulvopatch-x.old"}},
         {{"Ulvo95/Database/.Scale.mdb.ulvopatch-x.old", "planted database"}}},
        {"a planted kept copy of Network.ctl",
         {{"Rq740/Network.ctl", "Rq740/.Network.ctl.ulvopatch-x.old", "Rq740/.Network.ctl.ulvopatch-x.old"}},
         {{"Rq740/Network.ctl", "network of the shop"}, {"Rq740/.Network.ctl.ulvopatch-x.old", "planted network"}}},
        {"a planted kept copy of a dated backup",
         {{"Ulvo95/Database/Scale_20250101_000000.mdb", "Ulvo95/Database/.Scale_20250101_000000.mdb.ulvopatch-x.old",
           "Ulvo95/Database/.Scale_20250101_000000.mdb.ulvopatch-x.old"}},
         {{"Ulvo95/Database/Scale_20250101_000000.mdb", "the shop's backup"},
          {"Ulvo95/Database/.Scale_20250101_000000.mdb.ulvopatch-x.old", "planted backup"}}},
        {"a dated backup as the install's dated copy",
         {{"Ulvo95/Database/Scale_20250101_000000.mdb", "", "", "Ulvo95/Database/Scale.mdb"}},
         {{"Ulvo95/Database/Scale_20250101_000000.mdb", "the shop's backup"}}},
        {"a kept copy of general.ctl that is a link",
         {{"Ulvo95/Rq740/general.ctl", "Ulvo95/Rq740/.general.ctl.ulvopatch-x.old",
           "Ulvo95/Rq740/.general.ctl.ulvopatch-x.old"}},
         {{"Ulvo95/Rq740/.general.ctl.ulvopatch-x.old", nullptr}}},
        {"a kept copy of the data database that is a link",
         {{"Ulvo95/Database/Scale.mdb", "Ulvo95/Database/.Scale.mdb.ulvopatch-x.old",
           "Ulvo95/Database/.Scale.mdb.ulvopatch-x.old"}},
         {{"Ulvo95/Database/.Scale.mdb.ulvopatch-x.old", nullptr}}},
    };
    // What stands at path as the installer records it.
    const auto identityOf = [](const QString &path) {
        const platform::HeldFolder folder = platform::HeldFolder::open(QFileInfo(path).absolutePath());
        return ulvo::installation::EntryIdentity(folder, QFileInfo(path).fileName()).value_or(QString());
    };
    const Recovery programs[] = {Recovery::Ulvo95Start, Recovery::Scambo, Recovery::Ulvopatch};
    for (const Case &c : cases) {
        for (const Recovery program : programs) {
            KitOnInstallation kit;
            const QString root = kit.root() + QLatin1Char('/');
            makeOutside(kit);
            plantFiles(kit, c.plants);
            ulvo::installation::InstallJournal journal = installJournal();
            for (const Entry &entry : c.files) {
                const QString destination = root + QLatin1String(entry.destination);
                // What stands there now, given as the copy the install placed.
                journal.files.append({destination, ulvo::installation::AsideName(destination, QStringLiteral("x"), "new"),
                                      *entry.kept ? root + QLatin1String(entry.kept) : QString(),
                                      identityOf(destination),
                                      *entry.keptOf ? identityOf(root + QLatin1String(entry.keptOf)) : QString(),
                                      *entry.copyOf ? root + QLatin1String(entry.copyOf) : QString()});
            }
            ulvo::installation::WriteJournal(kit.journal(), journal);
            expectRefusedTouchingNothing(
                program, kit, QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(nameOf(program))),
                kit.journal());
        }
    }
}

// The installation's own journal of an install cut short, and what an
// attacker does to the files beside it afterwards: a kept copy planted or
// made a link, the dated copy of a replaced database changed, the driver
// program named as added. Nothing is put back, removed or overwritten.
TEST(InstallJournal, AnInstallsOwnJournalActsOnlyOnWhatTheInstallRecorded)
{
    struct Case
    {
        const char *name;
        const char *stopAt; // the step the installer is killed after, relative paths from the root
        std::function<void(const KitOnInstallation &)> spoil;
        const char *why;
    };
    const auto aside = [](const KitOnInstallation &kit, const QString &folder, const char *name) {
        const QStringList found = QDir(kit.root() + folder)
                                      .entryList({QStringLiteral(".%1.ulvopatch-*.old").arg(QLatin1String(name))},
                                                 QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(found.size(), 1) << name;
        return found.isEmpty() ? QString() : kit.root() + folder + QLatin1Char('/') + found.first();
    };
    const Case cases[] = {
        {"the kept data database replaced", "sostituito Ulvo95/Database/Scale.mdb",
         [&](const KitOnInstallation &kit) {
             writeFile(aside(kit, QStringLiteral("/Ulvo95/Database"), "Scale.mdb"), "planted database");
         },
         "che il cambio aveva messo da parte"},
        {"the kept program made a link", "sostituito Ulvo95/scambo",
         [&](const KitOnInstallation &kit) {
             const QString kept = aside(kit, QStringLiteral("/Ulvo95"), "scambo");
             QFile::remove(kept);
             EXPECT_TRUE(QFile::link(kit.root() + QStringLiteral("/Altrove/bersaglio.txt"), kept));
         },
         "che il cambio aveva messo da parte"},
        {"the dated copy changed once committed", "cambio confermato",
         [](const KitOnInstallation &kit) {
             const QStringList dated = QDir(kit.root() + QStringLiteral("/Ulvo95/Database"))
                                           .entryList({QStringLiteral("Scale_*.mdb")}, QDir::Files);
             ASSERT_EQ(dated.size(), 1);
             writeFile(kit.root() + QStringLiteral("/Ulvo95/Database/") + dated.first(), "not the copy");
         },
         "non è la copia datata che l'aggiornamento ha fatto"},
        {"the driver program named as added", nullptr,
         [](const KitOnInstallation &kit) {
             const QString driver = kit.installation().driverDir() + QStringLiteral("/Vx_Relay");
             writeOwnJournal(kit, driver, sha256Of(driver));
         },
         "è un programma del driver"},
    };
    for (const Case &c : cases) {
        KitOnInstallation kit;
        makeOutside(kit);
        if (c.stopAt) {
            QString step = QString::fromLatin1(c.stopAt);
            step.replace(QStringLiteral(" Ulvo95/"), QStringLiteral(" ") + kit.root() + QStringLiteral("/Ulvo95/"));
            const InstallerRun run = runInstaller(kit.kitDir(), step);
            ASSERT_TRUE(run.stopped) << c.name << ": " << run.err.toStdString();
        }
        c.spoil(kit);
        expectRefusedTouchingNothing(Recovery::Ulvo95Start, kit, QLatin1String(c.name), QString::fromUtf8(c.why));
    }
}

// A journal larger than any install writes, or with a path longer than a
// path can be, is refused before its paths are read: the message and
// Scambo.log give sizes, never the path.
TEST(InstallJournal, AnOversizeJournalIsRefusedWithoutQuotingIt)
{
    struct Case
    {
        const char *name;
        qsizetype pathBytes;
        const char *why;
    };
    const Case cases[] = {
        {"a path of 20 MB", 20 * 1024 * 1024, "più dei 4194304 che un cambio scrive"},
        {"a path of 5000 bytes", 5000, "un testo più lungo di 4096 byte"},
    };
    for (const Case &c : cases) {
        KitOnInstallation kit;
        const QString root = kit.root() + QLatin1Char('/');
        const QString destination = root + QStringLiteral("Ulvo95/Rq740/") + QString(c.pathBytes, QLatin1Char('a'));
        const QJsonObject file{{QStringLiteral("destination"), destination},
                               {QStringLiteral("staged"), destination + QStringLiteral(".new")},
                               {QStringLiteral("kept"), QString()}};
        writeFile(kit.journal(), journalOf(false, QJsonArray{file}));
        const State before = kit.state();

        const QString said = refusedBy(Recovery::Scambo, kit, QLatin1String(c.name));
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.why))) << c.name;
        EXPECT_LT(said.size(), 16 * 1024) << c.name;
        EXPECT_EQ(differences(kit.state(), before), QStringList()) << c.name;
    }
}

} // namespace
