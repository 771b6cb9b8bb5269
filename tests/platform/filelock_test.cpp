/*
 * Checks a file lock that readers can share and a writer holds alone. Two lock objects ask for the
 * same file in the four pairs of modes; then the first lets go and the second asks again. Further
 * tests cover a missing file and a named pipe under the file's name, where the attempt must not
 * block.
 */
#include "platform/filelock.h"
#include "tests/support/pipeguard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace platform;

namespace {

struct LockCase
{
    const char *name;
    FileLock::Mode held;
    FileLock::Mode asked;
    bool granted;
};

class FileLockTest : public ::testing::TestWithParam<LockCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
    }
    QString path() const { return dir.filePath(QStringLiteral("Scale.mdb")); }

    QTemporaryDir dir;
};

TEST_P(FileLockTest, ReadersShareAndAWriterIsAlone)
{
    // Both objects live in this one process, so a refusal has to come about between objects and
    // not just between processes.
    FileLock held;
    ASSERT_TRUE(held.tryLock(path(), GetParam().held)) << held.error().toStdString();
    FileLock asked;
    EXPECT_EQ(asked.tryLock(path(), GetParam().asked), GetParam().granted);
    EXPECT_EQ(asked.isLocked(), GetParam().granted);

    held.unlock();
    // After the release each request succeeds, also in the shared pair, where asked already holds
    // its lock and takes it again.
    EXPECT_TRUE(asked.tryLock(path(), GetParam().asked)) << asked.error().toStdString();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Locking, exclusive mode included, must leave the content as it was.
    EXPECT_EQ(file.readAll(), "data");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FileLockTest,
    ::testing::Values(LockCase{"sharedShared", FileLock::Mode::Shared, FileLock::Mode::Shared, true},
                      LockCase{"sharedExclusive", FileLock::Mode::Shared, FileLock::Mode::Exclusive, false},
                      LockCase{"exclusiveShared", FileLock::Mode::Exclusive, FileLock::Mode::Shared, false},
                      LockCase{"exclusiveExclusive", FileLock::Mode::Exclusive, FileLock::Mode::Exclusive, false}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(FileLockMissing, AFileThatDoesNotExistIsNotLocked)
{
    QTemporaryDir dir;
    FileLock lock;
    EXPECT_FALSE(lock.tryLock(dir.filePath(QStringLiteral("missing")), FileLock::Mode::Shared));
    EXPECT_FALSE(lock.isLocked());
    EXPECT_FALSE(lock.error().isEmpty());
}

// A pipe under the name is opened at once, never waited on for a writer.
TEST(FileLockPipe, APipeIsNeverWaitedOn)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("Scale.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    FileLock lock;
    // The result of tryLock is left open; what counts is that the call returns.
    EXPECT_TRUE(test::EndsWithoutWaiting(pipe, [&] { lock.tryLock(pipe, FileLock::Mode::Exclusive); }));
}

} // namespace
