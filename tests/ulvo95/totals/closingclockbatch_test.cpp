// "scambo /A CHIUSURA_GIORNATA" on an installation whose latest closing is
// dated a year ahead of the PC's clock: refused with 33, /Z SI or not, until
// /D names that closing; the log tells the closing it names.
#include "tests/ulvo95/shell/testinstallation.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <ostream>

namespace {

// Status is the exit code that the program returned, or -1 when there is none, a value that
// matches neither the 0 nor the 33 the tests expect.
struct Outcome
{
    int status = -1;
    QString err;
};

class ClosingClockBatchTest : public ::testing::Test
{
protected:
    // Runs the real program in the installation's folder and waits without a time limit. Each call
    // is a new process, so what one run leaves for the next is only what it wrote in that folder.
    Outcome Scambo(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(inst.installDir());
        p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), args);
        // An EXPECT, since ASSERT returns without a value and this method must return an Outcome.
        EXPECT_TRUE(p.waitForFinished(-1));
        Outcome r;
        // Qt gives a meaningful exit code only after a normal exit, so a crash is turned into -1.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // Reads the log afresh at each call; a log that cannot be opened gives an empty string, so the
    // check on its words fails.
    QString Log() const
    {
        QFile f(QDir(inst.installDir()).filePath(QStringLiteral("Scambo.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    ulvotest::TestInstallation inst;
};

// How /D names the closing: as the log writes it, or in the ISO form.
struct NamedCase
{
    const char *name;
    // A Qt format for the date alone: the time is passed to /D as a separate argument.
    const char *date;
};

void PrintTo(const NamedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClosingNamedTest : public ClosingClockBatchTest, public ::testing::WithParamInterface<NamedCase>
{
};

TEST_P(ClosingNamedTest, AClosingDatedAYearAheadIsPassedOnlyWhenDNamesIt)
{
    // Taken once, so that the planted row, the stamp looked for and the /D arguments all name the
    // same second.
    const QDateTime ahead = QDateTime::currentDateTime().addYears(1);
    {
        // Planting the row stands in for a closing made with a wrong clock, as the program run
        // here reads the PC's own. The block ends the query and the handle before removeDatabase,
        // which needs the connection no longer in use.
        QSqlDatabase data = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ahead"));
        data.setDatabaseName(QDir(inst.installDir()).filePath(QStringLiteral("Database/Scale.mdb")));
        ASSERT_TRUE(data.open());
        QSqlQuery q(data);
        q.prepare(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES (?, 0, 3)"));
        q.addBindValue(ahead.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        data.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ahead"));
    const QString stamp = ahead.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));

    const Outcome refused = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                                    QStringLiteral("SI")});
    EXPECT_EQ(refused.status, 33) << refused.err.toStdString();
    EXPECT_TRUE(Log().contains(stamp)) << "names the closing in the future: " << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("/D ") + stamp)) << Log().toStdString();

    // A standing /Z SI, or /D naming another closing, is no word on the clock.
    const Outcome standing = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                                     QStringLiteral("SI"), QStringLiteral("/Z"), QStringLiteral("SI")});
    EXPECT_EQ(standing.status, 33) << standing.err.toStdString();
    // The date named is well formed but matches no closing; the reason is looked for on standard
    // error, not in the log.
    const Outcome other = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/Z"),
                                  QStringLiteral("SI"), QStringLiteral("/D"), QStringLiteral("01/01/2020"),
                                  QStringLiteral("10:00:00")});
    EXPECT_EQ(other.status, 33) << other.err.toStdString();
    EXPECT_TRUE(other.err.contains(QStringLiteral("/D 01/01/2020 10:00:00 non corrisponde alla chiusura più recente, del ")
                                   + stamp))
        << other.err.toStdString();

    // With a stamp of 16/12/2027 10:20:30, the ISO case passes "2027-12-16" and "10:20:30":
    // section takes the part after the space.
    const Outcome passed = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                                   QStringLiteral("SI"), QStringLiteral("/Z"), QStringLiteral("SI"), QStringLiteral("/D"),
                                   ahead.toString(QLatin1String(GetParam().date)),
                                   stamp.section(QLatin1Char(' '), 1, 1)});
    EXPECT_EQ(passed.status, 0) << passed.err.toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("la chiusura continua con la data e l'ora del PC"))) << Log().toStdString();
}

// The names become part of the test names, so they hold only letters and differ from each other.
const NamedCase kNamed[] = {{"AsTheLogWritesIt", "dd/MM/yyyy"}, {"InIsoForm", "yyyy-MM-dd"}};

INSTANTIATE_TEST_SUITE_P(Forms, ClosingNamedTest, ::testing::ValuesIn(kNamed),
                         [](const ::testing::TestParamInfo<NamedCase> &p) { return std::string(p.param.name); });

} // namespace
