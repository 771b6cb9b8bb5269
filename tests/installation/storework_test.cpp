// Work done over a change of the stores left pending. A switch stopped
// before its first file moved leaves every file where the switch found it,
// as one whose undo put every file back but could not remove its journal
// does; a program that went on meanwhile wrote into the files of the store in
// use (its data database, its network description). The next start takes
// them for what they are: it undoes the switch, each store keeps its own
// files and the work stays. A journal said committed removes, once made,
// only the files the change found where it names them.
#include "tests/installation/killedstores.h"
#include "tests/support/qstringprint.h"

#include "resources/strings/ids/multistore.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace storekill;
using ulvo::strings::multistore::kStrSwitchCompleted;
using ulvo::strings::multistore::kStrSwitchUndone;
using ulvo::strings::scambo::kStrNoSuchStore;

QString text(int id)
{
    return ulvo::LoadResString(id);
}

// The number of the n-th step (from 0) of steps that matches line; 0 for none.
int stepOf(const QStringList &steps, const QRegularExpression &line, int n = 0)
{
    const QStringList found = steps.filter(line);
    return found.size() > n ? found[n].section(QLatin1Char(' '), 0, 0).toInt() : 0;
}

class StoreWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(stores.twoStores());
        stores.keepAsStart();
        steps = stores.changeSteps(QStringLiteral(ULVO_BIN_DIR "/scambo"), KilledStores::switchArgs(kSecond));
    }

    // The switch to Negozio2 stopped on entering step.
    void stopAt(int step)
    {
        stores.backToStart();
        ASSERT_GT(step, 0);
        ASSERT_TRUE(stores.scambo(KilledStores::switchArgs(kSecond), step).killed);
        ASSERT_FALSE(stores.journalObject().isEmpty());
    }

    QString database() const { return stores.installDir() + QStringLiteral("/Database/Scale.mdb"); }

    KilledStores stores;
    QStringList steps;
};

struct Work
{
    const char *name;
    Recovery recovery;
    bool database;        // the shop's name changed in the data database
    bool network;         // the network description written anew
};

void PrintTo(const Work &work, std::ostream *os)
{
    *os << work.name;
}

class WorkOverAStoppedSwitch : public StoreWorkTest, public ::testing::WithParamInterface<Work>
{
};

// Before: every start ended 78, and so did every switch: "il file
// …/Scale.mdb non è quello che il cambio vi aveva messo né quello che vi
// aveva trovato", or that the file moved from there was in neither place.
TEST_P(WorkOverAStoppedSwitch, IsKeptByTheNextStartWhichUndoesTheSwitch)
{
    const Work &work = GetParam();
    static const QRegularExpression firstMove(QStringLiteral("^\\d+ rename .*\\.MultiStore/"));
    ASSERT_NO_FATAL_FAILURE(stopAt(stepOf(steps, firstMove)));

    // Negozio1's files, worked on meanwhile.
    StoreData worked = dataOf(kFirst);
    if (work.database) {
        worked.database = QStringLiteral("Dati Negozio1 lavorati");
        ulvotest::runOn(database(), QStringLiteral("UPDATE Opzioni SET DesNegozio = '%1'").arg(worked.database));
    }
    if (work.network) {
        worked.driverFiles[1] = QStringLiteral("network.ctl di Negozio1, lavorato");
        QFile network(stores.driverDir() + QStringLiteral("/network.ctl"));
        ASSERT_TRUE(network.open(QIODevice::WriteOnly | QIODevice::Truncate));
        network.write(worked.driverFiles[1].toUtf8());
    }
    ASSERT_EQ(stores.working(), worked);

    QString logged;
    const QString said = stores.recover(work.recovery, &logged);
    EXPECT_TRUE(said.contains(text(kStrSwitchUndone).arg(kFirst, kSecond))) << said.toStdString();
    EXPECT_EQ(stores.current(), kFirst);
    EXPECT_EQ(stores.working(), worked);
    EXPECT_EQ(stores.store(kSecond), dataOf(kSecond));
    EXPECT_EQ(stores.leftovers(), QStringList());

    // Every later switch works, the work going with its store.
    const ProgramRun there = stores.switchTo(kSecond);
    EXPECT_EQ(there.status, 0) << there.err.toStdString();
    EXPECT_EQ(stores.working(), dataOf(kSecond));
    EXPECT_EQ(stores.store(kFirst), worked);
}

INSTANTIATE_TEST_SUITE_P(StoreWork, WorkOverAStoppedSwitch,
                         ::testing::Values(Work{"ADatabaseWriteThenUlvo95", Recovery::Ulvo95Start, true, false},
                                           Work{"ANetworkSentThenScambo", Recovery::Scambo, false, true},
                                           Work{"BothThenUlvopatch", Recovery::Ulvopatch, true, true}),
                         [](const auto &row) { return std::string(row.param.name); });

// A switch stopped once committed, before what it leaves was removed, its
// journal then naming Negozio1's saved database among the files it removes,
// as a file it found there that held something else. Before: the start
// removed it, and Negozio1's data with it.
TEST_F(StoreWorkTest, ACommittedJournalRemovesOnlyTheFilesItFound)
{
    static const QRegularExpression journalPlaced(QStringLiteral("^\\d+ rename .*/Ulvo95\\.journal$"));
    // The third journal is the committed one; the step after it stops there.
    const int committed = stepOf(steps, journalPlaced, 2);
    ASSERT_GT(committed, 0);
    ASSERT_NO_FATAL_FAILURE(stopAt(committed + 1));
    QJsonObject object = stores.journalObject();
    ASSERT_TRUE(object.value(QStringLiteral("committed")).toBool());
    const QString saved = stores.storeFolder(kFirst) + QStringLiteral("/Scale.mdb");
    ASSERT_EQ(stores.folder(kFirst).database, dataOf(kFirst).database);
    object.insert(QStringLiteral("removed"), QJsonArray{saved});
    object.insert(QStringLiteral("removedIdentities"), QJsonArray{KilledStores::identityOf(database())});
    ASSERT_NO_FATAL_FAILURE(stores.rewriteJournal(object));

    QString logged;
    const QString said = stores.recover(Recovery::Ulvo95Start, &logged);
    EXPECT_TRUE(said.contains(text(kStrSwitchCompleted).arg(kFirst, kSecond))) << said.toStdString();
    stores.expectInUseThenSwitch(kSecond, kFirst);
}

// A switch that went well ends saying which store is now in use, as the
// last line before its code: and so it is, by the files in use.
TEST_F(StoreWorkTest, ASwitchEndsNamingTheStoreNowInUse)
{
    stores.backToStart();
    const ProgramRun run = stores.switchTo(kSecond);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << run.err.toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("scambo IMPOSTA_ESERCENTE info: Esercente attivo: \"%1\".").arg(kSecond),
                           QStringLiteral("scambo IMPOSTA_ESERCENTE info: Codice di uscita 0")}))
        << run.err.toStdString();
    EXPECT_EQ(stores.current(), kSecond);
    EXPECT_EQ(stores.working(), dataOf(kSecond));
}

// Before: "Non è stato possibile attivare l'esercente, chiudere le
// applicazioni e riprovare", naming neither the store nor those there are.
TEST_F(StoreWorkTest, AStoreThatDoesNotExistIsNamedBesideThoseThatDo)
{
    stores.backToStart();
    const QString before = stores.describe({kFirst, kSecond});
    const ProgramRun run = stores.switchTo(QStringLiteral("Negozio3"));
    EXPECT_EQ(run.status, 30) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(text(kStrNoSuchStore).arg(QStringLiteral("Negozio3"),
                                                           QStringLiteral("\"Negozio1\", \"Negozio2\""))))
        << run.err.toStdString();
    EXPECT_EQ(stores.describe({kFirst, kSecond}), before);
}

} // namespace
