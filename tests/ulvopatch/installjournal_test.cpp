// The installer killed (SIGKILL) at every step of an install, on a complete
// installation: the next run of ulvopatch, scambo or the start of ulvo95
// finds the journal and leaves the old installation or the new one, file by
// file and in the settings, with nothing of the install left behind.
#include "tests/ulvo95/shell/testinstallation.h"

#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "ulvopatch/installjournal.h"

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
#include <QUuid>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

namespace {

using ulvotest::runOn;
using State = QMap<QString, QByteArray>;

const QString kPatchSection = QStringLiteral("UlvoPatch");

QString bin(const char *program)
{
    return QStringLiteral(ULVO_BIN_DIR "/") + QString::fromLatin1(program);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
    QString journal() const { return ulvopatch::JournalPath(m_inst.installDir()); }
    const ulvotest::TestInstallation &installation() const { return m_inst; }

    // The installation and the driver folder file by file (hidden files
    // included), databases by content, and the installer's settings. The
    // dated copy and the install date are named by the clock: by kind here.
    State state() const
    {
        State files;
        QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        static const QRegularExpression dated(QStringLiteral("_\\d{8}_\\d{6}\\.mdb$"));
        while (it.hasNext()) {
            const QString path = it.next();
            QString key = path.mid(root().size());
            // The kit, and what scambo writes of its own run.
            if (key.startsWith(QLatin1String("/Kit")) || key.endsWith(QLatin1String("/Scambo.log"))
                || key.endsWith(QLatin1String("/SetErrorLevelUlvo.bat")))
                continue;
            key.replace(dated, QStringLiteral("_<data>.mdb"));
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

// The installer in the kit folder, without a screen (its outcome on standard
// error), stopping at step stopAt when it is not 0.
void startInstaller(QProcess &process, const QString &kitDir, int stopAt)
{
    process.setWorkingDirectory(kitDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (stopAt > 0)
        env.insert(QStringLiteral("ULVOPATCH_STOP_AT_STEP"), QString::number(stopAt));
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    process.start(bin("ulvopatch"), {});
}

// Runs the installer. With stopAt, waits until it says it stopped at that
// step and kills it there.
InstallerRun runInstaller(const QString &kitDir, int stopAt = 0)
{
    QProcess process;
    startInstaller(process, kitDir, stopAt);
    InstallerRun run;
    if (!process.waitForStarted())
        return run;
    static const QRegularExpression stop(QStringLiteral("ulvopatch: passo \\d+ \\((.*)\\)\n"));
    QByteArray err;
    // The installer writes its stop line and stops, or ends.
    while (stopAt > 0) {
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
    case Recovery::Ulvo95Start:
        // The call ulvo95's start makes before it reads the marker.
        EXPECT_EQ(ulvopatch::SettleUnfinishedInstall(), QString());
        break;
    case Recovery::Scambo: {
        // A job that starts, opens the databases and ends at once: an unknown store.
        QProcess scambo;
        scambo.setWorkingDirectory(kit.installation().installDir());
        scambo.start(bin("scambo"), {QStringLiteral("/A"), QStringLiteral("IMPOSTA_ESERCENTE"), QStringLiteral("/N"),
                                     QStringLiteral("Nessuno")});
        ASSERT_TRUE(scambo.waitForFinished(120000));
        // 30: the store is unknown, so the start itself went through.
        EXPECT_EQ(scambo.exitCode(), 30) << scambo.readAllStandardError().toStdString();
        break;
    }
    case Recovery::Ulvopatch: {
        const InstallerRun run = runInstaller(kit.kitDir());
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        break;
    }
    }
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
    EXPECT_EQ(newState.value(QStringLiteral("setting Release")), QByteArray("SP 2"));
    EXPECT_EQ(oldState.value(QStringLiteral("setting Release")), QByteArray("SP 1"));
    EXPECT_FALSE(oldState.contains(QStringLiteral("/Ulvo95/UlvoPatch.journal")));

    const Recovery recoveries[] = {Recovery::Ulvo95Start, Recovery::Scambo, Recovery::Ulvopatch};
    int steps = 0;
    int endedOld = 0;
    int endedNew = 0;
    for (int step = 1;; ++step) {
        KitOnInstallation kit;
        ASSERT_EQ(differences(kit.state(), oldState), QStringList());
        const InstallerRun run = runInstaller(kit.kitDir(), step);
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
        const bool committed = run.step == QLatin1String("aggiornamento confermato");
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
    startInstaller(process, kit.kitDir(), 3);
    QByteArray err;
    while (!err.contains("ulvopatch: passo 3") && process.waitForReadyRead(120000))
        err += process.readAllStandardError();
    ASSERT_TRUE(err.contains("ulvopatch: passo 3")) << err.toStdString();

    EXPECT_TRUE(ulvopatch::SettleUnfinishedInstall().contains(QStringLiteral("aggiornamento è in corso")));
    QProcess scambo;
    scambo.setWorkingDirectory(kit.installation().installDir());
    scambo.start(bin("scambo"), {QStringLiteral("/A"), QStringLiteral("IMPOSTA_ESERCENTE"), QStringLiteral("/N"),
                                 QStringLiteral("Nessuno")});
    ASSERT_TRUE(scambo.waitForFinished(120000));
    EXPECT_EQ(scambo.exitCode(), 78);
    const InstallerRun second = runInstaller(kit.kitDir());
    EXPECT_EQ(second.status, 2);
    EXPECT_TRUE(second.err.contains(QStringLiteral("aggiornamento è in corso"))) << second.err.toStdString();
    EXPECT_TRUE(QFile::exists(kit.journal()));

    process.kill();
    process.waitForFinished();
    EXPECT_EQ(ulvopatch::SettleUnfinishedInstall(), QString());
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
        {"no journal at all", false, {}, "{ non è un giornale", "UlvoPatch.journal"},
        {"files of another kind", false, {}, "{\"committed\": false, \"files\": {}, \"settings\": {}}",
         "UlvoPatch.journal"},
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
                journal = QJsonDocument(QJsonObject{{QStringLiteral("committed"), c.committed},
                                                   {QStringLiteral("files"), files},
                                                   {QStringLiteral("settings"), QJsonObject{}}})
                              .toJson();
            }
            writeFile(kit.journal(), journal);
            const State before = kit.state();
            const QString what = QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(nameOf(program)));
            const QString why = QString::fromLatin1(c.why);

            QString said;
            switch (program) {
            case Recovery::Ulvo95Start:
                said = ulvopatch::SettleUnfinishedInstall();
                break;
            case Recovery::Scambo: {
                QProcess scambo;
                scambo.setWorkingDirectory(kit.installation().installDir());
                scambo.start(bin("scambo"), {QStringLiteral("/A"), QStringLiteral("IMPOSTA_ESERCENTE"),
                                             QStringLiteral("/N"), QStringLiteral("Nessuno")});
                ASSERT_TRUE(scambo.waitForFinished(120000)) << what.toStdString();
                EXPECT_EQ(scambo.exitCode(), 78) << what.toStdString();
                // The reason is in the log too, not only on standard error.
                said = QString::fromUtf8(readFile(kit.installation().installDir() + QStringLiteral("/Scambo.log")));
                break;
            }
            case Recovery::Ulvopatch: {
                const InstallerRun run = runInstaller(kit.kitDir());
                EXPECT_EQ(run.status, 2) << what.toStdString();
                said = run.err;
                break;
            }
            }
            EXPECT_TRUE(said.contains(kit.journal())) << what.toStdString() << ": " << said.toStdString();
            EXPECT_TRUE(said.contains(why)) << what.toStdString() << ": " << said.toStdString();
            // Nothing anywhere changed, the journal included.
            EXPECT_EQ(differences(kit.state(), before), QStringList()) << what.toStdString();
            EXPECT_EQ(readFile(kit.journal()), journal) << what.toStdString();
        }
    }
}

// A journal that cannot be read is kept, and the program does not start on
// an installation it cannot tell whole.
TEST(InstallJournal, AnUnreadableJournalIsKeptAndRefusesTheStart)
{
    KitOnInstallation kit;
    writeFile(kit.journal(), "{ not a journal");
    EXPECT_FALSE(ulvopatch::SettleUnfinishedInstall().isEmpty());
    EXPECT_EQ(readFile(kit.journal()), QByteArray("{ not a journal"));
}

} // namespace
