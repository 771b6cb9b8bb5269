// The removal of every store, made as the options window makes it, stopped
// on entering each rename, write and removal, then the next start: the
// stores are all there, each with its own files, or gone with the files in
// use kept; the start says which, and a later switch or removal works.
#include "tests/installation/killedstores.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace storekill;

TEST(StoreRemoveKilled, LeavesEveryStoreOrNoneAndTheFilesInUse)
{
    KilledStores stores;
    ASSERT_NO_FATAL_FAILURE(stores.twoStores());
    stores.keepAsStart();

    const QString undone = QStringLiteral("L'eliminazione della gestione multi-esercente era stata interrotta ed è "
                                          "stata annullata: gli esercenti restano e l'esercente attivo è \"Negozio1\", "
                                          "con i suoi file.");
    const QString completed = QStringLiteral("L'eliminazione della gestione multi-esercente era stata interrotta ed è "
                                             "stata completata: la gestione è mono-esercente, con i file "
                                             "dell'esercente \"Negozio1\".");
    const int stops = stores.killEachStep(
        QStringLiteral(ULVO_BIN_DIR "/storechild"), {QStringLiteral("destroy")}, {kFirst, kSecond},
        [&](const Stop &stop) {
            SCOPED_TRACE(stop.step.toStdString() + ", " + nameOf(stop.recovery));
            const QString after = stores.describe({kFirst, kSecond});
            const Said said = KilledStores::saidOf(stop, undone, completed);
            // Negozio1 in use with its files, Negozio2's in its folder.
            const bool kept = stores.storeNames() == QStringList({kFirst, kSecond}) && stores.current() == kFirst
                && stores.store(kFirst) == dataOf(kFirst) && stores.store(kSecond) == dataOf(kSecond);
            const bool gone = stores.storeNames().isEmpty() && !QFileInfo::exists(stores.baseFolder());
            EXPECT_TRUE(kept || gone) << after.toStdString();
            EXPECT_EQ(stores.working(), dataOf(kFirst));
            EXPECT_FALSE(said == Said::Undone && !kept);
            EXPECT_FALSE(said == Said::Completed && !gone);
            EXPECT_EQ(stores.leftovers(), QStringList());

            // Where the stores are kept, a switch to the other one and back,
            // then the removal made again; where they are gone, a first store
            // made again.
            ProgramRun later;
            if (kept) {
                for (const QString &name : {kSecond, kFirst}) {
                    EXPECT_EQ(stores.switchTo(name).status, 0);
                    EXPECT_EQ(stores.working(), dataOf(name));
                }
                later = stores.storeChild({QStringLiteral("destroy")});
                EXPECT_TRUE(stores.storeNames().isEmpty());
            } else {
                later = stores.storeChild({QStringLiteral("create"), kFirst});
                EXPECT_EQ(stores.store(kFirst), dataOf(kFirst));
            }
            EXPECT_EQ(later.status, 0) << later.err.toStdString();
            EXPECT_EQ(stores.working(), dataOf(kFirst));
            stores.report(stop, said, after, later, {kFirst, kSecond});
        },
        ULVO_SHARD, ULVO_SHARDS);
    EXPECT_GT(stops, 5);
}

} // namespace
