// A store switch, as "scambo /A IMPOSTA_ESERCENTE /N Negozio2" makes it,
// stopped on entering each of its renames and writes, then the next start
// and the switch back: each store's files hold that store's data, the start
// says whether it completed or undid the switch, and every later switch
// works.
#include "tests/installation/killedstores.h"

#include <gtest/gtest.h>

namespace {

using namespace storekill;

TEST(StoreSwitchKilled, LeavesEachStoreItsOwnFilesAndEveryLaterSwitchWorks)
{
    KilledStores stores;
    ASSERT_NO_FATAL_FAILURE(stores.twoStores());
    stores.keepAsStart();

    const QString undone = QStringLiteral("Il cambio dall'esercente \"Negozio1\" all'esercente \"Negozio2\" era stato "
                                          "interrotto ed è stato annullato: l'esercente attivo è \"Negozio1\", con i "
                                          "suoi file.");
    const QString completed = QStringLiteral("Il cambio dall'esercente \"Negozio1\" all'esercente \"Negozio2\" era "
                                             "stato interrotto ed è stato completato: l'esercente attivo è \"Negozio2\", "
                                             "con i suoi file.");
    const int stops = stores.killEachStep(
        QStringLiteral(ULVO_BIN_DIR "/scambo"), KilledStores::switchArgs(kSecond), {kFirst, kSecond},
        [&](const Stop &stop) {
            SCOPED_TRACE(stop.step.toStdString() + ", " + nameOf(stop.recovery));
            const QString after = stores.describe({kFirst, kSecond});
            const Said said = KilledStores::saidOf(stop, undone, completed);
            // One store or the other, each with its own files.
            const bool first = stores.current() == kFirst && stores.working() == dataOf(kFirst)
                && stores.store(kSecond) == dataOf(kSecond);
            const bool second = stores.current() == kSecond && stores.working() == dataOf(kSecond)
                && stores.store(kFirst) == dataOf(kFirst);
            EXPECT_TRUE(first || second) << after.toStdString();
            EXPECT_FALSE(said == Said::Undone && !first);
            EXPECT_FALSE(said == Said::Completed && !second);
            EXPECT_EQ(stores.leftovers(), QStringList());

            const ProgramRun back = stores.switchTo(kFirst);
            EXPECT_EQ(back.status, 0) << back.err.toStdString();
            EXPECT_EQ(stores.current(), kFirst);
            EXPECT_EQ(stores.working(), dataOf(kFirst));
            EXPECT_EQ(stores.store(kFirst), dataOf(kFirst));
            EXPECT_EQ(stores.store(kSecond), dataOf(kSecond));
            stores.report(stop, said, after, back, {kFirst, kSecond});
        },
        ULVO_SHARD, ULVO_SHARDS);
    EXPECT_GT(stops, 12);
}

} // namespace
