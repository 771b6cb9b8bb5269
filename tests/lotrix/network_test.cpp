/*
 * Checks how lotrix::Network moves a PC from local mode to a shared folder and fetches control
 * files from it. The fixture builds databases and control files in a temporary folder and points
 * the Environment settings at them. Their contents say local or shared, so reading a file back
 * tells which side it came from. Files and settings have to be ready before a Network is built,
 * because the constructor already reads the mode.
 */
#include "installation.h"

#include "lotrix/error.h"
#include "lotrix/network.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using lotrix::Network;

namespace {

const QString kEnv = QStringLiteral("Environment");

// A PC in local mode: application database, data database with every data
// table, and a driver folder with the two control files.
class NetworkTest : public ::testing::Test
{
protected:
    // Also called by NetworkModeIsReadAsABoolean between its cases, so it has to restore the
    // starting state over existing files.
    void SetUp() override
    {
        QDir().mkpath(root() + QStringLiteral("/Database"));
        QDir().mkpath(driver());
        Installation::writeDatabase(app(), QStringLiteral("app"));
        Installation::writeDatabase(data(), QStringLiteral("local"), lotrix::dataTables());
        Installation::writeText(driver() + QStringLiteral("/Network.ctl"), "local network");
        Installation::writeText(driver() + QStringLiteral("/Default.ctl"), "local default");
        platform::SettingsStore settings;
        // Clearing the section drops NetworkSetUp and NetworkD left by an earlier case; without
        // NetworkSetUp the PC counts as local.
        settings.removeSection(kEnv);
        settings.setValue(kEnv, QStringLiteral("DBApp"), app());
        settings.setValue(kEnv, QStringLiteral("DBDati"), data());
        settings.setValue(kEnv, QStringLiteral("Rq740DriverD"), driver());
        ASSERT_TRUE(settings.sync());
    }
    QString root() const { return m_dir.path(); }
    QString app() const { return root() + QStringLiteral("/Database/ScaleApp.mdb"); }
    QString data() const { return root() + QStringLiteral("/Database/Scale.mdb"); }
    QString driver() const { return root() + QStringLiteral("/Rq740"); }
    QString shared() const { return root() + QStringLiteral("/Shared"); }
    static QString env(const QString &key) { return platform::SettingsStore().value(kEnv, key); }
    static QMap<QString, QString> environment() { return Installation::settingsSection(kEnv); }
    static void setEnv(const QString &key, const QString &value)
    {
        platform::SettingsStore settings;
        settings.setValue(kEnv, key, value);
        ASSERT_TRUE(settings.sync());
    }
    // A shared folder as a first PC leaves it.
    void makeShare(const QString &folder) const
    {
        QDir().mkpath(folder + QStringLiteral("/Database"));
        QDir().mkpath(folder + QStringLiteral("/Rq740"));
        Installation::writeDatabase(folder + QStringLiteral("/Database/Scale.mdb"), QStringLiteral("shared"),
                                    lotrix::dataTables());
        Installation::writeText(folder + QStringLiteral("/Rq740/Network.ctl"), "shared network");
        Installation::writeText(folder + QStringLiteral("/Rq740/Default.ctl"), "shared default");
    }
    QStringList driverFiles() const
    {
        return {Installation::readText(driver() + QStringLiteral("/Network.ctl")),
                Installation::readText(driver() + QStringLiteral("/Default.ctl"))};
    }

    QTemporaryDir m_dir;
};

class CreateNetTest : public NetworkTest, public ::testing::WithParamInterface<const char *>
{
};

// The folder is stored as given; a trailing separator only doubles one in the paths.
TEST_P(CreateNetTest, SetsUpTheSharedFolderOnAFreshPc)
{
    const QString folder = shared() + QLatin1String(GetParam());
    Network net;
    // -1 is the result of a complete setup; the other CreateNet tests expect 0.
    EXPECT_EQ(net.CreateNet(folder), -1);

    EXPECT_EQ(env(QStringLiteral("NetworkD")), folder);
    EXPECT_EQ(env(QStringLiteral("NetworkSetUp")), QStringLiteral("True"));
    const QString db = env(QStringLiteral("DBDati"));
    // With the slash parameter the stored path contains Shared//Database, which cleanPath reduces
    // to one slash before the comparison.
    EXPECT_EQ(QDir::cleanPath(db), shared() + QStringLiteral("/Database/Scale.mdb"));
    EXPECT_EQ(Installation::readDatabase(db), QStringLiteral("local"));
    EXPECT_EQ(Installation::readText(shared() + QStringLiteral("/Rq740/Network.ctl")), QStringLiteral("local network"));
    EXPECT_EQ(Installation::readText(shared() + QStringLiteral("/Rq740/Default.ctl")), QStringLiteral("local default"));
}

INSTANTIATE_TEST_SUITE_P(Network, CreateNetTest, ::testing::Values("", "/", "\\"));

TEST_F(NetworkTest, CreateNetInNetworkModeOnlyMakesTheFolders)
{
    // In network mode CreateNet returns 0, copies no database or control file and leaves the
    // settings as they were.
    setEnv(QStringLiteral("NetworkSetUp"), QStringLiteral("True"));
    const auto settings = environment();
    Network net;
    EXPECT_EQ(net.CreateNet(shared()), 0);
    EXPECT_EQ(environment(), settings);
    EXPECT_TRUE(QDir(shared() + QStringLiteral("/Rq740")).isEmpty());
    EXPECT_TRUE(QDir(shared() + QStringLiteral("/Database")).isEmpty());
}

TEST_F(NetworkTest, CreateNetStopsAtAMissingControlFileBeforeTheSettings)
{
    // The database and Network.ctl reach the share although Default.ctl cannot be copied, and they
    // stay there. The settings are written after the control files, so the PC remains in local
    // mode.
    QFile::remove(driver() + QStringLiteral("/Default.ctl"));
    const auto settings = environment();
    Network net;
    EXPECT_EQ(net.CreateNet(shared()), 0);
    EXPECT_EQ(environment(), settings);
    EXPECT_EQ(Installation::readDatabase(shared() + QStringLiteral("/Database/Scale.mdb")), QStringLiteral("local"));
    EXPECT_TRUE(QFile::exists(shared() + QStringLiteral("/Rq740/Network.ctl")));
    EXPECT_FALSE(QFile::exists(shared() + QStringLiteral("/Rq740/Default.ctl")));
}

TEST_F(NetworkTest, CreateNetWithAnIncompleteDataDatabaseFailsInNetworkMode)
{
    // mid(1) leaves out the first of the data tables.
    Installation::writeDatabase(data(), QStringLiteral("local"), lotrix::dataTables().mid(1));
    Network net;
    EXPECT_EQ(net.CreateNet(shared()), 0);
    // The failure comes after the switch: the result is 0, but NetworkSetUp already says True.
    EXPECT_EQ(env(QStringLiteral("NetworkSetUp")), QStringLiteral("True"));
    // A new Network reads that True and is in network mode, where CreateNet returns 0 as well, so
    // calling it again does not complete the setup.
    EXPECT_EQ(Network().CreateNet(shared()), 0);
}

TEST_F(NetworkTest, InstallNetPointsAtTheShareAndFetchesItsControlFiles)
{
    makeShare(shared());
    // The local files in other letter case are the same files.
    QFile::rename(driver() + QStringLiteral("/Network.ctl"), driver() + QStringLiteral("/network.ctl"));
    Network net;
    EXPECT_TRUE(net.InstallNet(shared()));
    EXPECT_EQ(env(QStringLiteral("DBDati")), shared() + QStringLiteral("/Database/Scale.mdb"));
    EXPECT_EQ(env(QStringLiteral("NetworkD")), shared());
    // Exactly two entries, with the lower-case name kept, show that the shared Network.ctl
    // overwrote network.ctl and did not appear beside it.
    EXPECT_EQ(QDir(driver()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Default.ctl"), QStringLiteral("network.ctl")}));
    EXPECT_EQ(Installation::readText(driver() + QStringLiteral("/network.ctl")), QStringLiteral("shared network"));
    EXPECT_EQ(Installation::readText(driver() + QStringLiteral("/Default.ctl")), QStringLiteral("shared default"));
}

TEST_F(NetworkTest, InstallNetWithoutASharedDatabaseFetchesNothing)
{
    QDir().mkpath(shared() + QStringLiteral("/Rq740"));
    Installation::writeText(shared() + QStringLiteral("/Rq740/Network.ctl"), "shared network");
    Network net;
    EXPECT_FALSE(net.InstallNet(shared()));
    // The missing database stops InstallNet before it copies, although Network.ctl was there to
    // fetch.
    EXPECT_EQ(driverFiles(), (QStringList{QStringLiteral("local network"), QStringLiteral("local default")}));
    EXPECT_FALSE(QFile::exists(shared() + QStringLiteral("/Database/Scale.mdb")));
}

TEST_F(NetworkTest, InstallNetInNetworkModeWritesNothing)
{
    // The share is complete, so network mode is the only reason for the refusal.
    makeShare(shared());
    setEnv(QStringLiteral("NetworkSetUp"), QStringLiteral("True"));
    const auto settings = environment();
    Network net;
    EXPECT_FALSE(net.InstallNet(shared()));
    EXPECT_EQ(environment(), settings);
    EXPECT_EQ(driverFiles(), (QStringList{QStringLiteral("local network"), QStringLiteral("local default")}));
}

TEST_F(NetworkTest, VerifyCopiesOnlyWhatTheShareHolds)
{
    QDir().mkpath(shared() + QStringLiteral("/Rq740"));
    Installation::writeText(shared() + QStringLiteral("/Rq740/Network.ctl"), "shared network");

    // Without NetworkSetUp and NetworkD there is nothing to fetch: Verify returns true and the
    // local files stay.
    EXPECT_TRUE(Network().Verify());
    EXPECT_EQ(driverFiles(), (QStringList{QStringLiteral("local network"), QStringLiteral("local default")}));

    setEnv(QStringLiteral("NetworkSetUp"), QStringLiteral("True"));
    setEnv(QStringLiteral("NetworkD"), shared());
    // Default.ctl is absent from the share; Verify still returns true, keeps the local one and
    // replaces only Network.ctl.
    EXPECT_TRUE(Network().Verify());
    EXPECT_EQ(driverFiles(), (QStringList{QStringLiteral("shared network"), QStringLiteral("local default")}));
}

TEST_F(NetworkTest, NetworkModeIsReadAsABoolean)
{
    struct Case { const char *text; bool networkMode; };
    // InstallNet returns false in both modes here, because the folder none does not exist, so the
    // mode is read off NetworkSetUp afterwards. In local mode InstallNet writes True before it
    // fails, so 0 becomes True; in network mode it writes nothing, so -1 stays -1.
    for (const Case &c : {Case{"True", true}, Case{"false", false}, Case{"0", false}, Case{"-1", true}}) {
        setEnv(QStringLiteral("NetworkSetUp"), QLatin1String(c.text));
        // In network mode InstallNet refuses at once.
        EXPECT_EQ(Network().InstallNet(root() + QStringLiteral("/none")), false) << c.text;
        if (!c.networkMode)
            EXPECT_EQ(env(QStringLiteral("NetworkSetUp")), QStringLiteral("True")) << c.text;
        else
            EXPECT_EQ(env(QStringLiteral("NetworkSetUp")), QLatin1String(c.text)) << c.text;
        // Undoes the True that a local case has written before the next value is tried.
        SetUp();
    }
    // A text that is no boolean is refused by the constructor itself, before any method can be
    // called.
    setEnv(QStringLiteral("NetworkSetUp"), QStringLiteral("forse"));
    EXPECT_THROW(Network(), lotrix::Error);
}

} // namespace
