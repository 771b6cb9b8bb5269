/*
 * Runs real system programs through ProcessRunner and checks what it reports when they end
 * normally, crash, hang, are cancelled or cannot start. Most tests go through a fixture that gives
 * each one a temporary working folder, where scripts leave files as evidence of what ran.
 * Cancellation is state shared by the whole process: once set, it refuses further runs until
 * resetCancel(), so the fixture clears it after each test. Other tests rely on events being
 * handled during run() and pause(), since their timers fire only then.
 */
#include "platform/processrunner.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <ostream>

using namespace platform;
using namespace std::chrono_literals;

class ProcessRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Runs even when an assertion has cut the test short, so a cancel left set cannot make the
    // next test's programs be refused.
    void TearDown() override { ProcessRunner::resetCancel(); }

    // The script runs in the temporary folder, so a relative name such as "ran" or "child" can be
    // looked up there through dir.
    ProcessResult sh(const QString &script, std::chrono::milliseconds timeout = 10s)
    {
        return ProcessRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, dir.path(), timeout);
    }

    QTemporaryDir dir;
};

TEST_F(ProcessRunnerTest, TimeOutKillsAProcessThatNeverEnds)
{
    const ProcessResult r = ProcessRunner::run(QStringLiteral("/bin/sleep"), {QStringLiteral("1000")}, dir.path(), 300ms);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, QStringLiteral("/bin/sleep non ha terminato entro 300 ms ed è stato interrotto"));
}

// The user's Annulla ends the program being waited for at once, and every
// later run of the same operation is refused until it is over.
TEST_F(ProcessRunnerTest, CancelEndsTheWaitAndRefusesLaterRunsUntilReset)
{
    // A zero-delay timer fires only when events are next handled, which is inside run()'s wait, so
    // the cancel arrives once the program has started. The 600 s limit is too far off to be what
    // ends it.
    QTimer::singleShot(0, [] { ProcessRunner::cancel(); });
    const ProcessResult r = ProcessRunner::run(QStringLiteral("/bin/sleep"), {QStringLiteral("1000")}, dir.path(), 600s);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, QStringLiteral("/bin/sleep è stato interrotto dall'utente"));

    // The script would create "ran", so the file's absence below shows that the shell never
    // started.
    const ProcessResult refused = sh(QStringLiteral("touch ran"));
    EXPECT_FALSE(refused.started);
    EXPECT_TRUE(refused.cancelled);
    EXPECT_EQ(refused.error, QStringLiteral("/bin/sh non è stato avviato: operazione annullata dall'utente"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran"))));

    ProcessRunner::resetCancel();
    EXPECT_TRUE(sh(QStringLiteral("touch ran")).ok());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ran"))));
}

// Whether a process still runs: a zombie nobody reaps counts as ended.
bool Alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat entry means that the process is gone and already reaped.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The program's name stands in parentheses and may itself contain blanks or ')', so the last
    // ')' is the one to search for. In "12 (sleep) S 1" it is at index 9 and the state letter at
    // 11, hence end + 2.
    const qsizetype end = line.lastIndexOf(')');
    // A line without ')' counts as still running, which makes the caller's loop ask again.
    return end < 0 || line.mid(end + 2, 1) != "Z";
}

// A program that started one of its own and hangs: the time-out ends both.
TEST_F(ProcessRunnerTest, TimeOutAlsoEndsWhatTheProgramStarted)
{
    // The shell starts sleep in the background, writes its pid to "child" and then waits for it.
    // Ending the shell alone would leave that sleep running.
    const ProcessResult r = sh(QStringLiteral("/bin/sleep 1000 & echo $! > child; wait"), 500ms);
    ASSERT_TRUE(r.timedOut);
    QFile file(dir.filePath(QStringLiteral("child")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 child = file.readAll().trimmed().toLongLong();
    // An empty or unreadable pid converts to 0, which must not be looked up as a process.
    ASSERT_GT(child, 0);
    // A killed process takes a moment to leave the process table.
    QDeadlineTimer deadline(10s);
    while (Alive(child) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(Alive(child)) << child;
}

TEST_F(ProcessRunnerTest, NormalRunReportsItsExitCode)
{
    const ProcessResult r = sh(QStringLiteral("exit 7"));
    // ok() holds although the exit code is 7: it tells that the program ran to its end, so callers
    // must look at exitCode for success.
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(sh(QStringLiteral("exit 0")).exitCode, 0);
}

// After -c and its script, the shell takes the next argument, "sh", as $0 and the one after it as
// $1.
TEST_F(ProcessRunnerTest, RunsInTheGivenFolderWithArgumentsUntouched)
{
    // "$1" reaches the program as one argument: no shell splits or expands it.
    const ProcessResult r = ProcessRunner::run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("pwd > out.txt; printf '%s' \"$1\" >> out.txt"), QStringLiteral("sh"),
         QStringLiteral("a b;$HOME*")},
        dir.path(), 10s);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // pwd supplies the folder and the line break, printf adds none. The argument must come back
    // with its blank, ';', "$HOME" and '*' as they were.
    EXPECT_EQ(QString::fromUtf8(out.readAll()), dir.path() + QStringLiteral("\na b;$HOME*"));
}

TEST_F(ProcessRunnerTest, EventsRunWhileWaiting)
{
    bool fired = false;
    // Due after 20 ms while the script lasts 300 ms, so it can be seen as fired only if run()
    // handles events.
    QTimer::singleShot(20, [&] { fired = true; });
    ASSERT_TRUE(sh(QStringLiteral("sleep 0.3")).ok());
    EXPECT_TRUE(fired);
}

TEST_F(ProcessRunnerTest, CrashIsNotOk)
{
    // $$ is the shell's own pid, so the shell dies by a signal instead of returning an exit code.
    const ProcessResult r = sh(QStringLiteral("kill -9 $$"));
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.crashed);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, QStringLiteral("/bin/sh è terminato in modo anomalo"));
}

namespace {

struct RefusedCase
{
    const char *name;
    QString program;
    bool useWorkingDir;
    QString expectedError; // %1 stands for the working folder when it is used
};

void PrintTo(const RefusedCase &c, std::ostream *out)
{
    auto &os = *out;
    os << c.name;
}

} // namespace

// Takes the temporary folder and the cancel reset from the fixture, and the row from GetParam().
class ProcessRunnerRefused : public ProcessRunnerTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ProcessRunnerRefused, NothingStarts)
{
    const RefusedCase c = GetParam();
    const QString workingDir = c.useWorkingDir ? dir.path() : QString();
    const ProcessResult r = ProcessRunner::run(c.program, {}, workingDir, 5s);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.ok());
    // Only the beginning is compared: the text expected for MissingProgram stops at the colon,
    // before the reason.
    EXPECT_TRUE(r.error.startsWith(c.expectedError)) << r.error.toStdString();

    QString error;
    // A detached start must refuse the same cases with the same messages, given through the error
    // pointer.
    EXPECT_FALSE(ProcessRunner::startDetached(c.program, {}, workingDir, &error));
    EXPECT_TRUE(error.startsWith(c.expectedError)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessRunnerRefused, ::testing::Values(
    RefusedCase{"RelativeProgram", QStringLiteral("sleep"), true,
                QStringLiteral("Il programma deve essere indicato con il percorso completo: sleep")},
    RefusedCase{"RelativeProgramInFolder", QStringLiteral("bin/sleep"), true,
                QStringLiteral("Il programma deve essere indicato con il percorso completo: bin/sleep")},
    RefusedCase{"NoWorkingFolder", QStringLiteral("/bin/true"), false,
                QStringLiteral("Nessuna cartella di lavoro indicata per /bin/true")},
    RefusedCase{"MissingProgram", QStringLiteral("/no/such/program"), true,
                QStringLiteral("Impossibile avviare /no/such/program: ")}),
    [](const auto &tp) { return std::string(tp.param.name); });

TEST_F(ProcessRunnerTest, MissingWorkingFolderIsRefused)
{
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const ProcessResult r = ProcessRunner::run(QStringLiteral("/bin/true"), {}, missing, 5s);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, QStringLiteral("La cartella di lavoro %1 non esiste").arg(missing));
}

TEST_F(ProcessRunnerTest, StartDetachedReturnsAtOnce)
{
    // The program ends only after this test lets it go.
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString done = dir.filePath(QStringLiteral("done"));
    // The script loops until "go" exists, and that file is made only after this call returns. A
    // call that waited for the program would never come back.
    ASSERT_TRUE(ProcessRunner::startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("while [ ! -e go ]; do sleep 0.05; done; touch done")}, dir.path()));
    QFile goFile(go);
    ASSERT_TRUE(goFile.open(QIODevice::WriteOnly));
    goFile.close();
    // Allows 200 pauses of 50 ms, about 10 s, and stops as soon as "done" appears.
    for (int i = 0; i < 200 && !QFile::exists(done); ++i)
        ProcessRunner::pause(50ms);
    EXPECT_TRUE(QFile::exists(done));
}

TEST(ProcessRunnerPause, KeepsEventsRunning)
{
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    ProcessRunner::pause(100ms);
    // Only the lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_TRUE(fired);
}
