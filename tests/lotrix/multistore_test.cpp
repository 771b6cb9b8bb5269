/*
 * Takes MultiStore through its life on a temporary installation: making the first store, adding
 * others, switching between them and destroying them all. There is one working set of four files;
 * a switch puts it into the folder of the store being left and brings in the set of the store
 * being entered. Settings section "MultiStore" records the names, the folders, the count and the
 * current store. Files carry their store's marker, so comparing markers shows where data went. For
 * refused or failing operations the tests compare files and settings before and after, and expect
 * StoreError to be 1, with or without an exception.
 */
#include "installation.h"

#include "journal/changejournal.h"
#include "lotrix/error.h"
#include "lotrix/multistore.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using lotrix::MultiStore;

namespace {

const QString kSection = QStringLiteral("MultiStore");

// The list that workingSet and storeSet give when the database and the three driver files carry
// the same marker.
QStringList all(const QString &marker)
{
    return QStringList(4, marker);
}

// The set of a new store: the empty database and the installation's templates.
QStringList fresh()
{
    return {QStringLiteral("empty"), QStringLiteral("template"), QStringLiteral("template"),
            QStringLiteral("template")};
}

// A test starts with a new Installation, whose constructor clears the store settings: the working
// set is marked "A" and no store exists. The setting helpers use short-lived SettingsStore objects
// of their own, so they check what was stored and not what a MultiStore object may remember.
class MultiStoreTest : public ::testing::Test
{
protected:
    // A store object as the callers make one: UlvoDir written first.
    MultiStore store() const
    {
        MultiStore ms;
        ms.setUlvoDir(inst.ulvoDir());
        return ms;
    }
    QString folder(const QString &name) const { return inst.baseFolder() + QLatin1Char('/') + name; }
    static QString setting(const QString &key)
    {
        return platform::SettingsStore().value(kSection, key);
    }
    static void setSetting(const QString &key, const QString &value)
    {
        platform::SettingsStore settings;
        settings.setValue(kSection, key, value);
        ASSERT_TRUE(settings.sync());
    }
    // Two stores, "Shop A" (1) and "Shop B" (2), with B active.
    void twoStores()
    {
        // Add also switches to the new store. Afterwards the working set equals fresh(), and the
        // "A" files lie in the folder of "Shop A". A failed ASSERT leaves just this helper, not
        // the test that called it.
        MultiStore ms = store();
        ms.Create(QStringLiteral("Shop A"));
        ASSERT_EQ(ms.StoreError(), 0);
        ms.Add(QStringLiteral("Shop B"));
        ASSERT_EQ(ms.StoreError(), 0);
    }

    Installation inst;
};

TEST_F(MultiStoreTest, ReadersWithoutStoresFindNothing)
{
    const MultiStore ms = store();
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Count(), 0);
    EXPECT_EQ(ms.Current(), 0);
    // A number without an entry gives an empty text and no exception.
    EXPECT_EQ(ms.NameStore(1), QString());
    EXPECT_EQ(ms.DirStore(1), QString());
    EXPECT_EQ(ms.EmptyVDB(), inst.ulvoDir() + QStringLiteral("/Database/EmptyVDB.mdb"));
}

TEST_F(MultiStoreTest, StoreKeysCarryAtLeastTwoDigits)
{
    struct Case { int number; QString prefix; };
    // The number is padded to two digits but not cut: 7 gives "Store_07" and 100 gives
    // "Store_100". DirStore also turns backslashes into slashes, so "C:\Prog.MultiStore\N7" is
    // read as "C:/Prog.MultiStore/N7".
    for (const Case &c : {Case{1, QStringLiteral("Store_01")}, Case{7, QStringLiteral("Store_07")},
                          Case{100, QStringLiteral("Store_100")}}) {
        setSetting(c.prefix + QStringLiteral("_Name"), QStringLiteral("Negozio %1").arg(c.number));
        setSetting(c.prefix + QStringLiteral("_Dir"), QStringLiteral("C:\\Prog.MultiStore\\N%1").arg(c.number));
        const MultiStore ms = store();
        EXPECT_EQ(ms.NameStore(c.number), QStringLiteral("Negozio %1").arg(c.number));
        EXPECT_EQ(ms.DirStore(c.number), QStringLiteral("C:/Prog.MultiStore/N%1").arg(c.number));
    }
}

TEST_F(MultiStoreTest, ANumberSettingThatIsNoNumberIsAnError)
{
    setSetting(QStringLiteral("NumStore"), QStringLiteral("due"));
    MultiStore ms = store();
    // Reading "due" as 0 would make the installation look as if it had no stores, so even the
    // plain reader throws.
    EXPECT_THROW(ms.Count(), lotrix::Error);
    EXPECT_THROW(ms.Load(QStringLiteral("Shop A")), lotrix::Error);
    EXPECT_EQ(ms.StoreError(), 1);
}

TEST_F(MultiStoreTest, CreateMakesTheWorkingSetStoreOne)
{
    MultiStore ms = store();
    ms.Create(QStringLiteral("Shop A"));

    EXPECT_EQ(ms.StoreError(), 0);
    // The section is compared as a whole, so a stray key would fail the test as well as a missing
    // one.
    const QMap<QString, QString> expected{{QStringLiteral("CurrentStore"), QStringLiteral("1")},
                                          {QStringLiteral("NumStore"), QStringLiteral("1")},
                                          {QStringLiteral("Store_01_Name"), QStringLiteral("Shop A")},
                                          {QStringLiteral("Store_01_Dir"), folder(QStringLiteral("Shop A"))}};
    EXPECT_EQ(Installation::settingsSection(kSection), expected);
    // The working files are the store's, in use: its folder holds none of them.
    EXPECT_TRUE(QFileInfo(folder(QStringLiteral("Shop A"))).isDir());
    EXPECT_EQ(QDir(folder(QStringLiteral("Shop A"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("A")));

    // Create is for the first store. With one present it is refused through StoreError, without an
    // exception, and this holds for a new object too, because the state lies in the settings.
    MultiStore again = store();
    again.Create(QStringLiteral("Shop X"));
    EXPECT_EQ(again.StoreError(), 1);
    EXPECT_EQ(Installation::settingsSection(kSection), expected);
}

TEST_F(MultiStoreTest, TheBaseFolderIsTheInstallationPathFollowedByMultiStore)
{
    struct Case { QString ulvoDir; QString storeFolder; };
    const QString ulvo = inst.ulvoDir();
    // A closing separator is kept, and it decides where the stores go: ".../Ulvo95" gives
    // ".../Ulvo95.MultiStore" beside the installation, while ".../Ulvo95/" gives
    // ".../Ulvo95/.MultiStore" inside it. A closing backslash counts as a slash.
    for (const Case &c : {Case{ulvo, ulvo + QStringLiteral(".MultiStore/S")},
                          Case{ulvo + QStringLiteral("/"), ulvo + QStringLiteral("/.MultiStore/S")},
                          Case{ulvo + QStringLiteral("\\"), ulvo + QStringLiteral("/.MultiStore/S")}}) {
        // Forgets the store of the previous row, because Create is refused while one exists.
        platform::SettingsStore().removeSection(kSection);
        // The programs give the object the installation folder of the settings.
        platform::SettingsStore settings;
        settings.setValue(QStringLiteral("Environment"), QStringLiteral("Ulvo95D"), c.ulvoDir);
        ASSERT_TRUE(settings.sync());
        MultiStore ms;
        ms.setUlvoDir(c.ulvoDir);
        ms.Create(QStringLiteral("S"));
        EXPECT_EQ(ms.StoreError(), 0) << c.ulvoDir.toStdString();
        EXPECT_EQ(ms.DirStore(1), c.storeFolder);
        EXPECT_TRUE(QFileInfo(c.storeFolder).isDir()) << c.storeFolder.toStdString();
    }
}

TEST_F(MultiStoreTest, SwitchingCarriesEachStoresChangesAndDestroyKeepsTheWorkingSet)
{
    MultiStore ms = store();
    ms.Create(QStringLiteral("Shop A"));
    // From here on "A2" exists in the working files alone. It must reach the folder of "Shop A"
    // when Add switches away, or the changes made since Create would be lost.
    inst.writeWorkingSet(QStringLiteral("A2"));

    ms.Add(QStringLiteral("Shop B"));
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(setting(QStringLiteral("NumStore")), QStringLiteral("2"));
    EXPECT_EQ(setting(QStringLiteral("CurrentStore")), QStringLiteral("2"));
    EXPECT_EQ(setting(QStringLiteral("Store_02_Dir")), folder(QStringLiteral("Shop B")));
    EXPECT_EQ(inst.workingSet(), fresh());
    EXPECT_EQ(Installation::storeSet(folder(QStringLiteral("Shop A"))), all(QStringLiteral("A2")));

    inst.writeWorkingSet(QStringLiteral("B1"));
    // The name is matched without regard to case or outer blanks.
    ms.Load(QStringLiteral("  shop a "));
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Current(), 1);
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("A2")));
    // "B1" was written to the working files only, so finding it here proves that the switch saved
    // the store being left.
    EXPECT_EQ(Installation::storeSet(folder(QStringLiteral("Shop B"))), all(QStringLiteral("B1")));

    ms.Load(QStringLiteral("Shop B"));
    EXPECT_EQ(ms.Current(), 2);
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("B1")));
    // The driver's own spelling is kept and no temporary is left behind.
    EXPECT_EQ(QDir(inst.driverDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Default.ctl"), QStringLiteral("Network.ctl"),
                           QStringLiteral("T422.LFL")}));

    // Destroy removes the settings and the base folder with the stores in it. The set of the store
    // in use is not in that folder, so the installation goes on with the "B1" files.
    ms.Destroy();
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Count(), 0);
    EXPECT_TRUE(Installation::settingsSection(kSection).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(inst.baseFolder()));
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("B1")));
}

// A name no store has, or the store in use, moves no file.
TEST_F(MultiStoreTest, LoadingAnUnknownStoreOrTheOneInUseChangesNothing)
{
    twoStores();
    // A marker that no store folder holds: if loading the store in use copied anything back, "B2"
    // would be overwritten.
    inst.writeWorkingSet(QStringLiteral("B2"));
    const auto files = inst.snapshot();
    MultiStore ms = store();
    ms.Load(QStringLiteral("Shop Z"));
    EXPECT_EQ(ms.StoreError(), 1);
    ms.Load(QStringLiteral("shop b"));
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Current(), 2);
    EXPECT_EQ(inst.snapshot(), files);
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("B2")));
}

// An operation that has to end without an exception and without any change, together with the
// StoreError it must report.
struct EarlyStop
{
    const char *name;
    bool withStores;
    std::function<void(MultiStore &)> operation;
    int storeError;
};

// GoogleTest finds this overload through the argument type and prints the row's name; otherwise it
// would show the bytes of the struct.
void PrintTo(const EarlyStop &row, std::ostream *os)
{
    *os << row.name;
}

class EarlyStopTest : public MultiStoreTest, public ::testing::WithParamInterface<EarlyStop>
{
};

TEST_P(EarlyStopTest, ChangesNothing)
{
    if (GetParam().withStores)
        twoStores();
    // Taken after twoStores, so that the changes made by the setup do not count.
    const auto files = inst.snapshot();
    const auto settings = Installation::settingsSection(kSection);

    MultiStore ms = store();
    GetParam().operation(ms);

    EXPECT_EQ(ms.StoreError(), GetParam().storeError);
    EXPECT_EQ(inst.snapshot(), files);
    EXPECT_EQ(Installation::settingsSection(kSection), settings);
}

// An empty name is refused through StoreError alone, while the malformed names of RefusedNameTest
// throw. Delete differs from the other rows: it reports 0, and files and settings are expected to
// stay the same.
INSTANTIATE_TEST_SUITE_P(
    MultiStore, EarlyStopTest,
    ::testing::Values(
        EarlyStop{"CreateWithStores", true, [](MultiStore &ms) { ms.Create(QStringLiteral("Shop C")); }, 1},
        EarlyStop{"AddWithoutStores", false, [](MultiStore &ms) { ms.Add(QStringLiteral("Shop C")); }, 1},
        EarlyStop{"AddEmptyName", true, [](MultiStore &ms) { ms.Add(QString()); }, 1},
        EarlyStop{"LoadEmptyName", true, [](MultiStore &ms) { ms.Load(QString()); }, 1},
        EarlyStop{"LoadWithoutStores", false, [](MultiStore &ms) { ms.Load(QStringLiteral("Shop A")); }, 1},
        EarlyStop{"DestroyWithoutStores", false, [](MultiStore &ms) { ms.Destroy(); }, 1},
        EarlyStop{"Delete", true, [](MultiStore &ms) { ms.Delete(QStringLiteral("Shop A")); }, 0}),
    [](const auto &row) { return std::string(row.param.name); });

// The label is kept apart from the tested text, because GoogleTest allows only letters, digits and
// underscores in a test name and "../x" could not serve as one.
struct RefusedName
{
    const char *name;
    QString storeName;
};

void PrintTo(const RefusedName &row, std::ostream *os)
{
    *os << row.name;
}

class RefusedNameTest : public MultiStoreTest, public ::testing::WithParamInterface<RefusedName>
{
};

// A store's name becomes its folder name below the base folder, so a name such as "../x" would
// lead out of it. The refusal must come before a folder or a settings key is made.
TEST_P(RefusedNameTest, IsRefusedAndTouchesNothing)
{
    twoStores();
    const auto files = inst.snapshot();
    const auto settings = Installation::settingsSection(kSection);

    MultiStore ms = store();
    EXPECT_THROW(ms.Add(GetParam().storeName), lotrix::Error);
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(inst.snapshot(), files);
    EXPECT_EQ(Installation::settingsSection(kSection), settings);
}

// The length limit is tested from both sides: 51 characters are refused here, and 50 are accepted
// in ANameOfFiftyCharactersIsAccepted. The literal with \x7f is split in two because "b" is a hex
// digit and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    MultiStore, RefusedNameTest,
    ::testing::Values(RefusedName{"ParentPath", QStringLiteral("../x")}, RefusedName{"Parent", QStringLiteral("..")},
                      RefusedName{"Dot", QStringLiteral(".")}, RefusedName{"Slash", QStringLiteral("a/b")},
                      RefusedName{"Backslash", QStringLiteral("a\\b")},
                      RefusedName{"LeadingBlank", QStringLiteral(" Shop C")},
                      RefusedName{"TrailingBlank", QStringLiteral("Shop C ")},
                      RefusedName{"Tab", QStringLiteral("a\tb")}, RefusedName{"Delete", QStringLiteral("a\x7f" "b")},
                      RefusedName{"FiftyOneCharacters", QString(51, QLatin1Char('x'))},
                      // Already in use, under the comparison Load applies.
                      RefusedName{"NameInUse", QStringLiteral("SHOP A")}),
    [](const auto &row) { return std::string(row.param.name); });

// The first store is held to the same rule as the later ones. The unchanged snapshot shows that
// the name is refused before the base folder is made.
TEST_F(MultiStoreTest, CreateRefusesAPathAsName)
{
    const auto files = inst.snapshot();
    MultiStore ms = store();
    try {
        ms.Create(QStringLiteral("../x"));
        FAIL() << "no error";
    } catch (const lotrix::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Il nome esercente \"../x\" non è valido: "
                                              "i caratteri \"/\" e \"\\\" non sono ammessi."));
    }
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(inst.snapshot(), files);
    EXPECT_TRUE(Installation::settingsSection(kSection).isEmpty());
}

TEST_F(MultiStoreTest, ANameOfFiftyCharactersIsAccepted)
{
    twoStores();
    MultiStore ms = store();
    ms.Add(QString(50, QLatin1Char('x')));
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Current(), 3);
}

TEST_F(MultiStoreTest, OperationsWaitForTheInstallationFolder)
{
    // setUlvoDir is left out on purpose: without an installation folder there is no base folder to
    // derive, and Create must throw before it writes settings.
    MultiStore ms;
    EXPECT_THROW(ms.Create(QStringLiteral("Shop A")), lotrix::Error);
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_TRUE(Installation::settingsSection(kSection).isEmpty());
}

// A store folder in the settings that lies outside the base folder, however it
// is written, is never copied into nor deleted.
class ForeignFolderTest : public MultiStoreTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString outside() const { return inst.root() + QStringLiteral("/outside"); }
    // Gives the same outside folder in different spellings. The "dotdot" and "link" paths both
    // begin with the base folder, so a comparison of the path text alone would take them for store
    // folders. The "empty" row falls through to the last return.
    QString foreignDir() const
    {
        const QString kind = QLatin1String(GetParam());
        if (kind == QLatin1String("absolute"))
            return outside();
        if (kind == QLatin1String("dotdot"))
            return inst.baseFolder() + QStringLiteral("/../outside");
        if (kind == QLatin1String("link")) {
            const QString link = inst.baseFolder() + QStringLiteral("/link");
            EXPECT_TRUE(QFile::link(outside(), link));
            return link;
        }
        return QString();
    }
};

TEST_P(ForeignFolderTest, IsNeverCopiedIntoNorDeleted)
{
    twoStores();
    // The outside folder gets a complete set, so the refusal below cannot be due to missing files.
    Installation::writeStoreSet(outside(), QStringLiteral("outside"));
    // Kept in a variable because the call has a side effect: for "link" it creates the link, and a
    // second call would fail on the existing name.
    const QString foreign = foreignDir();

    // As the other store, then as the active one.
    setSetting(QStringLiteral("Store_01_Dir"), foreign);
    MultiStore ms = store();
    EXPECT_THROW(ms.Load(QStringLiteral("Shop A")), lotrix::Error);
    // Equal to fresh() because "Shop B" was just added and is still in use; the refused switch
    // brought in nothing marked "outside".
    EXPECT_EQ(inst.workingSet(), fresh());
    // Now the store with the foreign folder is the one being left. The switch would write the
    // working set into that folder, where the first attempt would have read from it.
    setSetting(QStringLiteral("CurrentStore"), QStringLiteral("1"));
    EXPECT_THROW(ms.Load(QStringLiteral("Shop B")), lotrix::Error);
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(Installation::storeSet(outside()), all(QStringLiteral("outside")));

    // A foreign entry does not stop Destroy. It reports success, and the outside folder still has
    // its four files.
    ms.Destroy();
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(Installation::storeSet(outside()), all(QStringLiteral("outside")));
}

INSTANTIATE_TEST_SUITE_P(MultiStore, ForeignFolderTest,
                         ::testing::Values("absolute", "dotdot", "link", "empty"));

// A link inside the base folder to another store's folder would make two
// stores share one folder: the second's switch would overwrite the first.
TEST_F(MultiStoreTest, ALinkToAnotherStoresFolderIsNoStoreFolder)
{
    twoStores();
    const QString link = inst.baseFolder() + QStringLiteral("/Shop C");
    ASSERT_TRUE(QFile::link(folder(QStringLiteral("Shop B")), link));
    // By its path the link lies inside the base folder under a name of its own; that it leads to
    // the folder of "Shop B" shows only when it is followed.
    setSetting(QStringLiteral("Store_01_Dir"), link);
    inst.writeWorkingSet(QStringLiteral("B2"));

    MultiStore ms = store();
    EXPECT_THROW(ms.Load(QStringLiteral("Shop A")), lotrix::Error);
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(ms.Current(), 2);
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("B2")));
}

// Another program (a second login, a batch job) with the data database open
// would go on writing into the replaced file.
TEST_F(MultiStoreTest, ASwitchIsRefusedWhileAnotherProgramHoldsTheDataDatabase)
{
    twoStores();
    inst.writeWorkingSet(QStringLiteral("B2"));
    // A second lock object plays the other program. It holds the lock in shared mode, and even
    // that is enough to refuse the switch.
    platform::FileLock otherProgram;
    ASSERT_TRUE(otherProgram.tryLock(inst.dataDatabase(), platform::FileLock::Mode::Shared));

    MultiStore ms = store();
    EXPECT_THROW(ms.Load(QStringLiteral("Shop A")), ulvo::journal::InstallationBusy);
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(ms.Current(), 2);
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("B2")));

    otherProgram.unlock();
    // The same MultiStore object is used again: a refusal leaves it usable, and the next success
    // sets StoreError back to 0.
    ms.Load(QStringLiteral("Shop A"));
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("A")));
}

// A new installation has no "Default.ctl" yet: the first store is made
// without it, and loading it needs none either.
TEST_F(MultiStoreTest, ADriverFileThatDoesNotExistYetIsNotCopied)
{
    // The driver's file and its template both have to go. If just the template is missing, Add is
    // refused, as the row "TemplateMissing" of FailedAddTest shows.
    ASSERT_TRUE(QFile::remove(inst.driverDir() + QStringLiteral("/Default.ctl")));
    ASSERT_TRUE(QFile::remove(inst.ulvoDir() + QStringLiteral("/Rq740/default.ctl")));
    MultiStore ms = store();
    ms.Create(QStringLiteral("Sede Bologna"));
    ASSERT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Count(), 1);
    ms.Add(QStringLiteral("Sede Modena"));
    ASSERT_EQ(ms.StoreError(), 0);
    // Add has put the set of the first store here. The absent file is simply left out, and the
    // other three are present.
    const QDir moved(folder(QStringLiteral("Sede Bologna")));
    EXPECT_EQ(moved.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Scale.mdb"), QStringLiteral("T422.LFL"), QStringLiteral("network.ctl")}));

    ms.Load(QStringLiteral("Sede Bologna"));
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Current(), 1);
}

// An activation that cannot make the stores' folder (a file stands under
// its name) leaves the settings and the folders as they were.
TEST_F(MultiStoreTest, AFailedCreateLeavesNoHalfMadeStore)
{
    platform::SettingsStore settings;
    // A key that belongs to no store. It shows that a failed Create takes back its own entries and
    // does not empty the whole section.
    settings.setValue(kSection, QStringLiteral("Other"), QStringLiteral("kept"));
    ASSERT_TRUE(settings.sync());
    Installation::writeText(inst.baseFolder(), "un file");
    const auto before = inst.snapshot();

    MultiStore ms = store();
    EXPECT_THROW(ms.Create(QStringLiteral("Sede Bologna")), lotrix::Error);
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(ms.Count(), 0);
    EXPECT_EQ(Installation::settingsSection(kSection),
              (QMap<QString, QString>{{QStringLiteral("Other"), QStringLiteral("kept")}}));
    EXPECT_EQ(inst.snapshot(), before);
}

// A switch that fails part-way leaves the previous store's working files whole.
struct Damage
{
    const char *name;
    // Receives the folder of the store about to be opened and breaks one file in it.
    std::function<void(const QString &store)> apply;
};

void PrintTo(const Damage &row, std::ostream *os)
{
    *os << row.name;
}

class FailedSwitchTest : public MultiStoreTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(FailedSwitchTest, LeavesThePreviousWorkingSet)
{
    twoStores();
    MultiStore ms = store();
    // Going back to "Shop A" puts the set of "Shop B" into its folder. Before this the files were
    // in use as the working set, and there would be nothing in the folder to damage.
    ms.Load(QStringLiteral("Shop A"));
    // "A3" stands in the working files alone, so restoring from an older copy would be noticed.
    inst.writeWorkingSet(QStringLiteral("A3"));
    const auto before = QDir(inst.driverDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    GetParam().apply(folder(QStringLiteral("Shop B")));

    EXPECT_THROW(ms.Load(QStringLiteral("Shop B")), lotrix::Error);
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(ms.Current(), 1);
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("A3")));
    EXPECT_EQ(QDir(inst.driverDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
    // An exact list, so a temporary or backup database left beside the two real ones fails the
    // test.
    EXPECT_EQ(QDir(inst.ulvoDir() + QStringLiteral("/Database")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("EmptyVDB.mdb"), QStringLiteral("Scale.mdb")}));
    // Refused before anything moved, or undone at once: no journal is left
    // for the next start, and the folder of the store in use holds nothing.
    EXPECT_FALSE(QFileInfo::exists(inst.ulvoDir() + QStringLiteral("/Ulvo95.journal")));
    EXPECT_EQ(QDir(folder(QStringLiteral("Shop A"))).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList());
    // This folder rightly holds the set of "Shop B", less the damage, so the check looks just for
    // names that contain ".esercente-".
    EXPECT_EQ(QDir(folder(QStringLiteral("Shop B"))).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".esercente-")),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    MultiStore, FailedSwitchTest,
    ::testing::Values(
        // The last file of the set: every other one is copied by then.
        Damage{"LastControlFileMissing",
               [](const QString &store) { QFile::remove(store + QStringLiteral("/T422.LFL")); }},
        Damage{"DatabaseNotADatabase",
               [](const QString &store) { Installation::writeText(store + QStringLiteral("/Scale.mdb"), "rotto"); }},
        Damage{"DatabaseMissing",
               [](const QString &store) { QFile::remove(store + QStringLiteral("/Scale.mdb")); }}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace

namespace {

// What the user answers in the store dialogs; an unset answer is no dialog.
struct InputCase
{
    const char *name;
    // When false, setInput is not called and both input members have no dialog to ask.
    bool installed;
    QString newName;
    QString chosen;
    // The expected values follow the order of the test: Add_Input first, then Load_Input on the
    // same object, so the second pair builds on the result of the first.
    int addError;
    int countAfterAdd;
    int loadError;
    int currentAfterLoad;
};

void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoreInputTest : public MultiStoreTest, public ::testing::WithParamInterface<InputCase>
{
protected:
    // The input is set on the class and not on one object, so it would last into later tests. Its
    // callbacks also refer to local variables of the test body, which are gone by now.
    void TearDown() override { MultiStore::setInput({}); }
};

TEST_P(StoreInputTest, InputMembersActOnTheAnswerOrDoNothing)
{
    const InputCase &c = GetParam();
    // Stays -1 if the chooser is not called, a value that no count of stores can have.
    int listed = -1;
    if (c.installed) {
        lotrix::StoreInput input;
        input.newStoreName = [&c](QWidget *) { return c.newName; };
        input.chooseStore = [&c, &listed](const MultiStore &ms, QWidget *) {
            listed = ms.Count();
            return c.chosen;
        };
        MultiStore::setInput(std::move(input));
    }
    MultiStore ms = store();
    ms.Create(QStringLiteral("Shop A"));
    ASSERT_EQ(ms.StoreError(), 0);

    ms.Add_Input();
    EXPECT_EQ(ms.StoreError(), c.addError);
    EXPECT_EQ(ms.Count(), c.countAfterAdd);

    ms.Load_Input();
    EXPECT_EQ(ms.StoreError(), c.loadError);
    EXPECT_EQ(ms.Current(), c.currentAfterLoad);
    // The dialog lists the stores of the object that asks.
    EXPECT_EQ(listed, c.installed ? c.countAfterAdd : -1);
}

// In "NamedAndChosen" the first answer adds "Shop B" and switches to it, giving a count of 2; the
// answer "shop a" then leads back to store 1. An empty answer counts as cancelling and has the
// same outcome as having no dialogs: StoreError 1, one store, store 1 in use.
INSTANTIATE_TEST_SUITE_P(
    Answers, StoreInputTest,
    ::testing::Values(
        InputCase{"NoDialogs", false, {}, {}, 1, 1, 1, 1},
        InputCase{"NamedAndChosen", true, QStringLiteral("Shop B"), QStringLiteral("shop a"), 0, 2, 0, 1},
        InputCase{"Cancelled", true, QString(), QString(), 1, 1, 1, 1}),
    [](const auto &row) { return std::string(row.param.name); });

// A new store is made whole or not at all: whatever step fails, no entry is
// left, no folder of its own, and the store in use stays the working one.
struct FailedAdd
{
    const char *name;
    std::function<void(const Installation &inst)> damage;
    // Passed to Add as its second argument. It is left empty in the rows whose fault lies
    // elsewhere.
    MultiStore::Prepare prepare;
};

void PrintTo(const FailedAdd &row, std::ostream *os)
{
    *os << row.name;
}

class FailedAddTest : public MultiStoreTest, public ::testing::WithParamInterface<FailedAdd>
{
};

TEST_P(FailedAddTest, LeavesNoStoreBehind)
{
    twoStores();
    inst.writeWorkingSet(QStringLiteral("B2"));
    const auto settingsBefore = Installation::settingsSection(kSection);
    GetParam().damage(inst);
    platform::FileLock otherProgram;
    // This fault cannot be set up by damage, because the lock must be held until the test lets it
    // go. The row is therefore recognised by its name.
    if (QString::fromLatin1(GetParam().name) == QLatin1String("SwitchRefused")) {
        ASSERT_TRUE(otherProgram.tryLock(inst.dataDatabase(), platform::FileLock::Mode::Shared));
    }

    MultiStore ms = store();
    // The rows fail with different types, lotrix::Error from the prepare step and
    // ulvo::journal::InstallationBusy from the refused switch, so the check names the wider
    // ulvo::Error.
    EXPECT_THROW(ms.Add(QStringLiteral("Shop C"), GetParam().prepare), ulvo::Error);
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(ms.Count(), 2);
    EXPECT_EQ(ms.Current(), 2);
    EXPECT_EQ(Installation::settingsSection(kSection), settingsBefore);
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("Shop C"))));
    EXPECT_FALSE(QFileInfo::exists(inst.ulvoDir() + QStringLiteral("/Ulvo95.journal")));
    EXPECT_EQ(inst.workingSet(), all(QStringLiteral("B2")));

    // The name is free again: once the fault is gone the store is made.
    otherProgram.unlock();
    // Both installation files are written again for every row, whichever was damaged; where a file
    // was intact this puts the same content back.
    Installation::writeText(inst.ulvoDir() + QStringLiteral("/Rq740/default.ctl"), "template");
    Installation::writeDatabase(inst.ulvoDir() + QStringLiteral("/Database/EmptyVDB.mdb"), QStringLiteral("empty"));
    ms.Add(QStringLiteral("Shop C"));
    EXPECT_EQ(ms.StoreError(), 0);
    // The new store gets number 3, so the failed attempt has not used up a number.
    EXPECT_EQ(ms.Current(), 3);
    EXPECT_EQ(inst.workingSet(), fresh());
}

INSTANTIATE_TEST_SUITE_P(
    MultiStore, FailedAddTest,
    ::testing::Values(
        // The driver folder has a "Default.ctl" the new store would have no copy of.
        FailedAdd{"TemplateMissing",
                  [](const Installation &i) { QFile::remove(i.ulvoDir() + QStringLiteral("/Rq740/default.ctl")); },
                  {}},
        FailedAdd{"EmptyDatabaseMissing",
                  [](const Installation &i) {
                      QFile::remove(i.ulvoDir() + QStringLiteral("/Database/EmptyVDB.mdb"));
                  },
                  {}},
        FailedAdd{"PrepareFails", [](const Installation &) {},
                  [](const QString &) { throw lotrix::Error(QStringLiteral("preparazione non riuscita")); }},
        FailedAdd{"SwitchRefused", [](const Installation &) {}, {}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(MultiStoreTest, PrepareFinishesTheNewStoresDatabaseBeforeItIsInUse)
{
    twoStores();
    MultiStore ms = store();
    QStringList prepared;
    // The callback gets the path of the new store's database. It deletes the file and makes
    // another one there, so the "prepared" marker in the working set shows that Add picks up the
    // file as the callback left it.
    ms.Add(QStringLiteral("Shop C"), [&prepared](const QString &database) {
        prepared << database;
        Installation::writeDatabase(database, QStringLiteral("prepared"));
    });
    EXPECT_EQ(ms.StoreError(), 0);
    // The one copy, in use, finished before it was put in place; it goes
    // into the store's folder when another store is opened.
    EXPECT_EQ(prepared.size(), 1);
    EXPECT_EQ(Installation::readDatabase(inst.dataDatabase()), QStringLiteral("prepared"));
    ms.Load(QStringLiteral("Shop A"));
    EXPECT_EQ(Installation::readDatabase(folder(QStringLiteral("Shop C")) + QStringLiteral("/Scale.mdb")),
              QStringLiteral("prepared"));
}

// Only a store whose files are all there can be opened; the one in use always can.
TEST_F(MultiStoreTest, CanLoadNeedsEveryFileOfTheStore)
{
    twoStores();
    MultiStore ms = store();
    EXPECT_TRUE(ms.CanLoad(1));
    EXPECT_TRUE(ms.CanLoad(2));
    // Store numbers run from 1 to Count, which is 2 here. The neighbours 0 and 3 give false and no
    // exception.
    EXPECT_FALSE(ms.CanLoad(0));
    EXPECT_FALSE(ms.CanLoad(3));
    // One missing driver file is enough to rule the store out, even with its database in place.
    QFile::remove(folder(QStringLiteral("Shop A")) + QStringLiteral("/default.ctl"));
    EXPECT_FALSE(ms.CanLoad(1));
    // "Shop B" is in use, so its files are the working ones and what its folder holds does not
    // matter.
    QFile::remove(folder(QStringLiteral("Shop B")) + QStringLiteral("/Scale.mdb"));
    EXPECT_TRUE(ms.CanLoad(2));
}

} // namespace
