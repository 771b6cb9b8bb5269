#include "platform/newfile.h"
#include "tests/support/filebytes.h"
#include "tests/support/plantedlink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using platform::NewFile;

namespace {

using test::readFile;
using test::writeFile;

class NewFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(path("cartella")));
        ASSERT_TRUE(QDir().mkpath(path("fuori")));
    }
    QString path(const QString &relative) const { return root.filePath(relative); }

    QTemporaryDir root;
};

// Whatever stands under the name, the file written takes its place, with a
// sync or without: a link is replaced, never followed nor read, a pipe
// replaced without blocking, a file's other name (a hard link) keeps the old
// bytes; adding starts from the old content of a regular file only. A large
// file replaced without a sync is removed beside the caller's work: the name
// holds the new file at once, and nothing is left once the removals are done.
TEST_F(NewFileTest, TheNameIsReplacedWhateverStandsThere)
{
    enum class Standing { Nothing, File, HardLink, LinkOutside, DanglingLink, Pipe, LargeFile, LargeHardLink };
    struct Case
    {
        const char *label;
        Standing standing;
        NewFile::Start start;
        QByteArray expected;
    };
    const Case cases[] = {
        {"nuovo", Standing::Nothing, NewFile::Start::Empty, "nuovo\r\n"},
        {"sopra un file", Standing::File, NewFile::Start::Empty, "nuovo\r\n"},
        {"in coda a un file", Standing::File, NewFile::Start::WithOldContent, "vecchio\r\nnuovo\r\n"},
        {"sopra un collegamento", Standing::LinkOutside, NewFile::Start::Empty, "nuovo\r\n"},
        {"in coda a un collegamento", Standing::LinkOutside, NewFile::Start::WithOldContent, "nuovo\r\n"},
        {"collegamento a niente", Standing::DanglingLink, NewFile::Start::Empty, "nuovo\r\n"},
        {"sopra una pipe", Standing::Pipe, NewFile::Start::WithOldContent, "nuovo\r\n"},
        {"sopra un file con un altro nome", Standing::HardLink, NewFile::Start::Empty, "nuovo\r\n"},
        {"sopra un file grande", Standing::LargeFile, NewFile::Start::Empty, "nuovo\r\n"},
        {"sopra un file grande con un altro nome", Standing::LargeHardLink, NewFile::Start::Empty, "nuovo\r\n"},
    };
    const QByteArray large(3 << 20, 'v');
    for (const bool sync : {true, false})
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SCOPED_TRACE(sync ? "sync" : "no sync");
        const QString name = path(QStringLiteral("cartella/Command.001"));
        const QString outside = path(QStringLiteral("fuori/privato.txt"));
        QFile::remove(name);
        QFile::remove(outside);
        std::optional<test::PlantedLink> link;
        switch (c.standing) {
        case Standing::Nothing:
            break;
        case Standing::File:
            writeFile(name, "vecchio\r\n");
            break;
        case Standing::HardLink:
            writeFile(outside, "vecchio\r\n");
            ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(name).constData()), 0);
            break;
        case Standing::LargeFile:
            writeFile(name, large);
            break;
        case Standing::LargeHardLink:
            writeFile(outside, large);
            ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(name).constData()), 0);
            break;
        case Standing::LinkOutside:
            link.emplace(name, outside);
            break;
        case Standing::DanglingLink:
            ASSERT_TRUE(QFile::link(outside, name));
            break;
        case Standing::Pipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
            break;
        }
        NewFile file(name);
        ASSERT_TRUE(file.open(c.start)) << file.errorString().toStdString();
        ASSERT_TRUE(file.write(QByteArrayLiteral("nuovo\r\n")));
        if (c.standing == Standing::File) {
            EXPECT_EQ(readFile(name), QByteArray("vecchio\r\n")) << "the name changes only at the commit";
        }
        ASSERT_TRUE(file.commit(sync)) << file.errorString().toStdString();
        ASSERT_TRUE(file.close());
        EXPECT_EQ(readFile(name), c.expected);
        if (c.standing == Standing::HardLink) {
            EXPECT_EQ(readFile(outside), QByteArray("vecchio\r\n")) << "written through the other name";
        }
        NewFile::finishRemovals();
        if (c.standing == Standing::LargeHardLink) {
            EXPECT_EQ(readFile(outside), large) << "removed or written through the other name";
        }
        if (link)
            link->expectReplaced();
        if (c.standing == Standing::DanglingLink) {
            EXPECT_FALSE(QFile::exists(outside)) << "the link's target was made";
        }
        EXPECT_EQ(QDir(path(QStringLiteral("cartella"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                    | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Command.001")})
            << "a new file was left beside the name";
    }
}

// A file never committed leaves the name as it was and no new file beside it;
// a folder under the name is not replaced.
TEST_F(NewFileTest, WhatIsNotCommittedLeavesNothing)
{
    const QString name = path(QStringLiteral("cartella/filedef.ctl"));
    writeFile(name, "vecchio");
    {
        NewFile file(name);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(QByteArrayLiteral("nuovo")));
    }
    EXPECT_EQ(readFile(name), QByteArray("vecchio"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("cartella/Sotto"))));
    QString why;
    EXPECT_FALSE(NewFile::writeWhole(path(QStringLiteral("cartella/Sotto")), "x", &why));
    EXPECT_FALSE(why.isEmpty());
    // Nor without a sync, where the names are swapped: the folder stays, whole.
    writeFile(path(QStringLiteral("cartella/Sotto/dentro.txt")), "dentro");
    {
        NewFile file(path(QStringLiteral("cartella/Sotto")));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(QByteArrayLiteral("x")));
        EXPECT_FALSE(file.commit(false));
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    EXPECT_EQ(readFile(path(QStringLiteral("cartella/Sotto/dentro.txt"))), QByteArray("dentro"));
    EXPECT_FALSE(NewFile::writeWhole(path(QStringLiteral("manca/file.txt")), "x", &why));
    EXPECT_EQ(QDir(path(QStringLiteral("cartella"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("filedef.ctl"), QStringLiteral("Sotto")}));
}

// Under umask 000 a file written is no wider than 0644, one asked for its
// owner alone 0600, also where the name held a wider file.
TEST_F(NewFileTest, ModeIsNoWiderThanAskedUnderAnyUmask)
{
    const QString name = path(QStringLiteral("cartella/Rq740ol.run"));
    writeFile(name, "vecchio");
    ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::Permissions(0x7777)));
    const mode_t previous = ::umask(0);
    const bool wide = NewFile::writeWhole(name, "a");
    const mode_t wideMode = test::permissions(name);
    const bool owner = NewFile::writeWhole(name, "b", nullptr, 0600);
    const mode_t ownerMode = test::permissions(name);
    ::umask(previous);
    ASSERT_TRUE(wide);
    ASSERT_TRUE(owner);
    EXPECT_EQ(wideMode, mode_t(0644));
    EXPECT_EQ(ownerMode, mode_t(0600));
}

} // namespace

namespace {

// Programs that add their first lines to a log at once (the driver and its
// companions, started together) each keep their line: none replaces the
// file another has just made.
TEST_F(NewFileTest, LinesAddedAtOnceToANewLogAreAllKept)
{
    constexpr int kWriters = 8;
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        const QString log = path(QStringLiteral("cartella/companions%1.log").arg(round));
        std::latch start(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                start.arrive_and_wait();
                NewFile::append(log, QByteArray::number(w) + "\r\n");
            });
        }
        for (std::thread &t : writers)
            t.join();
        QStringList lines = QString::fromLatin1(readFile(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        lines.sort();
        ASSERT_EQ(lines, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7"})) << "round " << round;
    }
}

} // namespace
