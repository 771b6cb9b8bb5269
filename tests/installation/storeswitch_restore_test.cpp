// A store switch, as "scambo /A IMPOSTA_ESERCENTE /N Negozio2" makes it,
// stopped on entering each of its renames and writes; then the installation
// is put back as a restore puts it, copied away and back (the same names,
// bytes and times, other inodes), or moved to another file system (a tmpfs
// in the folder's place: another device number); then the next start and
// the switch back. The start settles the switch, never refusing a file for
// being another copy of itself, and each store's files hold that store's
// data.
#include "tests/installation/killedstores.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace storekill;

// The start left one store or the other in use, each with its own files.
bool oneOrTheOther(const KilledStores &stores)
{
    const bool first = stores.current() == kFirst && stores.working() == dataOf(kFirst)
        && stores.store(kSecond) == dataOf(kSecond);
    const bool second = stores.current() == kSecond && stores.working() == dataOf(kSecond)
        && stores.store(kFirst) == dataOf(kFirst);
    return first || second;
}

TEST(StoreSwitchRestored, ACopyPutBackOrADiskNumberedAnewIsSettledAndEachStoreKeepsItsData)
{
    KilledStores stores;
    ASSERT_NO_FATAL_FAILURE(stores.twoStores());
    stores.keepAsStart();

    int copied = 0;
    int moved = 0;
    int index = 0;
    int made = 0;
    for (const QString &line : stores.changeSteps(QStringLiteral(ULVO_BIN_DIR "/scambo"), KilledStores::switchArgs(kSecond))) {
        if (index++ % ULVO_SHARDS != ULVO_SHARD)
            continue;
        const int step = line.section(QLatin1Char(' '), 0, 0).toInt();
        stores.backToStart();
        const ProgramRun stopped = stores.scambo(KilledStores::switchArgs(kSecond), step);
        ASSERT_TRUE(stopped.killed) << "step " << step << " never reached";
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(step).arg(stopped.step).toStdString());
        const QString left = stores.describe({kFirst, kSecond});

        // Every other stop on another disk, where one can be mounted.
        QString unavailable;
        std::optional<KilledStores::OnAnotherDisk> elsewhere;
        if (made++ % 2 == 1)
            elsewhere = stores.startAndSwitchOnAnotherDisk(kFirst, {kFirst, kSecond}, &unavailable, [&stores] {
                EXPECT_TRUE(oneOrTheOther(stores)) << stores.describe({kFirst, kSecond}).toStdString();
            });
        QString afterStart;
        ProgramRun start;
        ProgramRun back;
        if (elsewhere) {
            ++moved;
            start = elsewhere->start;
            back = elsewhere->back;
            afterStart = elsewhere->afterStart;
        } else {
            ++copied;
            ASSERT_NO_FATAL_FAILURE(stores.copyAwayAndBack());
            start = stores.switchTo(QStringLiteral("Nessuno"));
            afterStart = stores.describe({kFirst, kSecond});
            EXPECT_TRUE(oneOrTheOther(stores)) << afterStart.toStdString();
            back = stores.switchTo(kFirst);
        }
        // The start went through (the store "Nessuno" is unknown: 30), and
        // refused no journal.
        EXPECT_EQ(start.status, 30) << start.err.toStdString();
        EXPECT_FALSE(start.err.contains(QStringLiteral("non è stato eseguito"))) << start.err.toStdString();
        EXPECT_EQ(back.status, 0) << back.err.toStdString();
        EXPECT_EQ(stores.current(), kFirst);
        EXPECT_EQ(stores.working(), dataOf(kFirst));
        EXPECT_EQ(stores.store(kSecond), dataOf(kSecond));
        EXPECT_EQ(stores.leftovers(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(stores.installDir() + QStringLiteral("/Ulvo95.journal")));
        std::printf("%s | %s | %s: avvio %d, poi %d: %s\n", qUtf8Printable(line), qUtf8Printable(left),
                    elsewhere ? "su un altro disco" : "copiata e rimessa", start.status, back.status,
                    qUtf8Printable(stores.describe({kFirst, kSecond})));
        if (!unavailable.isEmpty())
            std::printf("nessun altro disco: %s\n", qUtf8Printable(unavailable));
    }
    EXPECT_GT(copied, 3);
    // Where a file system can be mounted; a sandbox that allows none is said above.
    EXPECT_GT(copied + moved, 8);
}

} // namespace
