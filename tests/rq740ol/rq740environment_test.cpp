// The driver environment and driver runs, against the stand-in driver in a
// driver folder of the test's own.
#include "driverfolder.h"

#include "platform/settingsstore.h"
#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"
#include "rq740ol/propertyrecord.h"
#include "rq740ol/rq740olconstant.h"

#include <gtest/gtest.h>

#include <string_view>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

namespace rq740ol {
namespace {

using namespace std::chrono_literals;
using test::DriverFolder;

// A stream of discount lines, as the batch writers are built.
class DiscountStream : public StreamRecord
{
public:
    // The code given to the base becomes the first field of the file header, as in "|49|,|898|".
    DiscountStream()
        : StreamRecord(QStringLiteral("49"))
    {
    }
    void Open(const QString &fileName, ScaleFamily family, int iRep, int fMode)
    {
        AddJob(fileName, fMode);
        // A department of 0 is turned into the code of the family: the first test below gets 900
        // for KL and 898 for VELDRA. The job is added before the file is started, in the same
        // order as in the class below.
        StartFile(DepartmentCode::ForStreamOpen(iRep, family));
    }
    void Add(int id, int value) { WriteRecord({QString::number(id), QString::number(value)}); }
    // With 0 the stream stays queued for the environment's ExecCommand; with 1 it runs the driver
    // itself and holds the verdict.
    void Send(int iAct) { SendStream(iAct); }
};

// The same record built field by field.
class DiscountProperty : public PropertyRecord
{
public:
    // The two texts are the values a new record starts with. A field that is not set keeps them,
    // so a record with just an id of 7 is written as "|007|,|0|".
    DiscountProperty()
        : PropertyRecord(QStringLiteral("49"), {QStringLiteral("1"), QStringLiteral("0")})
    {
    }
    void Open(int fMode)
    {
        AddJob(QStringLiteral("Command.049"), fMode);
        StartFile(900);
    }
    void New() { NewRecord(); }
    // Fields are numbered from 1. The mask pads with zeros, so 7 becomes "007", while Value writes
    // its number as it is.
    void Id(int id) { SetMasked(1, id, u"000"); }
    void Value(int value) { SetField(2, QString::number(value)); }
    void Update() { UpdateRecord(); }
    void Send(int iAct) { SendStream(iAct); }
};

class DriverRuns : public ::testing::Test
{
protected:
    // The pause is a static setting that outlives the fixture, so the destructor has to put 200 ms
    // back for tests that do not use this class.
    DriverRuns() { Rq740olConstant::SetBracketPause(0ms); }
    ~DriverRuns() override { Rq740olConstant::SetBracketPause(200ms); }

    // A clean run over an empty job list.
    Rq740Environment RunEmptyBatch()
    {
        // The driver is started even though no job is listed. The environment is returned because
        // it carries the verdict, which is the failure when a test has planted a fault.
        Rq740Environment env;
        env.NewCommand();
        env.ExecCommand();
        return env;
    }

    DriverFolder folder;
};

TEST_F(DriverRuns, TwoStreamsInABatchRunTheDriverOnce)
{
    // Taken before the run and compared at the end: a run must leave the working directory of this
    // process as it was.
    const QString currentDir = QDir::currentPath();
    Rq740Environment env;
    env.NewCommand();
    DiscountStream kl;
    // Mode 0 appends to the job list that NewCommand emptied, so the second stream's entry follows
    // the first one.
    kl.Open(QStringLiteral("Command.049"), ScaleFamily::KL, 0, 0);
    kl.Add(1, 500);
    kl.Send(0);
    DiscountStream veldra;
    veldra.Open(QStringLiteral("CommandVEL.049"), ScaleFamily::VELDRA, 0, 0);
    veldra.Add(2, 750);
    veldra.Send(0);

    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")),
              "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n"
              "Com-File\\CommandVEL.049\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/CommandVEL.049")), "|49|,|898|\r\n|2|,|750|\r\n");
    // Neither Send(0) has started a program; a single Vx_Relay appears after ExecCommand.
    EXPECT_TRUE(folder.companions().isEmpty());

    env.ExecCommand();
    EXPECT_FALSE(env.IsError()) << env.MessageLog().toStdString();
    EXPECT_EQ(folder.companions(), QStringList{QStringLiteral("Vx_Relay")});
    EXPECT_FALSE(kl.IsError());
    EXPECT_TRUE(kl.DateLog().isEmpty());  // the batch's verdict is the environment's
    EXPECT_EQ(folder.dump(), (QStringList{QStringLiteral("KL 900 49 |1|,|500|"),
                                          QStringLiteral("VELDRA 898 49 |2|,|750|")}));
    EXPECT_EQ(QDir::currentPath(), currentDir);
}

TEST_F(DriverRuns, AStreamOpenedWithAModeStartsANewJobListAndRunsWithActionOne)
{
    // A job left over from before. It must be gone after the stream is opened, or the run would
    // send it too.
    folder.write(QStringLiteral("Filedef.ctl"), "Com-File\\Command.001\r\nCSV LEADING CMDinHEADER 1\r\n");
    DiscountProperty discounts;
    discounts.Open(1);
    discounts.New();
    discounts.Id(7);
    discounts.Update();
    discounts.New();
    // The id is not set in this record. It is written as 1, the starting value, and not as the 007
    // of the record before, so New must reset the fields.
    discounts.Value(25);
    discounts.Update();
    discounts.Send(1);

    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.049")), "|49|,|900|\r\n|007|,|0|\r\n|1|,|25|\r\n");
    EXPECT_FALSE(discounts.IsError()) << discounts.MessageLog().toStdString();
    // The stream ran the driver itself, so the date is its own, unlike that of a stream in a
    // batch.
    EXPECT_FALSE(discounts.DateLog().isEmpty());
}

// The status in the folder is known as a run's own by the mark the run left
// beside it: each run leaves its caller's mark or a new one, so a later run
// (another program's included) never passes for an earlier one.
TEST_F(DriverRuns, EachRunLeavesItsOwnMarkBesideItsStatus)
{
    EXPECT_EQ(Rq740olConstant::LastRunMark(folder.root()), QString()) << "no run yet";
    RunEmptyBatch();
    const QString first = Rq740olConstant::LastRunMark(folder.root());
    RunEmptyBatch();
    const QString second = Rq740olConstant::LastRunMark(folder.root());
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    {
        // The mark holds while this object lives. The block ends before the last run, which must
        // therefore get a new mark.
        const Rq740olConstant::RunMark mark(QStringLiteral("azzeramento 2026-03-05 20:00:00 1"));
        RunEmptyBatch();
        EXPECT_EQ(Rq740olConstant::LastRunMark(folder.root()), QStringLiteral("azzeramento 2026-03-05 20:00:00 1"));
        // The mark is kept apart from the status file, whose text must still begin with the
        // driver's verdict.
        EXPECT_EQ(folder.read(QStringLiteral("Status.Log")).left(4), "OK,0");
    }
    RunEmptyBatch();
    EXPECT_NE(Rq740olConstant::LastRunMark(folder.root()), QStringLiteral("azzeramento 2026-03-05 20:00:00 1"))
        << "a mark holds for the runs of its caller only";
}

TEST_F(DriverRuns, NewCommandEmptiesTheJobListAndClearsTheTriple)
{
    // The failed run gives NewCommand something to clear; without it the checks on the error, date
    // and messages would pass on a fresh object.
    folder.write(QStringLiteral("simulator.fault"), "fail");
    Rq740Environment env = RunEmptyBatch();
    ASSERT_TRUE(env.IsError());
    folder.write(QStringLiteral("Filedef.ctl"), "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n");

    env.NewCommand();
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), "");
    EXPECT_FALSE(env.IsError());
    EXPECT_TRUE(env.DateLog().isEmpty());
    EXPECT_TRUE(env.MessageLog().isEmpty());
}

TEST_F(DriverRuns, TheStatusIsReadAtTheEndOfTheRun)
{
    // DateLog has whole seconds, so a run within the current second may read as slightly earlier
    // than now. The second taken off allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Rq740Environment env = RunEmptyBatch();
    EXPECT_FALSE(env.IsError());
    EXPECT_TRUE(env.MessageLog().isEmpty());
    // Qt reads a two-digit year as 19yy, so 26 becomes 1926 and the hundred years bring it to
    // 2026.
    const QDateTime read = QDateTime::fromString(env.DateLog(), QStringLiteral("dd/MM/yy HH:mm:ss")).addYears(100);
    EXPECT_GE(read, before) << env.DateLog().toStdString();
}

struct FaultCase
{
    const char *fault;
    const char *message;  // what MessageLog holds
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.fault;
}

// DriverRuns is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DriverFaults : public DriverRuns, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(DriverFaults, TheRunFailsAndTheNextCleanRunSucceeds)
{
    // Only the hanging driver needs a short limit; a slow start on a busy
    // machine must not turn the other faults, or the clean run, into a time-out.
    const bool hangs = std::string_view(GetParam().fault) == "hang";
    if (hangs)
        Rq740Environment::SetDriverTimeout(1500ms);
    folder.write(QStringLiteral("simulator.fault"), GetParam().fault);
    const Rq740Environment failed = RunEmptyBatch();
    // The limit is static and must be raised again before the clean run further down, which would
    // otherwise have to finish within 1500 ms.
    if (hangs)
        Rq740Environment::SetDriverTimeout(60s);
    EXPECT_TRUE(failed.IsError());
    EXPECT_TRUE(failed.MessageLog().contains(QString::fromUtf8(GetParam().message)))
        << failed.MessageLog().toStdString();
    EXPECT_TRUE(failed.MessageLog().endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(failed.DateLog().isEmpty());

    // The fault file is not removed here, so a planted fault holds for one run. The clean run also
    // shows that a driver that crashed or was stopped leaves nothing behind that blocks the next
    // one.
    const Rq740Environment clean = RunEmptyBatch();
    EXPECT_FALSE(clean.IsError()) << clean.MessageLog().toStdString();
}

// A crash gives the same message as a missing status, because the absent file decides the verdict.
INSTANTIATE_TEST_SUITE_P(
    Faults, DriverFaults,
    ::testing::Values(FaultCase{"fail", "Guasto simulato"},
                      FaultCase{"no-status", "Il driver non ha scritto il file di stato \"Status.Log\""},
                      FaultCase{"hang", "non ha terminato entro 1500 ms ed è stato interrotto"},
                      FaultCase{"crash", "Il driver non ha scritto il file di stato \"Status.Log\""}),
    [](const auto &param) {
        std::string name = param.param.fault;
        // GoogleTest allows no hyphens in test names, so "no-status" becomes "nostatus".
        std::erase(name, '-');
        return name;
    });

// A driver that ends without a status must not be judged by the previous run's "OK".
TEST_F(DriverRuns, AStatusLeftByAnEarlierRunIsNotTakenForThisRun)
{
    folder.write(QStringLiteral("Status.Log"), "OK,0\r\n");
    folder.write(QStringLiteral("simulator.fault"), "no-status");
    const Rq740Environment env = RunEmptyBatch();
    EXPECT_TRUE(env.IsError());
    // The old file must be gone, not just ignored, or a later reader of the folder could take it
    // for this run's result.
    EXPECT_FALSE(folder.exists(QStringLiteral("Status.Log")));
}

// On a case-sensitive file system both spellings may stand: a stale one
// must not pass for this run's, and two after a run say nothing sure.
struct StatusSpellingCase
{
    const char *name;
    QByteArray driver;  // what the stand-in driver does, as a shell script
    // An empty text stands for a clean run; otherwise it is the start of the expected message.
    const char *message;
};

void PrintTo(const StatusSpellingCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatusSpellings : public ::testing::TestWithParam<StatusSpellingCase>
{
protected:
    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_P(StatusSpellings, OnlyOneStatusWrittenByThisRunCounts)
{
    // Two old statuses, both saying OK. If either survived, the case that writes nothing would
    // pass as a success, and the one that writes a single file would count too many.
    folder.write(QStringLiteral("Status.Log"), "OK,0\r\n");
    folder.write(QStringLiteral("STATUS.LOG"), "OK,0\r\n");
    // The scripts write to bare file names, so these cases also need the driver to be started with
    // the driver folder as its working directory.
    folder.write(QStringLiteral("Vx_Relay"), "#!/bin/sh\n" + GetParam().driver);
    // The kernel starts a script only if it has execute permission, so this must come before
    // ExecCommand.
    QFile::setPermissions(folder.path(QStringLiteral("Vx_Relay")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Rq740Environment env;
    env.NewCommand();
    env.ExecCommand();
    EXPECT_EQ(env.IsError(), GetParam().message[0] != '\0');
    const QString message = QString::fromUtf8(GetParam().message);
    EXPECT_EQ(env.MessageLog().left(message.size()), message) << env.MessageLog().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StatusSpellings,
    ::testing::Values(
        StatusSpellingCase{"noneWritten", "true\n", "Il driver non ha scritto il file di stato \"Status.Log\""},
        StatusSpellingCase{"oneWritten", "printf 'OK,0\\r\\n' > status.log\n", ""},
        StatusSpellingCase{"twoWritten", "printf 'OK,0\\r\\n' > Status.Log\nprintf 'ERR,1\\r\\n' > STATUS.log\n",
                           "Nella cartella del driver ci sono 2 file di stato \"Status.Log\""}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(DriverRuns, TheTimeOutComesFromTheSettings)
{
    // Clearing the value set in code lets the stored setting take effect.
    Rq740Environment::SetDriverTimeout(std::nullopt);
    platform::SettingsStore settings;
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"), QStringLiteral("1"));
    EXPECT_EQ(Rq740Environment::DriverTimeout(), 1000ms);
    folder.write(QStringLiteral("simulator.fault"), "hang");
    const Rq740Environment env = RunEmptyBatch();
    // The setting lives in a store outside this object, so it is removed before the checks. The
    // last one then sees the default of 1800 seconds.
    settings.remove(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"));

    EXPECT_TRUE(env.IsError());
    // A limit of whole seconds is reported in seconds, while the 1500 ms of the hanging case above
    // is reported in milliseconds.
    EXPECT_TRUE(env.MessageLog().contains(QStringLiteral("1 secondi"))) << env.MessageLog().toStdString();
    EXPECT_EQ(Rq740Environment::DriverTimeout(), 1800s);
}

// The wait lets window messages run; one of them must not start a second
// run over the files of the first.
TEST_F(DriverRuns, ASecondRunWhileOneIsActiveFailsAtOnce)
{
    Rq740Environment first;
    first.NewCommand();
    Rq740Environment second;
    bool ran = false;
    // The timer fires once events are processed, which happens inside the wait of
    // first.ExecCommand(). The second run thus starts in the middle of the first, on the same
    // thread.
    QTimer::singleShot(0, [&] {
        second.ExecCommand();
        ran = true;
    });
    first.ExecCommand();

    // Without this the test could pass even though the second run never took place.
    ASSERT_TRUE(ran);
    EXPECT_TRUE(second.IsError());
    EXPECT_TRUE(second.MessageLog().contains(QStringLiteral("già in esecuzione"))) << second.MessageLog().toStdString();
    EXPECT_FALSE(first.IsError()) << first.MessageLog().toStdString();
    // One entry means that the second call failed before it started a driver.
    EXPECT_EQ(folder.companions(), QStringList{QStringLiteral("Vx_Relay")});
}

TEST_F(DriverRuns, ADriverThatCannotStartIsAFailedRun)
{
    QFile::remove(folder.path(QStringLiteral("Vx_Relay")));
    const Rq740Environment env = RunEmptyBatch();
    EXPECT_TRUE(env.IsError());
    EXPECT_TRUE(env.MessageLog().contains(QStringLiteral("Vx_Relay"))) << env.MessageLog().toStdString();
}

// Vx_Open and Vx_Close are started without waiting for them; the test waits
// until both have written their lines, in whichever order they come.
QStringList CompanionsAfterOpenAndClose(const DriverFolder &folder)
{
    // Both names are looked for, not a number of lines, because Vx_Relay may be in the list as
    // well.
    const auto bothSeen = [&folder] {
        const QStringList seen = folder.companions();
        return seen.contains(QStringLiteral("Vx_Open")) && seen.contains(QStringLiteral("Vx_Close"));
    };
    // The log is written by other processes, so it is polled every 50 ms. After 20 seconds the
    // list is returned as it stands and the caller's expectations report what is missing.
    QDeadlineTimer deadline(20s);
    while (!bothSeen() && !deadline.hasExpired())
        QThread::msleep(50);
    return folder.companions();
}

TEST_F(DriverRuns, ReceiptCollectionBracketsTheRunOnlyWhenSwitchedOn)
{
    const Rq740Environment off = RunEmptyBatch();
    EXPECT_FALSE(off.IsError());
    EXPECT_EQ(folder.companions(), QStringList{QStringLiteral("Vx_Relay")});

    // The log of the first run is deleted so that the count of three covers the second run alone.
    QFile::remove(folder.path(QStringLiteral("companions.log")));
    Rq740Environment::TransColl(true);
    const Rq740Environment on = RunEmptyBatch();
    EXPECT_FALSE(on.IsError()) << on.MessageLog().toStdString();
    // Only the driver and Vx_Open (started after the driver ended) have a
    // fixed order.
    const QStringList seen = CompanionsAfterOpenAndClose(folder);
    EXPECT_EQ(seen.size(), 3) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("Vx_Close")));
    EXPECT_LT(seen.indexOf(QStringLiteral("Vx_Relay")), seen.indexOf(QStringLiteral("Vx_Open")));
    // indexOf gives -1 for an absent name, which would satisfy the comparison above; this line
    // rules that out.
    EXPECT_GE(seen.indexOf(QStringLiteral("Vx_Relay")), 0);
}

TEST_F(DriverRuns, ReceiptCollectionResumesEvenWhenTheDriverFails)
{
    // With its program gone the driver cannot start, which is the earliest failure a run can meet
    // after collection was stopped.
    QFile::remove(folder.path(QStringLiteral("Vx_Relay")));
    Rq740Environment::TransColl(true);
    const Rq740Environment env = RunEmptyBatch();
    EXPECT_TRUE(env.IsError());
    // Both companions are started without waiting; their lines may come in either order.
    QStringList seen = CompanionsAfterOpenAndClose(folder);
    seen.sort();
    // Exactly these two: collection was closed and opened again although no driver ran between
    // them.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Vx_Close"), QStringLiteral("Vx_Open")}));
}

TEST_F(DriverRuns, SetEnvironmentSwitchesReceiptCollectionOff)
{
    Rq740Environment env;
    // The switch is static, so setting it through an object or through the class changes the same
    // value.
    env.TransColl(true);
    env.SetEnvironment(folder.root(), folder.path(QStringLiteral("prg")));
    EXPECT_FALSE(Rq740Environment::TransColl());
}

class Environment : public ::testing::Test
{
protected:
    // The order matters: WriteSources writes the first count names, and the missing-source test
    // relies on validate.ctl being third and input.tpl fourth.
    const char *const files[9] = {"general.ctl", "syscfg.ctl", "validate.ctl", "input.tpl", "output.tpl",
                                  "filedef.ctl", "T422.LFL",   "T422.REG",     "COLLEZIONE.REG"};

    void WriteSources(int count)
    {
        QDir(folder.path(QStringLiteral("prg"))).mkdir(QStringLiteral("Rq740"));
        // The text contains the file's own name, so a copy that landed under the wrong name would
        // be noticed.
        for (int i = 0; i < count; ++i)
            folder.write(QStringLiteral("prg/Rq740/") + QLatin1String(files[i]), QByteArray("new ") + files[i]);
    }

    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_F(Environment, TheFirstStartCopiesTheDriverFilesAndMakesTheFolders)
{
    WriteSources(9);
    // An existing driver file is overwritten on a first start, while the command file written next
    // must survive the making of the folders.
    folder.write(QStringLiteral("general.ctl"), "old");
    folder.write(QStringLiteral("Com-File/Command.049"), "kept");
    QDir(folder.path(QStringLiteral("Rec-File"))).removeRecursively();

    Rq740Environment().ExecEnvironment(true);

    for (const char *file : files)
        EXPECT_EQ(folder.read(QLatin1String(file)), QByteArray("new ") + file) << file;
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.049")), "kept");
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("Rec-File"))).isDir());
}

TEST_F(Environment, ALaterStartCopiesNothing)
{
    WriteSources(9);
    QDir(folder.path(QStringLiteral("Rec-File"))).removeRecursively();
    // The sources are all there, so false alone is what keeps the files and Rec-File from being
    // made.
    Rq740Environment().ExecEnvironment(false);
    EXPECT_FALSE(folder.exists(QStringLiteral("general.ctl")));
    EXPECT_FALSE(folder.exists(QStringLiteral("Rec-File")));
}

TEST_F(Environment, AMissingSourceStopsTheCopyThere)
{
    // Three sources are present, so the copy gets as far as validate.ctl and fails at input.tpl.
    WriteSources(3);
    QDir(folder.path(QStringLiteral("Rec-File"))).removeRecursively();
    EXPECT_THROW(Rq740Environment().ExecEnvironment(true), Error);
    EXPECT_TRUE(folder.exists(QStringLiteral("validate.ctl")));
    EXPECT_FALSE(folder.exists(QStringLiteral("input.tpl")));
    // The folders are made after the files, so a copy that stops leaves Rec-File missing too.
    // Files copied before the failure stay.
    EXPECT_FALSE(folder.exists(QStringLiteral("Rec-File")));
}

TEST_F(Environment, ExecJobWaitsForTheCommand)
{
    const QString marker = folder.path(QStringLiteral("prg/done"));
    // The delay makes an ExecJob that does not wait return before the marker exists. The double
    // quotes keep the script together as one argument, and the single quotes do the same for a
    // path with blanks.
    Rq740Environment().ExecJob(QStringLiteral("/bin/sh -c \"sleep 0.3 && touch '%1'\"").arg(marker));
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(Environment, ExecJobRefusesWhatCannotStart)
{
    // A bare program name is refused even though the system has an sh; the accepted command lines
    // in these tests give a full path.
    EXPECT_THROW(Rq740Environment().ExecJob(QStringLiteral("sh -c true")), Error);
    EXPECT_THROW(Rq740Environment().ExecJob(folder.path(QStringLiteral("prg/missing"))), Error);
    EXPECT_THROW(Rq740Environment().ExecJob(QString()), Error);
}

// A program that ran is judged by its own verdict: a status other than 0,
// or an end through a signal, is a failure that carries the status.
TEST_F(Environment, ExecJobFailsWhenTheProgramEndsBadly)
{
    struct Case
    {
        const char *line;
        bool fails;
        // Empty for an end through a signal, which has no exit status. It is also empty for the
        // clean case, where it is not compared.
        std::optional<int> status;
    };
    const Case cases[] = {
        {"/bin/true", false, std::nullopt},
        {"/bin/false", true, 1},
        {"/bin/sh -c \"exit 7\"", true, 7},
        {"/bin/sh -c \"kill -9 $$\"", true, std::nullopt},
    };
    for (const Case &c : cases) {
        // Only JobEnded is caught. A program that could not be started raises another error, which
        // leaves the test and fails it, so the two kinds of failure are not mixed up.
        try {
            Rq740Environment().ExecJob(QString::fromLatin1(c.line));
            EXPECT_FALSE(c.fails) << c.line;
        } catch (const JobEnded &e) {
            EXPECT_TRUE(c.fails) << c.line;
            EXPECT_EQ(e.Status(), c.status) << c.line;
        }
    }
}

TEST_F(Environment, FileExistsCountsOnlyAMissingFileOfAnExistingFolder)
{
    folder.write(QStringLiteral("Rec-File/Total.078"), "x");
    EXPECT_TRUE(Rq740olConstant::FileExists(folder.path(QStringLiteral("Rec-File/Total.078"))));
    // The name is found in another spelling too, so upper and lower case make no difference.
    EXPECT_TRUE(Rq740olConstant::FileExists(folder.path(QStringLiteral("Rec-File/TOTAL.078"))));
    EXPECT_FALSE(Rq740olConstant::FileExists(folder.path(QStringLiteral("Rec-File/Total.079"))));
    // The folder does not exist here, and the answer is still true. False means that the folder
    // was there and the file was not.
    EXPECT_TRUE(Rq740olConstant::FileExists(folder.path(QStringLiteral("Missing/Total.078"))));
}

TEST(EnvironmentUnset, WritingWithoutADriverFolderIsAnError)
{
    // The folders are set through one temporary object and missed by another, so they are shared
    // by all environments. With an empty folder NewCommand has no place for the job list and must
    // throw.
    Rq740Environment().SetEnvironment(QString(), QString());
    EXPECT_THROW(Rq740Environment().NewCommand(), Error);
}

} // namespace
} // namespace rq740ol
