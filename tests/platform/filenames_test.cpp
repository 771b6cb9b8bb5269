/*
 * Checks how a file name written in any case and with either slash is matched to what is on disk.
 * The fixture builds a small folder with lower-case names, and resolve follows a given name
 * through it step by step. join is tested without a folder: it puts the parts together as text and
 * keeps their case.
 */
#include "platform/filenames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace platform;

namespace {

void touch(const QString &path)
{
    QFile f(path);
    // A failed ASSERT leaves this helper but not its caller, so the test goes on after reporting
    // it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

class FileNamesResolve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        touch(dir.filePath(QStringLiteral("network.ctl")));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("com-file")));
        touch(dir.filePath(QStringLiteral("com-file/command.001")));
    }

    QTemporaryDir dir;
};

TEST_F(FileNamesResolve, FindsAFileSpelledInAnotherCase)
{
    EXPECT_EQ(FileNames::resolve(dir.path(), QStringLiteral("Network.ctl")), dir.path() + "/network.ctl");
}

TEST_F(FileNamesResolve, ResolvesEverySubFolderStep)
{
    EXPECT_EQ(FileNames::resolve(dir.path(), QStringLiteral("Com-File\\Command.001")),
              dir.path() + "/com-file/command.001");
    EXPECT_EQ(FileNames::resolve(dir.path(), QStringLiteral("COM-FILE/COMMAND.001")),
              dir.path() + "/com-file/command.001");
}

TEST_F(FileNamesResolve, NewFileKeepsTheGivenSpellingInsideAnExistingFolder)
{
    // The folder exists and takes its spelling from the disk; the file does not and keeps its
    // capital C. Below, Nuova is missing as well, so both steps stay as given.
    EXPECT_EQ(FileNames::resolve(dir.path(), QStringLiteral("Com-File\\Command.002")),
              dir.path() + "/com-file/Command.002");
    EXPECT_EQ(FileNames::resolve(dir.path(), QStringLiteral("Nuova\\File.txt")), dir.path() + "/Nuova/File.txt");
}

TEST_F(FileNamesResolve, ExactSpellingWinsOverACaseVariant)
{
    // This needs a file system that tells case apart, where both spellings can stand side by side.
    touch(dir.filePath(QStringLiteral("Network.ctl")));
    EXPECT_EQ(FileNames::resolve(dir.path(), QStringLiteral("Network.ctl")), dir.path() + "/Network.ctl");
    EXPECT_EQ(FileNames::resolve(dir.path(), QStringLiteral("network.ctl")), dir.path() + "/network.ctl");
}

TEST(FileNamesJoin, WritesSlashesAndDropsEmptySteps)
{
    EXPECT_EQ(FileNames::join(QStringLiteral("/drv"), QStringLiteral("Com-File\\Command.001")),
              QStringLiteral("/drv/Com-File/Command.001"));
    // A slash ending the base and a backslash starting the name become one slash. An empty base
    // gives a relative path.
    EXPECT_EQ(FileNames::join(QStringLiteral("/drv/"), QStringLiteral("\\Status.Log")), QStringLiteral("/drv/Status.Log"));
    EXPECT_EQ(FileNames::join(QStringLiteral("/"), QStringLiteral("a//b")), QStringLiteral("/a/b"));
    EXPECT_EQ(FileNames::join(QString(), QStringLiteral("a\\b")), QStringLiteral("a/b"));
}
