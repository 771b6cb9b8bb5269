// The batch day closing: what every family booked stored once and cleared,
// a failing family, an owed clearing, a mark file, a database that stops.
#include "tests/scambo/batchdayclosefixture.h"
#include "tests/scambo/queryregistration.h"
#include "tests/ulvo95/shell/testinstallation.h"
#include "tests/ulvo95/totals/closingfixture.h"

#include "resources/strings/stringtable.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/installationlock.h"
#include "scambo/maintenance/clearchangequeries.h"
#include "scambo/maintenance/compaction.h"
#include "scambo/maintenance/currencyswitch.h"
#include "scambo/maintenance/maintenancejobs.h"
#include "scambo/maintenance/tableclear.h"
#include "ulvo95/core/sharedstate.h"
#include "dbaccess/sqlitestatement.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/totalsstore.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <sqlite3.h>
#include <sys/stat.h>



using namespace scambotest;

namespace {

TEST_F(BatchDayCloseTest, StoresWhatEveryFamilyBookedAndClearsTheScales)
{
    BookSales(10);
    const double klAndT422 = OpenValue("KL") + OpenValue("T422");
    ASSERT_GT(klAndT422, 0);
    ASSERT_GT(OpenValue("VELDRA"), 0);
    EXPECT_EQ(Close(), ExitCode::Success);
    EXPECT_EQ(Open(), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Macchina WHERE IdScale IN (1, 2, 3, 20, 21)")),
              klAndT422);
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")), 2) << "KL and VELDRA closings";
    EXPECT_TRUE(PendingFamilies(db()).empty());
    // A day closed whole says so as the job's last line, so that a log read
    // later tells it from a run that never got that far.
    EXPECT_FALSE(Told(notifier).contains(QStringLiteral("completata"))) << "said once, as the last line";
    EXPECT_TRUE(lastLine.contains(QRegularExpression(QStringLiteral(
        "^Chiusura giornata completata il \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d: totali letti, memorizzati e "
        "macchine azzerate \\(bilance KL, confezionatrici T422, bilance SERIE R\\)\\.$"))))
        << Told(notifier).toStdString();
}

TEST_F(BatchDayCloseTest, AFailingFamilyGivesItsCodeAndTheOthersClose)
{
    BookSales(10);
    const double kl = OpenValue("KL");
    folder.write(QStringLiteral("simulator.fault"), "fail");  // the first driver run: KL's first reading
    EXPECT_EQ(Close(), ExitCode::DayCloseKl);
    EXPECT_EQ(OpenValue("KL"), kl) << "nothing cleared";
    EXPECT_EQ(OpenValue("T422") + OpenValue("VELDRA"), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Macchina WHERE IdScale IN (1, 2, 3)")), 0.0);
    EXPECT_FALSE(Told(notifier).contains(QStringLiteral("completata"))) << Told(notifier).toStdString();
}

TEST_F(BatchDayCloseTest, AClearingOwedByAnEarlierClosingIsDoneFirstAndTheDayStoredOnce)
{
    BookSales(10);
    const double kl = OpenValue("KL");
    FaultAt(LoadResString(4508), QStringLiteral("fail"));
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    ASSERT_EQ(OpenValue("KL"), kl) << "the scales still hold the stored day";

    EXPECT_EQ(Close(), ExitCode::Success);
    EXPECT_TRUE(PendingFamilies(db()).empty());
    EXPECT_EQ(Open(), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Macchina WHERE IdScale IN (1, 2, 3)")), kl);
}

// The driver's folder refuses the mark every run leaves there (a folder
// stands under its name): no driver runs, nothing is stored or cleared, and
// the run ends with every family's code, naming the file and why, not only
// the failure of the connection. Once the folder is gone the day is stored once.
TEST_F(BatchDayCloseTest, AMarkFileThatCannotBeWrittenIsNamedWithWhy)
{
    BookSales(5);
    const double open = Open();
    const QString mark = folder.path(QStringLiteral("Rq740ol.run"));
    QFile::remove(mark);
    ASSERT_TRUE(QDir().mkpath(mark + QStringLiteral("/dentro")));

    EXPECT_EQ(Close(), ExitCode::DayCloseKl + ExitCode::DayCloseT422 + ExitCode::DayCloseVeldra);
    EXPECT_EQ(Open(), open) << "nothing cleared";
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")), 0) << "nothing stored";
    const QString told = Told(notifier);
    const QString why = QString::fromLocal8Bit(std::strerror(EISDIR));
    for (const char *family : {"bilance KL", "T422", "SERIE R"}) {
        EXPECT_TRUE(told.contains(QRegularExpression(
            QStringLiteral("%1[^\n]*: chiusura non eseguita, nulla è stato memorizzato né azzerato: Impossibile "
                           "scrivere il file \"%2\" del driver: %3")
                .arg(QLatin1String(family), QRegularExpression::escape(mark), QRegularExpression::escape(why)))))
            << family << "\n" << told.toStdString();
    }
    EXPECT_TRUE(told.contains(QStringLiteral("L'operazione di chiusura non è andata a buon fine"))) << told.toStdString();

    ASSERT_TRUE(QDir(mark).removeRecursively());
    EXPECT_EQ(Close(), ExitCode::Success);
    EXPECT_EQ(Open(), 0.0);
    for (const test::Family *f : {&test::kKl, &test::kT422, &test::kVeldra})
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
}

// A clearing that the database stops (here the journal of its runs is not
// there, as in a data database of the first release never carried forward)
// is a step of the closing that failed: the day is stored once and the run
// ends with the families' codes, never with success.
TEST_F(BatchDayCloseTest, AClearingTheDatabaseStopsEndsWithTheFamiliesCodes)
{
    BookSales(10);
    const double open = Open();
    ASSERT_GT(open, 0);
    run(QStringLiteral("DROP TABLE dati.Total_Azzeramento"));
    EXPECT_EQ(Close(), ExitCode::DayCloseKl + ExitCode::DayCloseT422 + ExitCode::DayCloseVeldra);
    EXPECT_EQ(Open(), open) << "nothing cleared";
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")), 2) << "KL and VELDRA stored, once";
    const QString told = Told(notifier);
    EXPECT_TRUE(told.contains(QStringLiteral("totali memorizzati, macchine non azzerate"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("I totali non sono stati recuperati"))) << told.toStdString();
}

} // namespace
