// The batch day closing while another program holds or writes the data
// database: it waits, or stops naming what it did and did not close.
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

class HoldingNotifier : public StepNotifier
{
public:
    explicit HoldingNotifier(const QString &data)
        : m_data(data)
    {
    }
    ~HoldingNotifier() override
    {
        if (m_held) {
            QSqlDatabase other = QSqlDatabase::database(m_name, false);
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    void HoldAt(const QString &title)
    {
        onMessage = [this, title](const QString &text) {
            if (!m_held && text == title)
                Hold();
        };
    }
    void Hold()
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        other.setDatabaseName(m_data);
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN IMMEDIATE"))) << hold.lastError().text().toStdString();
        m_held = true;
    }
    // As an import writes its products meanwhile.
    void WriteAt(const QString &title)
    {
        onMessage = [this, title](const QString &text) {
            if (m_held || text != title)
                return;
            Hold();
            QSqlQuery write(QSqlDatabase::database(m_name, false));
            ASSERT_TRUE(write.exec(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, fSubPlu) "
                                                  "VALUES (5, 999, 0, 0)")))
                << write.lastError().text().toStdString();
        };
    }
    void Commit()
    {
        if (!m_held)
            return;
        QSqlQuery commit(QSqlDatabase::database(m_name, false));
        ASSERT_TRUE(commit.exec(QStringLiteral("COMMIT"))) << commit.lastError().text().toStdString();
        m_held = false;
    }

private:
    QString m_data;
    QString m_name = QUuid::createUuid().toString();
    bool m_held = false;
};

using BusyDayCloseTest = BatchDayCloseTest;

// Another program holds the data database past the wait before anything of
// the day is stored: the run ends busy (75, with the busy message), and
// nothing is stored or cleared.
TEST_F(BusyDayCloseTest, BeforeAnythingIsStoredTheRunEndsBusy)
{
    BookSales(5);
    const double open = Open();
    HoldingNotifier holding(m_folder.data());
    holding.Hold();
    try {
        Close(holding);
        ADD_FAILURE() << "the closing ended as if the database were free";
    } catch (const Error &e) {
        EXPECT_TRUE(IsBusy(e)) << e.detail().toStdString();
        // A program that is none of this system's holds it: none is named.
        EXPECT_EQ(e.message(), QStringLiteral("I database sono in uso da un altro programma: riprovare quando avrà "
                                              "finito o sarà stato chiuso"));
    }
    EXPECT_EQ(Open(), open) << "nothing cleared";
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")) + Count(QStringLiteral("Total_Macchina")), 0) << "nothing stored";
}

// The KL closing was stored and cleared when another program took the data
// database: the day stops there and keeps its own code, the families it did
// not close, and its message says which family the busy database stopped.
TEST_F(BusyDayCloseTest, AfterAFamilyWasClosedTheDayKeepsItsCodeAndNamesTheFamily)
{
    BookSales(5);
    const double t422 = OpenValue("T422");
    const double veldra = OpenValue("VELDRA");
    HoldingNotifier holding(m_folder.data());
    holding.HoldAt(QStringLiteral("Chiusura giornaliera confezionatrici T422"));
    EXPECT_EQ(Close(holding), ExitCode::DayCloseT422 + ExitCode::DayCloseVeldra);
    EXPECT_EQ(OpenValue("KL"), 0.0) << "KL closed";
    EXPECT_EQ(OpenValue("T422"), t422);
    EXPECT_EQ(OpenValue("VELDRA"), veldra);
    QString told;
    for (const auto &seen : holding.seen)
        told += seen.text + QLatin1Char('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Chiusura giornaliera confezionatrici T422: chiusura non eseguita, nulla è "
                                             "stato memorizzato né azzerato: il database è in uso da un altro programma")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Chiusura giornaliera bilance KL: totali memorizzati e macchine azzerate")))
        << told.toStdString();
}

// Each time the closing's connection would wait for another program, the
// other program's write ends (wait: true) or not: the wait is the event the
// test goes by, never the clock. The busy time-out is back at the end.
class WaitsFor
{
public:
    WaitsFor(HoldingNotifier &other, bool commits)
        : m_other(other)
        , m_commits(commits)
    {
        sqlite3_busy_handler(sqliteHandle(shared().gDatabase), &WaitsFor::wait, this);
    }
    ~WaitsFor() { sqlite3_busy_timeout(sqliteHandle(shared().gDatabase), 5000); }
    WaitsFor(const WaitsFor &) = delete;
    WaitsFor &operator=(const WaitsFor &) = delete;

    int waits = 0;

private:
    static int wait(void *self, int)
    {
        auto *w = static_cast<WaitsFor *>(self);
        ++w->waits;
        if (w->m_commits)
            w->m_other.Commit();
        // Free once the other program committed: a few tries at most.
        return w->m_commits && w->waits < 100 ? 1 : 0;
    }

    HoldingNotifier &m_other;
    bool m_commits;
};

// An import starts writing the data database just after the KL closing
// (as one started a moment after the closing does) and commits while the
// T422 closing waits for it: the day goes on and every family closes, each
// sale stored once, and the import's row is there too.
TEST_F(BusyDayCloseTest, AnImportWritingMeanwhileIsWaitedForAndTheDayClosesWhole)
{
    BookSales(5);
    HoldingNotifier importing(m_folder.data());
    importing.WriteAt(QStringLiteral("Chiusura giornaliera confezionatrici T422"));
    const WaitsFor waiting(importing, true);
    EXPECT_EQ(Close(importing), ExitCode::Success);
    EXPECT_GE(waiting.waits, 1) << "the closing never waited for the import";
    EXPECT_EQ(Open(), 0.0);
    for (const test::Family *f : {&test::kKl, &test::kT422, &test::kVeldra})
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM Plu WHERE CodPlu = 999")), 1.0) << "the import's row";
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// The import still writes when the wait ends: the T422 closing stops as a
// busy database stops it, in the user's words, with nothing of SQLite's.
TEST_F(BusyDayCloseTest, AnImportWritingPastTheWaitStopsTheDayInTheUsersWords)
{
    BookSales(5);
    HoldingNotifier importing(m_folder.data());
    importing.WriteAt(QStringLiteral("Chiusura giornaliera confezionatrici T422"));
    const WaitsFor waiting(importing, false);
    EXPECT_EQ(Close(importing), ExitCode::DayCloseT422 + ExitCode::DayCloseVeldra);
    EXPECT_EQ(waiting.waits, 1);
    QString told;
    for (const auto &seen : importing.seen)
        told += seen.text + QLatin1Char('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Chiusura giornaliera confezionatrici T422: chiusura non eseguita")))
        << told.toStdString();
    for (const char *technical : {"locked", "Impossibile", "Errore del database"})
        EXPECT_FALSE(told.contains(QLatin1String(technical))) << told.toStdString();
}

} // namespace
