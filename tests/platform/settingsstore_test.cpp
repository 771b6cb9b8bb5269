#include "platform/settingsstore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace platform;

// Every test gets its own configuration folder.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }

    QTemporaryDir config;
    QByteArray previous;
};

TEST_F(SettingsStoreTest, FileLivesUnderXdgConfigHome)
{
    SettingsStore store;
    EXPECT_EQ(store.filePath(), config.path() + QStringLiteral("/Ulvo95/Ulvo95.ini"));
    EXPECT_FALSE(QFile::exists(store.filePath()));
    store.setValue(QStringLiteral("Environment"), QStringLiteral("Rq740DriverD"), QStringLiteral("/opt/driver"));
    EXPECT_TRUE(QFile::exists(store.filePath()));
    EXPECT_EQ(SettingsStore(QStringLiteral("Scambo")).filePath(), config.path() + QStringLiteral("/Scambo/Scambo.ini"));
}

TEST_F(SettingsStoreTest, MissingKeyReadsAsTheDefault)
{
    const SettingsStore store;
    EXPECT_EQ(store.value(QStringLiteral("Environment"), QStringLiteral("DriverTimeout")), QString());
    EXPECT_EQ(store.value(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"), QStringLiteral("1800")),
              QStringLiteral("1800"));
    EXPECT_FALSE(store.contains(QStringLiteral("Environment"), QStringLiteral("DriverTimeout")));
}

TEST_F(SettingsStoreTest, ValuesRoundTripAsText)
{
    const QStringList values = {QStringLiteral("/opt/Ulvo 95/Database/ScaleApp.mdb"), QStringLiteral("0,60"),
                                QStringLiteral("a, b; c=d [x] \"q\""), QStringLiteral("€ àèìòù"),
                                QStringLiteral("@Variant(x)"), QStringLiteral("  spazi  "), QString()};
    {
        SettingsStore writer;
        for (int i = 0; i < values.size(); ++i)
            writer.setValue(QStringLiteral("Prove"), QStringLiteral("K%1").arg(i), values.at(i));
        EXPECT_TRUE(writer.sync());
    }
    const SettingsStore reader; // a fresh store reads what the first wrote
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(reader.value(QStringLiteral("Prove"), QStringLiteral("K%1").arg(i), QStringLiteral("default")),
                  values.at(i)) << i;
}

TEST_F(SettingsStoreTest, KeysKeepTheirCaseAndSectionsStayApart)
{
    SettingsStore store;
    store.setValue(QStringLiteral("Windows"), QStringLiteral("MDIFormMain_Width"), QStringLiteral("9600"));
    store.setValue(QStringLiteral("Environment"), QStringLiteral("MDIFormMain_Width"), QStringLiteral("1"));
    EXPECT_EQ(store.value(QStringLiteral("Windows"), QStringLiteral("MDIFormMain_Width")), QStringLiteral("9600"));
    EXPECT_EQ(store.value(QStringLiteral("Environment"), QStringLiteral("MDIFormMain_Width")), QStringLiteral("1"));
    EXPECT_EQ(store.keys(QStringLiteral("Windows")), QStringList{QStringLiteral("MDIFormMain_Width")});
}

TEST_F(SettingsStoreTest, RemoveKeyAndSection)
{
    SettingsStore store;
    store.setValue(QStringLiteral("A"), QStringLiteral("k1"), QStringLiteral("1"));
    store.setValue(QStringLiteral("A"), QStringLiteral("k2"), QStringLiteral("2"));
    store.setValue(QStringLiteral("B"), QStringLiteral("k1"), QStringLiteral("3"));
    store.remove(QStringLiteral("A"), QStringLiteral("k1"));
    EXPECT_EQ(store.keys(QStringLiteral("A")), QStringList{QStringLiteral("k2")});
    store.removeSection(QStringLiteral("A"));
    EXPECT_TRUE(store.keys(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(store.value(QStringLiteral("B"), QStringLiteral("k1")), QStringLiteral("3"));
}

TEST_F(SettingsStoreTest, HandEditedValueWithCommasReadsAsText)
{
    SettingsStore store;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store.filePath()).absolutePath()));
    QFile ini(store.filePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Export]\nSeparatori=a,b,c\n");
    ini.close();
    EXPECT_EQ(store.value(QStringLiteral("Export"), QStringLiteral("Separatori")), QStringLiteral("a,b,c"));
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedBySync)
{
    // The configuration folder cannot be created where a file stands.
    QFile blocker(config.filePath(QStringLiteral("Ulvo95")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore store;
    store.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(store.sync());
}
