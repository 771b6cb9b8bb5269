// The promotion pre-filter: which lines wait, which are set aside and which
// are imported, the waiting lines fed back, the file given left alone.
#include "scambo/import/promofilter.h"

#include "platform/error.h"
#include "tests/support/pipeguard.h"
#include "tests/support/plantedlink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace ulvo;
using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

// Splits small import files against a fixed day and compares, byte for byte, the files the filter
// leaves behind. Each test writes its input with Write, runs SplitPromoFile, and reads the results
// through the paths in the returned PromoSplit or through Split. Waiting lines take two steps: the
// split puts them in pendingFuture, then CommitPromoSplit moves them under the FUTURO name or
// DiscardPromoSplit drops them. A test about a following day must therefore commit the first split
// before making the second. The input lies beside the import folder, not in it, so a listing of
// that folder shows only what the filter put there.
class PromoFilterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder())); }

    QString folder() const { return m_dir.filePath(QStringLiteral("Import")); }
    QString path(const QString &name) const { return QDir(folder()).filePath(name); }

    // Positions count from 1: the start date fills 3 to 10 and the end date 11 to 18, so the
    // record is 18 characters long. The header argument becomes noRow, the number of leading rows
    // that are not products.
    static ImportConfig Config(int header = 0, const QString &type = QStringLiteral("KL"))
    {
        ImportConfig c;
        c.name = QStringLiteral("FORN1");
        c.type = type;
        c.noRow = header;
        ImportField start, end;
        start.name = QStringLiteral("StartTimePeriod");
        start.start = 3;
        start.len = 8;
        end.name = QStringLiteral("EndTimePeriod");
        end.start = 11;
        end.len = 8;
        c.fields = {start, end};
        return c;
    }

    // Every call writes the same name and truncates it, so a second call stands for the supplier's
    // next file. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value. The file is closed when f goes out of scope, before the caller uses
    // the path.
    QString Write(const QByteArray &content)
    {
        const QString file = m_dir.filePath(QStringLiteral("prodotti.txt"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return file;
    }
    // A file that cannot be opened gives a marker instead of empty bytes, so a comparison with ""
    // also proves that the file exists.
    static QByteArray Read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray Split(const char *kind) const
    {
        return Read(path(SplitFileName(QStringLiteral("KL"), QStringLiteral("FORN1"), QLatin1String(kind))));
    }

    QTemporaryDir m_dir;
    // The dates in the test lines are chosen around this day, so the results do not depend on the
    // clock.
    const QDate today{2026, 3, 5};
};

// Start and end as ggmmaaaa at 3 and 11.
TEST_F(PromoFilterTest, LinesGoToTheFileTheirDatesSay)
{
    // The start is judged before the end: E ended in 2020 but starts tomorrow, so it waits and is
    // not set aside as expired. The end day itself still counts as valid, which keeps C, while B
    // ended one day earlier and goes to SCADUTI.
    const QByteArray content = "H1\r\n"
                               "A 0603202631122026\r\n"  // starts tomorrow, whatever its end
                               "B 0503202604032026\r\n"  // starts today, ended yesterday
                               "C 2602202605032026\r\n"  // started last week, ends today
                               "D                 \r\n"  // no dates
                               "E 0603202601012020\r\n";
    const QString file = Write(content);
    const PromoSplit split = SplitPromoFile(file, Config(1), folder(), today);
    EXPECT_EQ(Read(split.importFile), "H1\r\nC 2602202605032026\r\nD                 \r\n");
    EXPECT_EQ(Split("SCADUTI"), "B 0503202604032026\r\n");
    EXPECT_EQ(Read(split.pendingFuture), "A 0603202631122026\r\nE 0603202601012020\r\n");
    // C and D are counted; the header row copied into the import file is not.
    EXPECT_EQ(split.lines, 2);
    EXPECT_EQ(Read(file), content) << "the file given is never changed";
    EXPECT_FALSE(QFile::exists(split.futureFile)) << "the waiting lines change only after the import";
    CommitPromoSplit(split);
    EXPECT_EQ(Split("FUTURO"), "A 0603202631122026\r\nE 0603202601012020\r\n");
}

// The record ends at 18: a line going on past it with more than blanks is
// refused, in no split file, named by its line in the file it was read from.
TEST_F(PromoFilterTest, ALineLongerThanTheRecordIsRefusedAndGoesToNoFile)
{
    // By its dates A would wait and C would be imported, so their absence from the split files
    // comes from the excess length alone. B has only blanks after place 18; it is accepted and the
    // blanks are dropped.
    const QString file = Write("H1 and a header longer than the record\r\n"
                               "A 0603202631122026 tail\r\n"
                               "B 0103202631122026      \r\n"
                               "C 0103202631122026X\r\n");
    const PromoSplit split = SplitPromoFile(file, Config(1), folder(), today);
    // The header is read as far as the record too: the import skips it.
    EXPECT_EQ(Read(split.importFile), "H1 and a header lo\r\nB 0103202631122026\r\n");
    EXPECT_EQ(Read(split.pendingFuture), "");
    EXPECT_EQ(Split("SCADUTI"), "");
    EXPECT_EQ(split.lines, 1);
    ASSERT_EQ(split.refused.size(), 2);
    EXPECT_EQ(split.refused[0].file, file);
    EXPECT_EQ(split.refused[0].physical, 2);
    EXPECT_EQ(split.refused[0].text, QStringLiteral("A 0603202631122026"));
    EXPECT_EQ(split.refused[0].why, QStringLiteral("la riga supera i 18 caratteri del tracciato della configurazione"));
    EXPECT_EQ(split.refused[1].physical, 4);
}

TEST_F(PromoFilterTest, TheNextDayTheWaitingLineIsImportedAfterTheNewOnes)
{
    const QString file = Write("A 0603202631122026\r\n");
    CommitPromoSplit(SplitPromoFile(file, Config(), folder(), today));
    Write("N 0103202631122026\r\n");
    // On 6 March the start date of A is no longer in the future. The waiting line comes from
    // FUTURO, since the input now holds only N, and it is placed after the new one.
    const PromoSplit next = SplitPromoFile(file, Config(), folder(), today.addDays(1));
    EXPECT_EQ(Read(next.importFile), "N 0103202631122026\r\nA 0603202631122026\r\n");
    CommitPromoSplit(next);
    // Committing a split with nothing left to wait leaves an empty FUTURO file, not a missing one;
    // otherwise A would be imported again at the next run.
    EXPECT_EQ(Split("FUTURO"), "");
}

TEST_F(PromoFilterTest, AnImportThatWroteNothingKeepsTheWaitingLines)
{
    const QString file = Write("A 0603202631122026\r\n");
    CommitPromoSplit(SplitPromoFile(file, Config(), folder(), today));
    const PromoSplit later = SplitPromoFile(file, Config(), folder(), today.addDays(2));
    // A is due by 7 March, so a commit here would take it out of FUTURO. Discarding removes only
    // the pending file, and the line is still there for the next attempt.
    DiscardPromoSplit(later);
    EXPECT_EQ(Split("FUTURO"), "A 0603202631122026\r\n");
    EXPECT_FALSE(QFile::exists(later.pendingFuture));
}

TEST_F(PromoFilterTest, StarImportsOnlyTheWaitingLinesWhoseDayCame)
{
    const QString file = Write("A 0603202631122026\r\nB 0903202631122026\r\n");
    CommitPromoSplit(SplitPromoFile(file, Config(), folder(), today));
    // The path "*" means that there is no new file, only the waiting lines. One filler row stands
    // in for the header, because the import skips noRow rows and would otherwise skip A. B starts
    // on 9 March and goes on waiting.
    const PromoSplit star = SplitPromoFile(QStringLiteral("*"), Config(1), folder(), today.addDays(1));
    EXPECT_EQ(Read(star.importFile), "---- Empty row ----\r\nA 0603202631122026\r\n");
    EXPECT_EQ(star.lines, 1);
    CommitPromoSplit(star);
    EXPECT_EQ(Split("FUTURO"), "B 0903202631122026\r\n");
}

TEST_F(PromoFilterTest, StarWithHeaderRowsAndNothingWaiting)
{
    // The import file is made even with no product to import, with one filler for each header row,
    // and lines stays 0.
    const PromoSplit split = SplitPromoFile(QStringLiteral("*"), Config(2), folder(), today);
    EXPECT_EQ(Read(split.importFile), "---- Empty row ----\r\n---- Empty row ----\r\n");
    EXPECT_EQ(split.lines, 0);
}

TEST_F(PromoFilterTest, StarTypeIsWrittenStar)
{
    // The asterisk is replaced only in the file name; the configuration keeps "*" as its type.
    EXPECT_EQ(SplitFileName(QStringLiteral("*"), QStringLiteral("A"), QStringLiteral("FUTURO")),
              QStringLiteral("PLU_STAR_A_FUTURO.dat"));
    const PromoSplit split = SplitPromoFile(QStringLiteral("*"), Config(0, QStringLiteral("*")), folder(), today);
    EXPECT_EQ(QFileInfo(split.importFile).fileName(), QStringLiteral("PLU_STAR_FORN1_IMPORTATI.dat"));
}

TEST_F(PromoFilterTest, YearFirstDatesReadWithOrWithoutSeparators)
{
    // With formatData 1 the year comes first. Ten places from 3 reach 12 and overlap the end field
    // at 11, which does no harm here because a start after today already decides. The two blanks
    // after 20260306 lie within the record, so they are kept.
    ImportConfig c = Config();
    c.formatData = 1;
    c.fields[0].len = 10;
    const QString file = Write("A 2026-03-06\r\nB 20260306  \r\n");
    const PromoSplit split = SplitPromoFile(file, c, folder(), today);
    EXPECT_EQ(Read(split.pendingFuture), "A 2026-03-06\r\nB 20260306  \r\n");
}

TEST_F(PromoFilterTest, NamesThatLeaveTheFolderAndUnreadableFilesAreRefused)
{
    const QString file = Write("x\r\n");
    // The configuration name becomes part of the split file names, so separators of either kind,
    // ".." and a control character are refused.
    for (const char *name : {"../x", "a/b", "a\\b", "..", "a\tb"}) {
        ImportConfig c = Config();
        c.name = QString::fromLatin1(name);
        EXPECT_THROW(SplitPromoFile(file, c, folder(), today), Error) << name;
    }
    EXPECT_THROW(SplitPromoFile(m_dir.filePath(QStringLiteral("manca.txt")), Config(), folder(), today), Error);
    // A missing import folder is an error; the split does not create it.
    EXPECT_THROW(SplitPromoFile(file, Config(), m_dir.filePath(QStringLiteral("nessuna")), today), Error);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList()) << "nothing written";
}

// Links planted under the split files, to files outside: the outside files
// keep their bytes, and each name holds its own lines as a file of its own.
TEST_F(PromoFilterTest, SplitFilesReplaceLinksPlantedUnderTheirNames)
{
    struct Case
    {
        const char *kind;
        QByteArray lines;
    };
    const Case cases[] = {
        {"IMPORTATI", "C 2602202605032026\r\n"},
        {"SCADUTI", "B 0503202604032026\r\n"},
        {"FUTURO.dat.new", "A 0603202631122026\r\n"},
    };
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("fuori"))));
    // The pending file has no kind of its own: its name is the full FUTURO name, .dat included,
    // with .new added. It is therefore built apart from the other two.
    const auto name = [&](const Case &c) {
        const QString kind = QLatin1String(c.kind);
        return kind.endsWith(QLatin1String(".new")) ? path(SplitFileName(QStringLiteral("KL"), QStringLiteral("FORN1"),
                                                                        QStringLiteral("FUTURO")) + QStringLiteral(".new"))
                                                    : path(SplitFileName(QStringLiteral("KL"), QStringLiteral("FORN1"), kind));
    };
    std::vector<std::unique_ptr<::test::PlantedLink>> links;
    for (const Case &c : cases)
        links.push_back(std::make_unique<::test::PlantedLink>(
            name(c), m_dir.filePath(QStringLiteral("fuori/") + QLatin1String(c.kind))));
    const QString file = Write("A 0603202631122026\r\nB 0503202604032026\r\nC 2602202605032026\r\n");
    const PromoSplit split = SplitPromoFile(file, Config(), folder(), today);
    // Ties the third planted name to the path the split really uses; if the two differed, that
    // link would lie where nothing is written.
    EXPECT_EQ(split.pendingFuture, name(cases[2]));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].kind);
        // Both checks are needed: the right lines would also be read back through a link that had
        // been written through.
        links[i]->expectReplaced();
        EXPECT_EQ(Read(name(cases[i])), cases[i].lines);
    }
}

// The waiting lines are read as every file of the import folder is
// written, never through a link: a link planted under their name (to a
// private file elsewhere) or a pipe refuses the split at once, naming the
// file; nothing is written and the file elsewhere stays private.
TEST_F(PromoFilterTest, WaitingLinesAreNeverReadThroughALinkOrFromAPipe)
{
    const QString waiting = path(SplitFileName(QStringLiteral("KL"), QStringLiteral("FORN1"), QStringLiteral("FUTURO")));
    const QString secret = m_dir.filePath(QStringLiteral("segreto.txt"));
    QFile outside(secret);
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("Z 0603202631122026 riga privata\r\n");
    outside.close();
    ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
    // One line would wait and one would be imported, so a split that wrote anything before reading
    // the waiting lines would leave a file in the folder.
    const QString file = Write("A 0603202631122026\r\nC 2602202605032026\r\n");
    ASSERT_TRUE(QFile::link(secret, waiting));
    try {
        SplitPromoFile(file, Config(), folder(), today);
        ADD_FAILURE() << "read through the link";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(waiting)) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("collegamento simbolico"))) << e.what();
    }
    // The planted link is the only entry, so neither an import file nor an expired or pending one
    // was begun.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QFileInfo(waiting).fileName()});
    EXPECT_EQ(QFileInfo(waiting).symLinkTarget(), secret);
    EXPECT_EQ(Read(secret), "Z 0603202631122026 riga privata\r\n");

    // Removing the name deletes the link, not the file it points to, and frees the name for the
    // pipe.
    QFile::remove(waiting);
    const ::test::PlantedPipe pipe(waiting);
    // Stays empty if the split returns without throwing, and then the check for the file name
    // fails. Opening a pipe that has no writer would normally block, so the split must also be
    // shown to end.
    QString refusal;
    EXPECT_TRUE(pipe.endsWithoutWaiting([&] {
        try {
            SplitPromoFile(file, Config(), folder(), today);
        } catch (const Error &e) {
            refusal = e.message();
        }
    }));
    EXPECT_TRUE(refusal.contains(waiting)) << refusal.toStdString();
    // Without QDir::System the listing leaves the pipe out, so an empty list means that nothing
    // was written beside it.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
