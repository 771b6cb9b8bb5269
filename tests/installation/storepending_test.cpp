// A change met by a journal another left: a switch whose renames fail half
// way (EIO) and cannot be undone leaves its journal; the same switch asked
// again with no start in between, as the File menu's "Apri esercente" asks
// it, or by scambo, settles that journal first and says so, and each store
// keeps its own data. A journal that says committed where the files and the
// settings say otherwise is not taken at its word. Another program's change
// under way makes every job busy (75), the switch itself included.
#include "tests/installation/killedstores.h"

#include "journal/changejournal.h"
#include "platform/filelock.h"
#include "resources/strings/ids/journal.h"
#include "resources/strings/ids/multistore.h"
#include "resources/strings/stringtable.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace storekill;
using namespace ulvo::strings::journal;
using ulvo::strings::multistore::kStrSwitchUndone;

QString text(int id)
{
    return ulvo::LoadResString(id);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StorePendingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(stores.twoStores());
        stores.keepAsStart();
    }

    QString journal() const { return ulvo::journal::JournalPath(stores.installDir()); }

    // The number of the switch's rename that puts Negozio2's "default.ctl"
    // in the driver folder: from there on the data database is Negozio2's
    // and the driver files still Negozio1's.
    int renameOfTheDriverFile()
    {
        QStringList steps;
        stores.backToStart();
        stores.scambo(KilledStores::switchArgs(kSecond), 0, &steps);
        stores.backToStart();
        int renames = 0;
        for (const QString &line : steps) {
            if (!line.section(QLatin1Char(' '), 1, 1).startsWith(QLatin1String("rename")))
                continue;
            ++renames;
            if (line.endsWith(QLatin1String("/Rq740/default.ctl")))
                return renames;
        }
        return 0;
    }

    // A switch to Negozio2 whose renames fail with EIO from the given one on:
    // by scambo, or as the window makes it, twice in one process.
    ProgramRun failingSwitch(const QString &program, const QStringList &args, int from)
    {
        qputenv("ULVO_RENAME_FAIL_FROM", QByteArray::number(from));
        const ProgramRun run = stores.run(program, args, 0);
        qunsetenv("ULVO_RENAME_FAIL_FROM");
        return run;
    }

    KilledStores stores;
};

// Before: the window's retry wrote its journal over the one left, ended with
// StoreError 0, and both stores' copies held Negozio2's data.
TEST_F(StorePendingTest, TheWindowsRetrySettlesTheJournalLeftFirstAndSaysSo)
{
    const int from = renameOfTheDriverFile();
    ASSERT_GT(from, 0);
    const ProgramRun retry = failingSwitch(QStringLiteral(ULVO_BIN_DIR "/storechild"),
                                           {QStringLiteral("retry"), kSecond}, from);
    EXPECT_EQ(retry.status, 0) << retry.err.toStdString();
    // The first switch failed and could not be undone.
    EXPECT_TRUE(retry.err.contains(QStringLiteral("non si è potuto annullare subito"))) << retry.err.toStdString();
    stores.expectInUseThenSwitch(kSecond, kFirst);
}

TEST_F(StorePendingTest, WhatTheWindowsRetrySettledFirstIsSaid)
{
    const int from = renameOfTheDriverFile();
    ASSERT_GT(from, 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ULVO_BIN_DIR "/libstepkill.so"));
    env.insert(QStringLiteral("ULVO_STEP_ROOT"), stores.root());
    env.insert(QStringLiteral("ULVO_RENAME_FAIL_FROM"), QString::number(from));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(stores.installDir());
    child.start(QStringLiteral(ULVO_BIN_DIR "/storechild"), {QStringLiteral("retry"), kSecond});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), text(kStrSwitchUndone).arg(kFirst, kSecond));
}

// scambo's retry starts anew: its start settles the journal and says so on
// standard error and in "Scambo.log", then the switch is made.
TEST_F(StorePendingTest, ScambosRetrySettlesTheJournalAtItsStartAndSaysSo)
{
    const int from = renameOfTheDriverFile();
    ASSERT_GT(from, 0);
    const ProgramRun failed = failingSwitch(QStringLiteral(ULVO_BIN_DIR "/scambo"), KilledStores::switchArgs(kSecond), from);
    // Not undone, not even at once: the installation is unusable until a
    // start settles it, and the job opens no database over it.
    EXPECT_EQ(failed.status, 78) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(QStringLiteral("Il cambio dei file dell'esercente non è riuscito"))) << failed.err.toStdString();
    ASSERT_TRUE(QFile::exists(journal()));
    const ProgramRun retry = stores.switchTo(kSecond);
    EXPECT_EQ(retry.status, 0) << retry.err.toStdString();
    const QString said = text(kStrSwitchUndone).arg(kFirst, kSecond);
    EXPECT_TRUE(retry.err.contains(said)) << retry.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(readAll(stores.installDir() + QStringLiteral("/Scambo.log"))).contains(said));
    EXPECT_EQ(stores.current(), kSecond);
    EXPECT_EQ(stores.working(), dataOf(kSecond));
    EXPECT_EQ(stores.store(kFirst), dataOf(kFirst));
    EXPECT_EQ(stores.leftovers(), QStringList());
}

// A switch stopped before its first file moved, its journal then marked
// committed by a hand that also gave the settings its digest: the files and
// the settings still say Negozio1, and so does the start, which undoes it.
// Before: the start said "Negozio2" was in use while the settings said Negozio1.
TEST_F(StorePendingTest, AJournalMarkedCommittedThatTheFilesContradictIsUndone)
{
    const QStringList steps = stores.changeSteps(QStringLiteral(ULVO_BIN_DIR "/scambo"), KilledStores::switchArgs(kSecond));
    static const QRegularExpression firstMove(QStringLiteral("^(\\d+) rename .*\\.MultiStore/"));
    int step = 0;
    for (const QString &line : steps) {
        if (const QRegularExpressionMatch match = firstMove.match(line); match.hasMatch()) {
            step = match.captured(1).toInt();
            break;
        }
    }
    ASSERT_GT(step, 0);
    stores.backToStart();
    ASSERT_TRUE(stores.scambo(KilledStores::switchArgs(kSecond), step).killed);
    QJsonObject object = stores.journalObject();
    ASSERT_FALSE(object.isEmpty());
    object.insert(QStringLiteral("committed"), true);
    ASSERT_NO_FATAL_FAILURE(stores.rewriteJournal(object));

    const ProgramRun start = stores.switchTo(QStringLiteral("Nessuno"));
    EXPECT_EQ(start.status, 30) << start.err.toStdString();
    EXPECT_TRUE(start.err.contains(text(kStrSwitchUndone).arg(kFirst, kSecond))) << start.err.toStdString();
    EXPECT_TRUE(start.err.contains(text(kStrClaimNotBorne))) << start.err.toStdString();
    EXPECT_EQ(stores.current(), kFirst);
    EXPECT_EQ(stores.working(), dataOf(kFirst));
    EXPECT_EQ(stores.store(kSecond), dataOf(kSecond));
    EXPECT_EQ(stores.leftovers(), QStringList());
}

// While another program changes the installation's files (a switch, a kit's
// install: each holds the change lock, and may have left no journal yet), a
// job does not start on them: it ends busy, 75, with the words the help gives
// for it, and so does a switch. Before: 78 where a journal stood, 30 for the
// switch itself, and a job that went on where none stood yet.
TEST_F(StorePendingTest, AnotherProgramsChangeUnderWayMakesEveryJobBusy)
{
    struct Case
    {
        const char *name;
        QStringList args;
        bool journal; // the other program's journal already on disk
    };
    const Case cases[] = {
        {"the switch itself, no journal yet", KilledStores::switchArgs(kSecond), false},
        {"the switch itself, its journal on disk", KilledStores::switchArgs(kSecond), true},
        {"a compaction", {QStringLiteral("/A"), QStringLiteral("COMPATTA_DB")}, true},
        {"a marker reset", {QStringLiteral("/A"), QStringLiteral("NUOVA_VER_RQ740")}, false},
    };
    const QString busy = text(kStrChangeRunning).arg(stores.installDir());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stores.backToStart();
        if (c.journal) {
            // A switch stopped after its journal was written, then its lock
            // held again as the stopped program would still hold it.
            const QStringList steps
                = stores.changeSteps(QStringLiteral(ULVO_BIN_DIR "/scambo"), KilledStores::switchArgs(kSecond));
            const QString written = steps.filter(QRegularExpression(QStringLiteral("rename .*/Ulvo95\\.journal$"))).value(0);
            ASSERT_FALSE(written.isEmpty());
            stores.backToStart();
            ASSERT_TRUE(stores.scambo(KilledStores::switchArgs(kSecond), written.section(QLatin1Char(' '), 0, 0).toInt() + 1).killed);
        }
        platform::FileLock other;
        ASSERT_TRUE(ulvo::journal::TakeChangeLock(other, stores.installDir()));
        const QString before = stores.describe({kFirst, kSecond});
        const ProgramRun job = stores.scambo(c.args);
        EXPECT_EQ(job.status, 75) << job.err.toStdString();
        EXPECT_EQ(job.err.count(busy), 1) << job.err.toStdString();
        EXPECT_EQ(stores.describe({kFirst, kSecond}), before);
        other.unlock();
    }
}

} // namespace
