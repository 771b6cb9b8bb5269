#include "platform/heldfolder.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>

using namespace platform;

namespace {

using test::readFile;
using test::writeFile;

// An installation folder "inst" with a real folder "inst/Rq740" holding a
// file, a folder "fuori" elsewhere holding a file of the same name, and
// links into "fuori" from inside "inst".
class HeldFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *folder : {"inst/Rq740/sub", "fuori"})
            ASSERT_TRUE(QDir().mkpath(path(folder)));
        writeFile(path("inst/Rq740/leggimi.txt"), "inside");
        writeFile(path("fuori/leggimi.txt"), "outside");
        ASSERT_TRUE(QFile::link(path("fuori"), path("inst/Collegata")));
        ASSERT_TRUE(QFile::link(path("fuori"), path("inst/Rq740/lnk")));
        ASSERT_TRUE(QFile::link(path("fuori/leggimi.txt"), path("inst/Rq740/link.txt")));
    }
    QString path(const char *relative) const { return root.filePath(QLatin1String(relative)); }

    QTemporaryDir root;
};

// A folder below a held one is reached only when no component is a link, a
// file, "." or "..": the text of the path never leads elsewhere.
TEST_F(HeldFolderTest, BelowRefusesEveryComponentThatIsNoFolderOfItsOwn)
{
    struct Case
    {
        const char *relative;
        bool reached;
        int code;
        const char *failed; // the component that failed, relative to the root
    };
    const Case cases[] = {
        {"Rq740", true, 0, ""},
        {"Rq740/sub", true, 0, ""},
        {"Collegata", false, ELOOP, "inst/Collegata"},
        {"Rq740/lnk", false, ELOOP, "inst/Rq740/lnk"},
        {"Rq740/lnk/..", false, ELOOP, "inst/Rq740/lnk"},
        {"Rq740/..", false, EINVAL, "inst/Rq740/.."},
        {"./Rq740", false, EINVAL, "inst/."},
        {"Rq740//sub", false, EINVAL, "inst/Rq740/"},
        {"Rq740/leggimi.txt", false, ENOTDIR, "inst/Rq740/leggimi.txt"},
        {"Manca", false, ENOENT, "inst/Manca"},
    };
    const HeldFolder inst = HeldFolder::open(path("inst"));
    ASSERT_TRUE(inst.isValid());
    for (const Case &c : cases) {
        const HeldFolder below = inst.below(QLatin1String(c.relative));
        EXPECT_EQ(below.isValid(), c.reached) << c.relative;
        if (c.reached) {
            EXPECT_EQ(below.path(), path("inst/") + QLatin1String(c.relative)) << c.relative;
            continue;
        }
        EXPECT_EQ(below.errorCode(), c.code) << c.relative;
        EXPECT_EQ(below.failedPath(), path(c.failed)) << c.relative;
    }
}

// Files are named in a held folder by plain names and never through a link:
// a link is seen as a link, is not opened, and creating a name that is taken
// (by a file or a link) fails without writing through it.
TEST_F(HeldFolderTest, FilesAreReachedByPlainNamesWithNoLinkFollowed)
{
    const HeldFolder rq740 = HeldFolder::open(path("inst")).below(QStringLiteral("Rq740"));
    ASSERT_TRUE(rq740.isValid());
    EXPECT_EQ(rq740.entry(QStringLiteral("leggimi.txt")).kind, HeldFolder::Kind::File);
    EXPECT_EQ(rq740.entry(QStringLiteral("leggimi.txt")).size, 6);
    EXPECT_EQ(rq740.entry(QStringLiteral("link.txt")).kind, HeldFolder::Kind::Link);
    EXPECT_EQ(rq740.entry(QStringLiteral("lnk")).kind, HeldFolder::Kind::Link);
    EXPECT_EQ(rq740.entry(QStringLiteral("sub")).kind, HeldFolder::Kind::Folder);
    EXPECT_EQ(rq740.entry(QStringLiteral("manca")).kind, HeldFolder::Kind::Missing);
    for (const char *notPlain : {"", ".", "..", "lnk/leggimi.txt", "../Rq740/leggimi.txt"})
        EXPECT_EQ(rq740.entry(QLatin1String(notPlain)).kind, HeldFolder::Kind::Missing) << notPlain;
    EXPECT_EQ(rq740.linkTarget(QStringLiteral("link.txt")), path("fuori/leggimi.txt"));

    QFile file;
    ASSERT_TRUE(rq740.openFile(file, QStringLiteral("leggimi.txt")));
    EXPECT_EQ(file.readAll(), QByteArray("inside"));
    file.close();
    QFile through;
    EXPECT_FALSE(rq740.openFile(through, QStringLiteral("link.txt")));
    EXPECT_FALSE(rq740.openFile(through, QStringLiteral("sub")));
    // A pipe planted under a name is refused at once, not waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("inst/Rq740/tubo")).constData(), 0600), 0);
    EXPECT_FALSE(rq740.openFile(through, QStringLiteral("tubo")));

    QFile created;
    EXPECT_FALSE(rq740.createFile(created, QStringLiteral("link.txt"), 0600));
    EXPECT_FALSE(rq740.createFile(created, QStringLiteral("leggimi.txt"), 0600));
    ASSERT_TRUE(rq740.createFile(created, QStringLiteral("nuovo.txt"), 0600));
    created.write("new");
    created.close();
    EXPECT_EQ(readFile(path("inst/Rq740/nuovo.txt")), QByteArray("new"));
    EXPECT_EQ(readFile(path("fuori/leggimi.txt")), QByteArray("outside"));

    // A link removed or renamed is the link itself, never its target.
    EXPECT_TRUE(rq740.rename(QStringLiteral("link.txt"), rq740, QStringLiteral("altro.txt")));
    EXPECT_EQ(rq740.entry(QStringLiteral("altro.txt")).kind, HeldFolder::Kind::Link);
    EXPECT_TRUE(rq740.remove(QStringLiteral("altro.txt")));
    EXPECT_FALSE(rq740.remove(QStringLiteral("sub")));
    EXPECT_EQ(readFile(path("fuori/leggimi.txt")), QByteArray("outside"));
}

// A held folder stays the folder it was when its path is renamed and a link
// to another folder is put in its place: what is then read, written, renamed
// and removed through it happens in the folder that was held.
TEST_F(HeldFolderTest, AFolderSwappedForALinkIsStillTheOneHeld)
{
    const HeldFolder rq740 = HeldFolder::open(path("inst")).below(QStringLiteral("Rq740"));
    ASSERT_TRUE(rq740.isValid());
    ASSERT_TRUE(QFile::rename(path("inst/Rq740"), path("inst/Rq740.vero")));
    ASSERT_TRUE(QFile::link(path("fuori"), path("inst/Rq740")));

    EXPECT_EQ(HeldFolder::open(path("inst")).below(QStringLiteral("Rq740")).errorCode(), ELOOP);
    QFile file;
    ASSERT_TRUE(rq740.openFile(file, QStringLiteral("leggimi.txt")));
    EXPECT_EQ(file.readAll(), QByteArray("inside"));
    QFile created;
    ASSERT_TRUE(rq740.createFile(created, QStringLiteral("nuovo.txt"), 0600));
    created.close();
    EXPECT_TRUE(rq740.rename(QStringLiteral("nuovo.txt"), rq740, QStringLiteral("leggimi.txt")));
    EXPECT_TRUE(rq740.remove(QStringLiteral("leggimi.txt")));
    EXPECT_TRUE(rq740.sync());

    EXPECT_EQ(QDir(path("fuori")).entryList(QDir::Files), QStringList{QStringLiteral("leggimi.txt")});
    EXPECT_EQ(readFile(path("fuori/leggimi.txt")), QByteArray("outside"));
    EXPECT_FALSE(QFile::exists(path("inst/Rq740.vero/leggimi.txt")));
    EXPECT_FALSE(QFile::exists(path("inst/Rq740.vero/nuovo.txt")));
}

} // namespace
