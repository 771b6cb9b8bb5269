// A new store, made as the File menu makes it while another is in use,
// stopped on entering each rename and write, then the next start and the
// switch back: the new store exists whole or not at all, the store that was
// in use keeps its files, the start says which, and every later switch works.
#include "tests/installation/killedstores.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace storekill;

TEST(StoreAddKilled, LeavesTheNewStoreWholeOrNoneAndTheOtherItsOwnFiles)
{
    KilledStores stores;
    // One store in use, changed since its files were last saved into its folder.
    stores.writeWorking(dataOf(QStringLiteral("Negozio1 salvato")));
    ASSERT_EQ(stores.storeChild({QStringLiteral("create"), kFirst}).status, 0);
    stores.writeWorking(dataOf(kFirst));
    stores.keepAsStart();

    // What the installation gives a new store.
    const StoreData fresh = dataOf(QStringLiteral("nuovo"));
    const QString undone = QStringLiteral("La creazione del nuovo esercente \"Negozio2\" era stata interrotta ed è "
                                          "stata annullata: l'esercente attivo è \"Negozio1\", con i suoi file.");
    const QString completed = QStringLiteral("La creazione del nuovo esercente \"Negozio2\" era stata interrotta ed è "
                                             "stata completata: l'esercente attivo è \"Negozio2\", con i suoi file.");
    const int stops = stores.killEachStep(
        QStringLiteral(ULVO_BIN_DIR "/storechild"), {QStringLiteral("add"), kSecond}, {kFirst, kSecond},
        [&](const Stop &stop) {
            SCOPED_TRACE(stop.step.toStdString() + ", " + nameOf(stop.recovery));
            const QString after = stores.describe({kFirst, kSecond});
            const Said said = KilledStores::saidOf(stop, undone, completed);
            const bool none = stores.storeNames() == QStringList{kFirst} && stores.current() == kFirst
                && stores.working() == dataOf(kFirst) && !QFileInfo::exists(stores.storeFolder(kSecond));
            const bool made = stores.storeNames() == QStringList({kFirst, kSecond}) && stores.current() == kSecond
                && stores.working() == fresh && stores.store(kFirst) == dataOf(kFirst)
                && stores.store(kSecond) == fresh;
            EXPECT_TRUE(none || made) << after.toStdString();
            EXPECT_FALSE(said == Said::Undone && !none);
            EXPECT_FALSE(said == Said::Completed && !made);
            EXPECT_EQ(stores.leftovers(), QStringList());

            // Made again where it was undone, then the switch back.
            if (none) {
                EXPECT_EQ(stores.storeChild({QStringLiteral("add"), kSecond}).status, 0);
            }
            const ProgramRun back = stores.switchTo(kFirst);
            EXPECT_EQ(back.status, 0) << back.err.toStdString();
            EXPECT_EQ(stores.current(), kFirst);
            EXPECT_EQ(stores.working(), dataOf(kFirst));
            EXPECT_EQ(stores.store(kFirst), dataOf(kFirst));
            EXPECT_EQ(stores.store(kSecond), fresh);
            stores.report(stop, said, after, back, {kFirst, kSecond});
        },
        ULVO_SHARD, ULVO_SHARDS);
    EXPECT_GT(stops, 10);
}

} // namespace
