/*
 * Checks that a group of files is replaced as one unit: add collects the pairs, apply puts the new
 * files in place and commit makes that final. An object destroyed without commit, or an apply that
 * throws, must leave the destination folder as it was, with no extra file in it. The tests work
 * between two folders of one temporary directory and compare contents through the Installation
 * helpers. The static copy is checked on its own for permissions and for links at the destination.
 */
#include "installation.h"

#include "lotrix/error.h"
#include "lotrix/filereplacement.h"
#include "tests/support/plantedlink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using lotrix::FileReplacement;

namespace {

// Sources "new" replace one database and one text file that exist, and one
// text file that does not exist yet.
class FileReplacementTest : public ::testing::Test
{
protected:
    // Must stay repeatable, because one test calls it again by hand: writeDatabase deletes the old
    // file first and writeText truncates. It leaves "b.ctl" out of the destination folder, which
    // the undo checks rely on.
    void SetUp() override
    {
        QDir().mkpath(from());
        QDir().mkpath(to());
        Installation::writeDatabase(from() + QStringLiteral("/Scale.mdb"), QStringLiteral("new"));
        Installation::writeText(from() + QStringLiteral("/a.ctl"), "new a");
        Installation::writeText(from() + QStringLiteral("/b.ctl"), "new b");
        Installation::writeDatabase(to() + QStringLiteral("/Scale.mdb"), QStringLiteral("old"));
        Installation::writeText(to() + QStringLiteral("/a.ctl"), "old a");
        // This is mode 0640, which differs from the 0644 a new file gets under the common umask
        // 022, so lost permissions show up.
        QFile::setPermissions(to() + QStringLiteral("/a.ctl"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    QString from() const { return m_dir.path() + QStringLiteral("/from"); }
    QString to() const { return m_dir.path() + QStringLiteral("/to"); }
    // "b.ctl" has no old file, so undoing its replacement means deleting the new file instead of
    // bringing one back.
    void addAll(FileReplacement &r) const
    {
        r.add(from() + QStringLiteral("/Scale.mdb"), to() + QStringLiteral("/Scale.mdb"),
              FileReplacement::Kind::Database);
        r.add(from() + QStringLiteral("/a.ctl"), to() + QStringLiteral("/a.ctl"), FileReplacement::Kind::Plain);
        r.add(from() + QStringLiteral("/b.ctl"), to() + QStringLiteral("/b.ctl"), FileReplacement::Kind::Plain);
    }
    // An absent file reads as "<missing>", so comparing this one list checks existence as well as
    // content.
    QStringList destinations() const
    {
        return {Installation::readDatabase(to() + QStringLiteral("/Scale.mdb")),
                Installation::readText(to() + QStringLiteral("/a.ctl")),
                Installation::readText(to() + QStringLiteral("/b.ctl"))};
    }
    // Hidden files are listed too, so a temporary or backup file left under a dotted name breaks
    // the comparison.
    QStringList entries() const { return QDir(to()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QStringList oldState() const
    {
        return {QStringLiteral("old"), QStringLiteral("old a"), QStringLiteral("<missing>")};
    }

    QTemporaryDir m_dir;
};

TEST_F(FileReplacementTest, CommitKeepsTheNewFilesWithThePermissionsOfTheOldOnes)
{
    const auto permissions = QFile::permissions(to() + QStringLiteral("/a.ctl"));
    FileReplacement r;
    addAll(r);
    r.apply();
    r.commit();
    EXPECT_EQ(destinations(), (QStringList{QStringLiteral("new"), QStringLiteral("new a"), QStringLiteral("new b")}));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Scale.mdb"), QStringLiteral("a.ctl"), QStringLiteral("b.ctl")}));
    EXPECT_EQ(QFile::permissions(to() + QStringLiteral("/a.ctl")), permissions);
}

// A database copy holds the operators' PINs and the users' password hashes:
// it is its owner's alone, whatever the file it replaces, its source or the
// umask allowed; a plain file keeps the permissions of the one it replaces.
TEST_F(FileReplacementTest, ADatabaseCopyIsItsOwnersAlone)
{
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(from() + QStringLiteral("/Scale.mdb"), everyone);
    QFile::setPermissions(to() + QStringLiteral("/Scale.mdb"), everyone);
    const auto plain = QFile::permissions(to() + QStringLiteral("/a.ctl"));
    // With umask 0 nothing is masked off a new file's mode, so the 0600 expected below has to come
    // from copy itself. The umask belongs to the whole process, hence the old value is put back
    // right after the copies.
    const mode_t previous = ::umask(0);
    FileReplacement::copy(from() + QStringLiteral("/Scale.mdb"), to() + QStringLiteral("/Scale.mdb"),
                          FileReplacement::Kind::Database);
    // No file stands at this destination yet, which covers the case where there is no predecessor
    // to take a mode from.
    FileReplacement::copy(from() + QStringLiteral("/Scale.mdb"), to() + QStringLiteral("/Negozio2.mdb"),
                          FileReplacement::Kind::Database);
    FileReplacement::copy(from() + QStringLiteral("/a.ctl"), to() + QStringLiteral("/a.ctl"),
                          FileReplacement::Kind::Plain);
    ::umask(previous);
    for (const char *name : {"Scale.mdb", "Negozio2.mdb"}) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(to() + QLatin1Char('/') + QLatin1String(name)).constData(), &st), 0);
        // st_mode also carries the file type. The mask drops it and keeps the permission, setuid,
        // setgid and sticky bits: 0100600 becomes 0600.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(Installation::readDatabase(to() + QStringLiteral("/Negozio2.mdb")), QStringLiteral("new"));
    EXPECT_EQ(QFile::permissions(to() + QStringLiteral("/a.ctl")), plain);
}

// A link planted under a destination, to a file outside open to everyone, is
// replaced: the outside file keeps its bytes, and the copy takes neither the
// link target's permissions nor its place.
TEST_F(FileReplacementTest, ALinkUnderADestinationIsReplacedNeverFollowed)
{
    const QString outside = m_dir.path() + QStringLiteral("/fuori.txt");
    struct Case
    {
        const char *destination;
        FileReplacement::Kind kind;
        // Given to the source first and then expected of the copy. It differs from the 0666 of the
        // link's target, so a copy that took over the target's mode would be noticed.
        mode_t mode;
    };
    const Case cases[] = {
        {"a.ctl", FileReplacement::Kind::Plain, 0640},
        {"b.ctl", FileReplacement::Kind::Plain, 0640},
        {"Scale.mdb", FileReplacement::Kind::Database, 0600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.destination);
        const QString source = from() + QLatin1Char('/') + QLatin1String(c.destination);
        const QString destination = to() + QLatin1Char('/') + QLatin1String(c.destination);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), c.mode), 0);
        const test::PlantedLink link(destination, outside);
        ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0666), 0);
        FileReplacement::copy(source, destination, c.kind);
        link.expectReplaced();
        EXPECT_EQ(test::permissions(destination), c.mode);
        // The plain sources hold "new a" and "new b", so the expected text is built from the first
        // letter of the file name.
        EXPECT_EQ(c.kind == FileReplacement::Kind::Database ? Installation::readDatabase(destination)
                                                              : Installation::readText(destination),
                  c.kind == FileReplacement::Kind::Database ? QStringLiteral("new")
                                                              : QStringLiteral("new ") + QLatin1Char(c.destination[0]));
    }
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Scale.mdb"), QStringLiteral("a.ctl"), QStringLiteral("b.ctl")}));
}

TEST_F(FileReplacementTest, WithoutCommitEverythingComesBack)
{
    {
        // The inner block ends the object's life before the checks that follow, because the undo
        // happens on destruction.
        FileReplacement r;
        addAll(r);
        r.apply();
        // Shows that apply did change the destination. Without this line the test would also pass
        // if apply did nothing.
        EXPECT_EQ(destinations()[0], QStringLiteral("new"));
    }
    EXPECT_EQ(destinations(), oldState());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Scale.mdb"), QStringLiteral("a.ctl")}));
}

class FailedRenameTest : public FileReplacementTest, public ::testing::WithParamInterface<int>
{
};

// The hook throws at the call whose number is the parameter. With 3 it has already let two
// replacements go ahead, and these must be undone; with 1 it stops the first one.
TEST_P(FailedRenameTest, UndoesTheFilesAlreadyReplaced)
{
    FileReplacement r;
    addAll(r);
    int count = 0;
    // GetParam is static, so the lambda captures just the counter, which has to outlive apply.
    r.setBeforeReplace([&count](const QString &) {
        if (++count == GetParam())
            throw lotrix::Error(QStringLiteral("guasto"));
    });
    EXPECT_THROW(r.apply(), lotrix::Error);
    EXPECT_EQ(destinations(), oldState());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Scale.mdb"), QStringLiteral("a.ctl")}));
}

INSTANTIATE_TEST_SUITE_P(FileReplacement, FailedRenameTest, ::testing::Values(1, 2, 3));

TEST_F(FileReplacementTest, AFailedCopyChangesNoDestination)
{
    struct Case { const char *name; std::function<void()> damage; QString message; };
    // The missing source is the last entry added and the broken database the first, so the
    // destinations must survive an error at either end of the list.
    const Case cases[] = {
        {"missing source", [this] { QFile::remove(from() + QStringLiteral("/b.ctl")); },
         QStringLiteral("Impossibile copiare \"%1/b.ctl\" in \"%2/b.ctl\": il file non esiste").arg(from(), to())},
        {"not a database", [this] { Installation::writeText(from() + QStringLiteral("/Scale.mdb"), "rotto"); },
         QStringLiteral("Impossibile copiare \"%1/Scale.mdb\" in \"%2/Scale.mdb\": file is not a database")
             .arg(from(), to())},
    };
    for (const Case &c : cases) {
        // Mends what the previous row broke: "b.ctl" is back among the sources before the database
        // row starts, so each row fails for its own reason.
        SetUp();
        c.damage();
        FileReplacement r;
        addAll(r);
        try {
            r.apply();
            // Unlike FAIL, this does not leave the test, so the state checks below still run for
            // the row.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const lotrix::Error &e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
        EXPECT_EQ(destinations(), oldState()) << c.name;
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("Scale.mdb"), QStringLiteral("a.ctl")})) << c.name;
    }
}

} // namespace
