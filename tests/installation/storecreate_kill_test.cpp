// The first store of an installation, made as the options window makes it,
// stopped on entering each rename and write, then the next start: the
// installation is one store with the files that were in use, or still runs
// as a single store with them, the start says which, and the store is then
// made and switched to.
#include "tests/installation/killedstores.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace storekill;

TEST(StoreCreateKilled, LeavesOneStoreOrNoneWithTheFilesInUse)
{
    KilledStores stores;
    stores.writeWorking(dataOf(kFirst));
    stores.keepAsStart();

    const QString undone = QStringLiteral("L'attivazione della gestione multi-esercente con l'esercente \"Negozio1\" "
                                          "era stata interrotta ed è stata annullata: la gestione resta mono-esercente, "
                                          "con i file di prima.");
    const QString completed = QStringLiteral("L'attivazione della gestione multi-esercente con l'esercente "
                                             "\"Negozio1\" era stata interrotta ed è stata completata: l'esercente "
                                             "attivo è \"Negozio1\", con i suoi file.");
    const int stops = stores.killEachStep(
        QStringLiteral(ULVO_BIN_DIR "/storechild"), {QStringLiteral("create"), kFirst}, {kFirst}, [&](const Stop &stop) {
            SCOPED_TRACE(stop.step.toStdString() + ", " + nameOf(stop.recovery));
            const QString after = stores.describe({kFirst});
            const Said said = KilledStores::saidOf(stop, undone, completed);
            const bool single = stores.storeNames().isEmpty() && !QFileInfo::exists(stores.storeFolder(kFirst));
            const bool made = stores.storeNames() == QStringList{kFirst} && stores.current() == kFirst
                && stores.store(kFirst) == dataOf(kFirst);
            EXPECT_TRUE(single || made) << after.toStdString();
            EXPECT_EQ(stores.working(), dataOf(kFirst));
            EXPECT_FALSE(said == Said::Undone && !single);
            EXPECT_FALSE(said == Said::Completed && !made);
            EXPECT_EQ(stores.leftovers(), QStringList());

            // Made again where it was undone, then switched to.
            if (single) {
                EXPECT_EQ(stores.storeChild({QStringLiteral("create"), kFirst}).status, 0);
            }
            const ProgramRun back = stores.switchTo(kFirst);
            EXPECT_EQ(back.status, 0) << back.err.toStdString();
            EXPECT_EQ(stores.storeNames(), QStringList{kFirst});
            EXPECT_EQ(stores.working(), dataOf(kFirst));
            EXPECT_EQ(stores.store(kFirst), dataOf(kFirst));
            stores.report(stop, said, after, back, {kFirst});
        });
    EXPECT_GT(stops, 10);
}

} // namespace
