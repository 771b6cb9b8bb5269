// One send or reading at a time on a driver folder: a second one, in this
// program or in another, is refused before it writes a byte, and the first
// one's files and verdict are untouched.
#include "driverfolder.h"

#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740network.h"
#include "rq740ol/rq740totaldept_78.h"
#include "rq740ol/streamrecord.h"
#include "tests/support/plantedlink.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QSysInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <functional>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace rq740ol {
namespace {

using namespace std::chrono_literals;
using test::DriverFolder;
using test::Verdict;
using test::VerdictOf;

// One discount line on the KL scales: |49|,|900| then |id|,|500|.
class Discount : public StreamRecord
{
public:
    Discount()
        : StreamRecord(QStringLiteral("49"))
    {
    }
    void Open(int fMode)
    {
        AddJob(QStringLiteral("Command.049"), fMode);
        StartFile(900);
    }
    void Add(int id) { WriteRecord({QString::number(id), QStringLiteral("500")}); }
    void Send(int iAct) { SendStream(iAct); }
    void SendOne(int id, int fMode)
    {
        Open(fMode);
        Add(id);
        Send(1);
    }
};

const QString kJobList = QStringLiteral("Filedef.ctl");
const QString kCommandFile = QStringLiteral("Com-File/Command.049");
const QString kLock = QStringLiteral("Rq740ol.lock");

class DriverClaims : public ::testing::Test
{
protected:
    // The stand-in driver, slowed down: it says it runs and waits for "go".
    void UseSlowDriver() const
    {
        folder.replaceDriver("#!/bin/sh\ntouch running\n"
                             "while [ ! -e go ]; do sleep 0.02; done\n"
                             "exec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    }

    bool WaitFor(const QString &name) const
    {
        QDeadlineTimer deadline(30s);
        while (!folder.exists(name) && !deadline.hasExpired())
            QThread::msleep(20);
        return folder.exists(name);
    }

    // A send of this program while another program's run holds the driver:
    // refused, naming the holder. Returns the refusal's text.
    static QString ExpectSendRefused()
    {
        try {
            Discount().SendOne(222, 1);
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Il driver è in uso da un altro programma (")))
                << e.message().toStdString();
            return e.message();
        }
        ADD_FAILURE() << "the second send was accepted";
        return {};
    }

    // Lets the other program's slowed driver go on; its run ends well.
    void LetFinish(QProcess &other) const
    {
        folder.write(QStringLiteral("go"), "");
        ASSERT_TRUE(other.waitForFinished(-1));
        EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardOutput().toStdString();
    }

    // The files of a run of discount 111, as a second send must find them.
    QByteArray Files() const
    {
        return folder.read(kJobList) + "\n--\n" + folder.read(kCommandFile) + "\n--\n"
            + folder.read(QStringLiteral("Network.ctl"));
    }

    DriverFolder folder;
};

struct SecondSend
{
    const char *name;
    std::function<void()> start;
};

const SecondSend kSecondSends[] = {
    {"newList", [] { Discount().SendOne(222, 1); }},
    {"joinedList", [] { Discount().SendOne(222, 0); }},
    {"batch", [] { Rq740Environment().NewCommand(); }},
    {"enquiry", [] { Rq740TotalDept_78().NewEnquiry(); }},
    {"networkFile", [] { Rq740NetWork().Commit(); }},
};

TEST_F(DriverClaims, ASecondSendDuringARunIsRefusedBeforeItWrites)
{
    UseSlowDriver();
    Discount first;
    first.Open(1);
    first.Add(111);
    const QByteArray files = "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n\n--\n|49|,|900|\r\n|111|,|500|\r\n"
                             "\n--\n<missing>";

    QStringList refusals;
    QList<QByteArray> filesAfter;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!folder.exists(QStringLiteral("running")))
            return;
        poll.stop();
        for (const SecondSend &send : kSecondSends) {
            try {
                send.start();
                refusals.append(QString::fromLatin1(send.name) + QStringLiteral(": accepted"));
            } catch (const Error &e) {
                refusals.append(QString::fromLatin1(send.name) + QStringLiteral(": ") + e.message());
            }
            filesAfter.append(Files());
        }
        Rq740Environment run;
        run.ExecCommand();
        refusals.append(QStringLiteral("run: ") + run.MessageLog().trimmed());
        folder.write(QStringLiteral("go"), "");
    });
    poll.start(10);
    first.Send(1);

    const QString wait = QStringLiteral("Il driver è già in esecuzione: attendere la fine della trasmissione in corso");
    EXPECT_EQ(refusals, (QStringList{QStringLiteral("newList: ") + wait, QStringLiteral("joinedList: ") + wait,
                                     QStringLiteral("batch: ") + wait, QStringLiteral("enquiry: ") + wait,
                                     QStringLiteral("networkFile: ") + wait, QStringLiteral("run: ") + wait}));
    EXPECT_EQ(filesAfter, QList<QByteArray>(5, files));
    EXPECT_FALSE(first.IsError()) << first.MessageLog().toStdString();
    EXPECT_EQ(folder.dump(), QStringList{QStringLiteral("KL 900 49 |111|,|500|")});
    EXPECT_FALSE(folder.exists(kLock));
}

TEST_F(DriverClaims, ASendOfAnotherProgramDuringItsRunIsRefusedBeforeItWrites)
{
    UseSlowDriver();
    QProcess other;
    other.start(QStringLiteral(ULVO_DISCOUNT_SEND), {folder.root(), QStringLiteral("111")});
    ASSERT_TRUE(WaitFor(QStringLiteral("running")));
    const QByteArray files = Files();
    EXPECT_TRUE(folder.exists(kLock));

    ExpectSendRefused();
    EXPECT_THROW(Rq740Environment().NewCommand(), Error);
    EXPECT_EQ(Files(), files);

    LetFinish(other);
    EXPECT_EQ(folder.dump(), QStringList{QStringLiteral("KL 900 49 |111|,|500|")});

    // Once the other program is done the driver is free again.
    Discount next;
    next.SendOne(333, 1);
    EXPECT_FALSE(next.IsError()) << next.MessageLog().toStdString();
}

// A link planted under the lock's name, symbolic or hard, to a file outside:
// the lock file of another program's run is a file of its own in its place,
// which still keeps a second send off, and the outside file keeps its bytes
// throughout.
TEST_F(DriverClaims, ALinkUnderTheLockNameIsReplacedAndTheLockStillHolds)
{
    using Kind = ::test::PlantedLink::Kind;
    QDir().mkpath(folder.path(QStringLiteral("fuori")));
    UseSlowDriver();
    for (const Kind kind : {Kind::Symbolic, Kind::Hard}) {
        SCOPED_TRACE(kind == Kind::Symbolic ? "symbolic link" : "hard link");
        for (const QString &mark : {QStringLiteral("running"), QStringLiteral("go")})
            QFile::remove(folder.path(mark));
        const ::test::PlantedLink link(folder.path(kLock), folder.path(QStringLiteral("fuori/privato.txt")), kind);
        QProcess other;
        other.start(QStringLiteral(ULVO_DISCOUNT_SEND), {folder.root(), QStringLiteral("111")});
        ASSERT_TRUE(WaitFor(QStringLiteral("running")));
        link.expectReplaced();
        EXPECT_TRUE(folder.read(kLock).startsWith(QByteArray::number(other.processId()) + '\n'));
        ExpectSendRefused();
        LetFinish(other);
        link.expectReplaced(::test::PlantedLink::After::FileOrNothing);
    }
}

// Under umask 000 the lock file of a run is no wider than 0644, also where a
// wider one was left by a killed program: its holder's lines are the owner's
// to write.
TEST_F(DriverClaims, UnderAnyUmaskTheLockFileIsNoWiderThanOwnerWrites)
{
    UseSlowDriver();
    for (const bool leftOver : {false, true}) {
        SCOPED_TRACE(leftOver ? "a wider lock file left over" : "no lock file before");
        for (const QString &mark : {QStringLiteral("running"), QStringLiteral("go")})
            QFile::remove(folder.path(mark));
        if (leftOver) {
            folder.write(kLock, "");
            ASSERT_TRUE(QFile::setPermissions(folder.path(kLock), QFileDevice::Permissions(0x6666)));
        }
        const mode_t previous = ::umask(0);
        QProcess other;
        other.start(QStringLiteral(ULVO_DISCOUNT_SEND), {folder.root(), QStringLiteral("111")});
        const bool started = other.waitForStarted();
        ::umask(previous);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WaitFor(QStringLiteral("running")));
        EXPECT_EQ(::test::permissions(folder.path(kLock)), mode_t(0644));
        LetFinish(other);
    }
}

TEST_F(DriverClaims, ALockLeftByAProgramThatNoLongerRunsIsTakenOver)
{
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    folder.write(kLock, QByteArray::number(pid) + "\nulvo95\n" + QSysInfo::machineHostName().toUtf8() + "\n");

    Discount send;
    send.SendOne(111, 1);
    EXPECT_FALSE(send.IsError()) << send.MessageLog().toStdString();
    EXPECT_FALSE(folder.exists(kLock));
}

// A program killed while its driver runs: the driver, in a process group of
// its own, runs on and keeps every other send off until it ends.
TEST_F(DriverClaims, ADriverLeftRunningByAKilledProgramKeepsOthersOffUntilItEnds)
{
    UseSlowDriver();
    QProcess killed;
    killed.start(QStringLiteral(ULVO_DISCOUNT_SEND), {folder.root(), QStringLiteral("111")});
    ASSERT_TRUE(WaitFor(QStringLiteral("running")));
    ::kill(pid_t(killed.processId()), SIGKILL);
    killed.waitForFinished();
    Rq740Environment::SetDriverTimeout(std::chrono::seconds(2));

    const QString refusal = ExpectSendRefused();
    EXPECT_TRUE(refusal.contains(QStringLiteral("ancora in esecuzione"))) << refusal.toStdString();

    folder.write(QStringLiteral("go"), "");
    QDeadlineTimer deadline(20s);
    std::optional<Verdict> next;
    while (!next && !deadline.hasExpired()) {
        try {
            Discount send;
            send.SendOne(333, 1);
            next = VerdictOf(send);
        } catch (const Error &) {
            QThread::msleep(20);
        }
    }
    ASSERT_TRUE(next) << "free once the driver ended";
    EXPECT_FALSE(next->isError) << next->message.toStdString();
    EXPECT_FALSE(folder.exists(kLock));
}

// The lists of a batch share its claim; a list of its own waits for the batch.
TEST_F(DriverClaims, ABatchIsJoinedButNotReplacedUntilItRan)
{
    Rq740Environment batch;
    batch.NewCommand();
    Discount joined;
    joined.Open(0);
    joined.Add(111);
    joined.Send(0);
    const QByteArray files = Files();
    EXPECT_THROW(Discount().SendOne(222, 1), Error);
    EXPECT_EQ(Files(), files);

    batch.ExecCommand();
    EXPECT_FALSE(batch.IsError()) << batch.MessageLog().toStdString();
    Discount alone;
    alone.SendOne(333, 1);
    EXPECT_FALSE(alone.IsError()) << alone.MessageLog().toStdString();
}

// What another program's send makes of the driver folder: its exit code and verdict.
std::pair<int, QString> SendFromAnotherProgram(const DriverFolder &folder, int id)
{
    QProcess other;
    other.start(QStringLiteral(ULVO_DISCOUNT_SEND), {folder.root(), QString::number(id)});
    if (!other.waitForFinished(60000))
        return {-1, QStringLiteral("no end")};
    return {other.exitCode(), QString::fromUtf8(other.readAllStandardOutput()).trimmed()};
}

// A reading keeps other programs off the driver until its result file is
// read to the end; this program goes on at its own pace.
TEST(DriverClaimsOfReaders, AnEnquiryHoldsTheDriverUntilItsResultsAreRead)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.078"), "|901|,|1|,|0|,|0|,|0|\r\n|902|,|2|,|0|,|0|,|0|\r\n");
    Rq740TotalDept_78 reader;
    reader.NewEnquiry();
    reader.AddDepartment(1, 1);
    reader.ReceiveTotal();
    ASSERT_FALSE(reader.IsError()) << reader.MessageLog().toStdString();
    ASSERT_FALSE(reader.EOFTotal());
    EXPECT_TRUE(folder.exists(kLock));
    const auto [refused, why] = SendFromAnotherProgram(folder, 111);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(why.startsWith(QStringLiteral("Il driver è in uso da un altro programma ("))) << why.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Rec-File/Total.078")), "|901|,|1|,|0|,|0|,|0|\r\n|902|,|2|,|0|,|0|,|0|\r\n");
    EXPECT_NO_THROW(Rq740Environment().NewCommand());

    for (int guard = 0; guard < 10 && !reader.EOFTotal(); ++guard)
        reader.MoveNextTotal();
    ASSERT_TRUE(reader.EOFTotal());
    EXPECT_FALSE(folder.exists(kLock));
    EXPECT_EQ(SendFromAnotherProgram(folder, 111).first, 0);
}

} // namespace
} // namespace rq740ol
