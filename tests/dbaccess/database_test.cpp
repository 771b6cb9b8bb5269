// The one connection: opening, references between tables, transactions over
// both files, saved queries and relinking.
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/support/databasepages.h"
#include "tests/support/qstringprint.h"

#include "dbaccess/database.h"
#include "dbaccess/dbjoinedtransaction.h"
#include "dbaccess/dbtransaction.h"
#include "dbaccess/namedqueries.h"
#include "dbaccess/rowinserter.h"
#include "dbaccess/sqlitestatement.h"
#include "ulvo95/core/ulvomain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <functional>
#include <optional>

namespace ulvo::test {
namespace {

QVariant valueOf(Database &db, const QString &sql)
{
    QSqlQuery q = db.execSql(sql);
    return q.next() ? q.value(0) : QVariant();
}

TEST(DatabaseOpenTest, MissingFileIsAnErrorAndIsNotCreated)
{
    DbFolder folder;
    for (const bool appMissing : {true, false}) {
        const QString missing = folder.path(QStringLiteral("Missing.mdb"));
        Database db;
        try {
            db.open(appMissing ? missing : folder.app(), appMissing ? folder.data() : missing);
            FAIL() << "opened a missing database";
        } catch (const DbError &e) {
            EXPECT_EQ(e.operation(), missing);
            EXPECT_TRUE(e.message().contains(missing));
        }
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

// Something that is no file standing as either database is named, never
// reported as missing, and left as it is.
TEST(DatabaseOpenTest, WhatStandsInPlaceOfADatabaseIsNamed)
{
    struct Case
    {
        const char *what;
        std::function<bool(const QString &)> plant;
        const char *says;
    };
    const std::vector<Case> cases = {
        {"pipe", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "una pipe (FIFO)"},
        {"folder", [](const QString &path) { return QDir().mkdir(path); }, "una cartella"},
        {"device", [](const QString &path) { return QFile::link(QStringLiteral("/dev/null"), path); }, "un dispositivo"},
        {"dangling link", [](const QString &path) { return QFile::link(path + QStringLiteral(".nessuno"), path); },
         "collegamento simbolico che non porta a nessun file"},
    };
    for (const Case &c : cases) {
        for (const bool app : {true, false}) {
            DbFolder folder;
            const QString planted = folder.path(QStringLiteral("Scale.mdb.altro"));
            ASSERT_TRUE(c.plant(planted)) << c.what;
            Database db;
            try {
                db.open(app ? planted : folder.app(), app ? folder.data() : planted);
                ADD_FAILURE() << "opened a " << c.what;
            } catch (const DbError &e) {
                EXPECT_EQ(e.operation(), planted);
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.what << ": " << e.what();
                EXPECT_FALSE(e.message().contains(QStringLiteral("non esiste"))) << c.what;
            }
            EXPECT_FALSE(db.isOpen());
            EXPECT_FALSE(QFileInfo(planted).isFile()) << c.what;
        }
    }
}

TEST(DatabaseOpenTest, UnqualifiedNamesReachBothFiles)
{
    DbFolder folder;
    Database db;
    db.open(folder.app(), folder.data());
    EXPECT_EQ(valueOf(db, QStringLiteral("SELECT NumGroupScale FROM GroupScale WHERE CodGroupScale = 2")).toInt(), 898);
    EXPECT_EQ(valueOf(db, QStringLiteral("SELECT COUNT(*) FROM Opzioni")).toInt(), 1);
    EXPECT_EQ(valueOf(db, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_EQ(valueOf(db, QStringLiteral("PRAGMA dati.journal_mode")).toString(), QStringLiteral("delete"));
}

// Statements on one file through a connection of the test's own.
void runOnFile(const QString &path, const QString &sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("file"));
}

// An unqualified name reaches the application database before the data
// database: a table or view of one name (in any case) in both files would
// take the data database's place in every query that names it. The two are
// never opened together so, and the message names both files and the name.
TEST(DatabaseOpenTest, ATableOfOneNameInBothFilesIsRefused)
{
    struct Shared
    {
        const char *file;  // the file given a name of the other's
        const char *statement;
        const char *name;
    };
    const Shared cases[] = {
        {"ScaleApp.mdb", "CREATE TABLE Plu (CodReparto INTEGER, CodPlu INTEGER, PzUnita REAL)", "Plu"},
        {"ScaleApp.mdb", "CREATE TABLE \"rete-reparto\" (CodReparto INTEGER, IdHostrete INTEGER)", "rete-reparto"},
        {"ScaleApp.mdb", "CREATE VIEW REPARTO AS SELECT 1 AS CodReparto", "REPARTO"},
        {"Scale.mdb", "CREATE TABLE Services (CodTipoScale INTEGER)", "Services"},
    };
    for (const Shared &c : cases) {
        DbFolder folder;
        runOnFile(folder.path(QString::fromLatin1(c.file)), QString::fromLatin1(c.statement));
        Database db;
        try {
            db.open(folder.app(), folder.data());
            ADD_FAILURE() << c.statement << ": opened";
        } catch (const DbError &e) {
            for (const QString &part : {folder.app(), folder.data(), QLatin1Char('"') + QLatin1String(c.name) + QLatin1Char('"')})
                EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString();
        }
        EXPECT_FALSE(db.isOpen());
    }
}

// Relinking to such a data database is refused the same way, and leaves
// none attached.
TEST(DatabaseOpenTest, RelinkingToADataDatabaseOfAnApplicationTablesNameIsRefused)
{
    DbFolder folder;
    const QString other = folder.path(QStringLiteral("Altro.mdb"));
    ASSERT_TRUE(QFile::copy(folder.data(), other));
    runOnFile(other, QStringLiteral("CREATE TABLE funzione (Codice INTEGER)"));
    Database db;
    db.open(folder.app(), folder.data());
    QString reason;
    EXPECT_FALSE(UlvoMain::RelinkTables(db, other, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("\"funzione\""), Qt::CaseInsensitive)) << reason.toStdString();
    EXPECT_TRUE(db.dataPath().isEmpty());
    EXPECT_EQ(valueOf(db, QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'dati'")).toInt(), 0);
}

// While the data database is attached no other program may replace it: a
// store switch asks for it alone and is refused.
TEST(DatabaseOpenTest, TheDataDatabaseIsHeldInUseUntilClosed)
{
    DbFolder folder;
    Database db;
    db.open(folder.app(), folder.data());
    platform::FileLock alone;
    EXPECT_FALSE(alone.tryLock(folder.data(), platform::FileLock::Mode::Exclusive));
    platform::FileLock reader;
    EXPECT_TRUE(reader.tryLock(folder.data(), platform::FileLock::Mode::Shared));
    reader.unlock();

    db.close();
    EXPECT_TRUE(alone.tryLock(folder.data(), platform::FileLock::Mode::Exclusive));
    // Held alone by a switch, the file is not opened meanwhile.
    EXPECT_THROW(db.open(folder.app(), folder.data()), DbError);
    EXPECT_FALSE(db.isOpen());
}

// The program's own connection takes the data database alone for a
// migration only while no other program has it open, and shares it after.
TEST(DatabaseOpenTest, DataDatabaseClaimedAloneOnlyWhileNoOtherHoldsIt)
{
    DbFolder folder;
    Database db;
    db.open(folder.app(), folder.data());
    QString why;
    {
        platform::FileLock other;
        ASSERT_TRUE(other.tryLock(folder.data(), platform::FileLock::Mode::Shared));
        EXPECT_FALSE(db.claimDataExclusive(&why));
        EXPECT_FALSE(why.isEmpty());
    }
    // Refused, it still holds the file shared: no switch may take it.
    platform::FileLock alone;
    EXPECT_FALSE(alone.tryLock(folder.data(), platform::FileLock::Mode::Exclusive));

    ASSERT_TRUE(db.claimDataExclusive(&why));
    platform::FileLock reader;
    EXPECT_FALSE(reader.tryLock(folder.data(), platform::FileLock::Mode::Shared));
    db.releaseDataExclusive();
    EXPECT_TRUE(reader.tryLock(folder.data(), platform::FileLock::Mode::Shared));
    EXPECT_FALSE(alone.tryLock(folder.data(), platform::FileLock::Mode::Exclusive));
}

// A code still referred to by another row cannot be deleted, whether the
// reference is declared or kept by the table's own rule.
struct InUseCase
{
    const char *name;
    const char *setup;
    const char *remove;
};

class InUseTest : public SharedDbTest, public ::testing::WithParamInterface<InUseCase>
{
};

TEST_P(InUseTest, DeletingACodeInUseIsRefused)
{
    const InUseCase &c = GetParam();
    run(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (1, 'S')"));
    run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, CodSettore) VALUES (5, 'R', 1)"));
    for (const QString &statement : QString::fromUtf8(c.setup).split(QStringLiteral("; ")))
        run(statement);
    const QString remove = QString::fromUtf8(c.remove);
    EXPECT_THROW(db().execSql(remove), DbError) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    References, InUseTest,
    ::testing::Values(
        InUseCase{"vat", "INSERT INTO Iva (CodIva, ValoreIva) VALUES (3, 22); "
                         "INSERT INTO Plu (CodReparto, CodPlu, CodIva2) VALUES (5, 1, 3)",
                  "DELETE FROM Iva WHERE CodIva = 3"},
        InUseCase{"group", "INSERT INTO GruppoMerc (CodGruppoMerc) VALUES (4); "
                           "INSERT INTO Plu (CodReparto, CodPlu, CodGruppo) VALUES (5, 1, 4)",
                  "DELETE FROM GruppoMerc WHERE CodGruppoMerc = 4"},
        InUseCase{"customer", "INSERT INTO Cliente (CodCliente) VALUES (7); "
                              "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer) VALUES (5, 1, 7)",
                  "DELETE FROM Cliente WHERE CodCliente = 7"},
        InUseCase{"department", "INSERT INTO Plu (CodReparto, CodPlu) VALUES (5, 1)",
                  "DELETE FROM Reparto WHERE CodReparto = 5"},
        InUseCase{"sector", "SELECT 1", "DELETE FROM Settore WHERE CodSettore = 1"},
        InUseCase{"period", "INSERT INTO TabTimePeriod (IdTimePeriod) VALUES (2); "
                            "INSERT INTO Plu (CodReparto, CodPlu, CodPromoTimePeriod) VALUES (5, 1, 2)",
                  "DELETE FROM TabTimePeriod WHERE IdTimePeriod = 2"},
        InUseCase{"label barcode", "INSERT INTO BarCode (CodBarCode) VALUES (3); "
                                   "INSERT INTO Plu (CodReparto, CodPlu, CodBarCode) VALUES (5, 1, 3)",
                  "DELETE FROM BarCode WHERE CodBarCode = 3"},
        InUseCase{"label message", "INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta) VALUES (0, 6); "
                                   "INSERT INTO Etichetta (CodEtichetta, CodMsg3) VALUES (11, 6)",
                  "DELETE FROM MesEtichetta WHERE CodGroupScale = 0 AND CodMesEtichetta = 6"},
        InUseCase{"dynamic list", "INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto) VALUES (4, 9); "
                                  "INSERT INTO CarcassaOnLine (Id, CodTestoLinea4) VALUES (1, 9)",
                  "DELETE FROM CarcassaOnLineTab WHERE NumRiga = 4 AND CodTesto = 9"}),
    [](const auto &c) {
        std::string name = c.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

class ReferencesTest : public SharedDbTest
{
};

TEST_F(ReferencesTest, AProductNeedsTheCodesItRefersTo)
{
    EXPECT_THROW(run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodIva1) VALUES (0, 1, 9)")), DbError);
    // The delivered "none" rows take the defaults of a new product.
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (0, 1)"));
    EXPECT_THROW(run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (0, 1)")), DbError);
}

TEST_F(ReferencesTest, UnusedCodesAndOtherFamiliesMessagesCanBeDeleted)
{
    run(QStringLiteral("INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta) VALUES (1, 6)"));
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodMsg1) VALUES (0, 1, 6)"));
    run(QStringLiteral("DELETE FROM MesEtichetta WHERE CodGroupScale = 1 AND CodMesEtichetta = 6"));
    run(QStringLiteral("INSERT INTO BarCode (CodBarCode) VALUES (4)"));
    run(QStringLiteral("DELETE FROM BarCode WHERE CodBarCode = 4"));
}

TEST_F(ReferencesTest, DeletingACommandTakesItsLines)
{
    run(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('BACKUP', 'Copia')"));
    run(QStringLiteral("INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES ('BACKUP', 1, 'cp')"));
    run(QStringLiteral("DELETE FROM CommandHD WHERE CodCommand = 'backup'"));
    EXPECT_EQ(valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM CommandDT")).toInt(), 0);
}

TEST_F(ReferencesTest, ANetworkAndItsScalesAreCheckedAtCommit)
{
    {
        DbTransaction tx(db());
        run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete) VALUES (1, 1)"));
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete) VALUES (1, 'Banco')"));
        tx.commit();
    }
    DbTransaction tx(db());
    run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete) VALUES (2, 9)"));
    EXPECT_THROW(tx.commit(), DbError);
}

class TransactionTest : public SharedDbTest
{
protected:
    int rowsWritten()
    {
        return valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM CommandDTTmp")).toInt()
            + valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM ErrorLog")).toInt();
    }
    void writeBothFiles()
    {
        run(QStringLiteral("INSERT INTO CommandDTTmp (CodRiga, DesRiga) VALUES (1, 'x')"));
        run(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command) VALUES ('2026-03-05 09:07:30', 0, 'X')"));
    }
};

// Also a transaction meant for the data file: a write to the application
// file inside it goes with its rollback.
TEST_F(TransactionTest, WithoutCommitBothFilesAreRolledBack)
{
    for (const DbTransaction::Files files : {DbTransaction::Files::Both, DbTransaction::Files::Data}) {
        {
            DbTransaction tx(db(), files);
            writeBothFiles();
            EXPECT_EQ(rowsWritten(), 2);
        }
        EXPECT_EQ(rowsWritten(), 0);
    }
}

TEST_F(TransactionTest, AnExceptionRollsBack)
{
    try {
        DbTransaction tx(db());
        writeBothFiles();
        run(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
        tx.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(rowsWritten(), 0);
}

TEST_F(TransactionTest, ACommitReachesBothFiles)
{
    for (const DbTransaction::Files files : {DbTransaction::Files::Both, DbTransaction::Files::Data}) {
        {
            DbTransaction tx(db(), files);
            writeBothFiles();
            tx.commit();
        }
        db().close();
        db().open(m_folder.app(), m_folder.data());
    }
    EXPECT_EQ(rowsWritten(), 4);
}

// Counts the super-journals SQLite opens for the connections opened while
// it lives: a commit over more than one locked file writes one, synced with
// its folder besides each file's journal.
class SuperJournals
{
public:
    SuperJournals()
        : m_real(sqlite3_vfs_find(nullptr))
        , m_vfs(*m_real)
    {
        m_vfs.zName = "ulvo-test-superjournals";
        m_vfs.pAppData = this;
        m_vfs.xOpen = [](sqlite3_vfs *vfs, auto name, sqlite3_file *file, int flags, int *outFlags) {
            auto *self = static_cast<SuperJournals *>(vfs->pAppData);
            if ((flags & SQLITE_OPEN_SUPER_JOURNAL) != 0)
                ++self->m_opened;
            return self->m_real->xOpen(self->m_real, name, file, flags, outFlags);
        };
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~SuperJournals() { sqlite3_vfs_unregister(&m_vfs); }
    SuperJournals(const SuperJournals &) = delete;
    SuperJournals &operator=(const SuperJournals &) = delete;

    int opened() const { return m_opened; }

private:
    sqlite3_vfs *m_real;
    sqlite3_vfs m_vfs;
    int m_opened = 0;
};

// A send's transactions write the data file alone: their commits sync that
// file's journal, with no super-journal. One over both files writes one even
// when it wrote a single file.
TEST_F(TransactionTest, ACommitOverTheDataFileAloneWritesNoSuperJournal)
{
    db().close();
    SuperJournals journals;
    db().open(m_folder.app(), m_folder.data());
    const auto writeData = [](DbTransaction::Files files) {
        DbTransaction tx(db(), files);
        run(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command) VALUES ('2026-03-05 09:07:30', 0, 'X')"));
        tx.commit();
    };
    writeData(DbTransaction::Files::Data);
    EXPECT_EQ(journals.opened(), 0);
    writeData(DbTransaction::Files::Both);
    EXPECT_EQ(journals.opened(), 1) << "the count does not see a super-journal";
    db().close();
    db().open(m_folder.app(), m_folder.data());
    EXPECT_EQ(rowsWritten(), 2);
    db().close();
}

TEST_F(TransactionTest, ASecondTransactionOnTheConnectionIsRefused)
{
    DbTransaction tx(db());
    EXPECT_THROW(DbTransaction inner(db()), DbError);
}

// Alone it is a transaction of its own; inside another it leaves the
// commit to that one, and goes with that one's rollback.
TEST_F(TransactionTest, AJoinedTransactionCommitsAloneAndFollowsAnOpenOne)
{
    {
        DbJoinedTransaction alone(db());
        writeBothFiles();
    }
    EXPECT_EQ(rowsWritten(), 0);
    {
        DbJoinedTransaction alone(db());
        writeBothFiles();
        alone.commit();
    }
    EXPECT_EQ(rowsWritten(), 2);
    {
        DbTransaction outer(db());
        DbJoinedTransaction joined(db());
        writeBothFiles();
        joined.commit();
        EXPECT_EQ(rowsWritten(), 4);
    }
    EXPECT_EQ(rowsWritten(), 2);
}

// Another program writing the same files through its own connection, and
// this connection's waits for it: each time SQLite would wait, the test
// decides what the other program does meanwhile, so no clock is involved.
class AnotherWriterTest : public TransactionTest
{
protected:
    void SetUp() override
    {
        TransactionTest::SetUp();
        m_other.open(m_folder.app(), m_folder.data());
    }
    void TearDown() override
    {
        sqlite3_busy_handler(sqliteHandle(db()), nullptr, nullptr);
        m_writing.reset();
        m_other.close();
        TransactionTest::TearDown();
    }

    // The other program is writing: its write lock is held until it commits.
    void OtherWrites()
    {
        m_writing.emplace(m_other);
        m_other.execSql(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command) "
                                       "VALUES ('2026-03-05 09:07:30', 0, 'ALTRO')"));
    }
    void OtherCommits()
    {
        if (m_writing) {
            m_writing->commit();
            m_writing.reset();
        }
    }
    // At each wait this connection asks for, meet runs; true: try again.
    void OnWait(std::function<bool()> meet)
    {
        m_meet = std::move(meet);
        sqlite3_busy_handler(
            sqliteHandle(db()),
            [](void *self, int) {
                auto *test = static_cast<AnotherWriterTest *>(self);
                ++test->m_waits;
                return test->m_meet() ? 1 : 0;
            },
            this);
    }
    int logRows() { return valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM ErrorLog")).toInt(); }
    // The other program writes a row of the application file on its own,
    // refused at once rather than waiting: false when it was refused.
    bool OtherWritesTheApplicationFileNow()
    {
        sqlite3_busy_handler(sqliteHandle(m_other), [](void *, int) { return 0; }, nullptr);
        try {
            m_other.execSql(QStringLiteral("INSERT INTO CommandDTTmp (CodRiga, DesRiga) VALUES (9, 'altro')"));
            return true;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.busy()) << e.detail().toStdString();
            return false;
        }
    }

    int m_waits = 0;

private:
    Database m_other;
    std::optional<DbTransaction> m_writing;
    std::function<bool()> m_meet;
};

// A transaction that reads and then writes, as a closing does, while an
// import writes: it waits for the import's commit and then writes, instead
// of being refused at its first write.
TEST_F(AnotherWriterTest, AWriterWaitsForAnotherProgramsWriteAndThenWrites)
{
    OtherWrites();
    OnWait([this] {
        OtherCommits();
        return true;
    });
    {
        DbTransaction tx(db());
        valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM Plu"));
        EXPECT_NO_THROW(writeBothFiles());
        EXPECT_NO_THROW(tx.commit());
    }
    EXPECT_GE(m_waits, 1) << "the other program's lock was never waited for";
    EXPECT_EQ(logRows(), 2) << "the other program's row and this one's";
}

// A transaction over the data file alone takes that file's lock as it
// begins, so that it reads and then writes as the other kind does, waiting
// for another program's write first; the application file stays free for
// another program meanwhile.
TEST_F(AnotherWriterTest, ADataTransactionWaitsForTheDataFileAndLeavesTheApplicationFileFree)
{
    OtherWrites();
    OnWait([this] {
        OtherCommits();
        return true;
    });
    {
        DbTransaction tx(db(), DbTransaction::Files::Data);
        EXPECT_GE(m_waits, 1) << "the other program's lock was not waited for as the transaction began";
        valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM Plu"));
        EXPECT_NO_THROW(run(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command) "
                                           "VALUES ('2026-03-05 09:07:31', 0, 'QUESTO')")));
        EXPECT_TRUE(OtherWritesTheApplicationFileNow()) << "the application file was locked too";
        EXPECT_NO_THROW(tx.commit());
    }
    EXPECT_EQ(logRows(), 2) << "the other program's row and this one's";
    EXPECT_EQ(valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM CommandDTTmp")).toInt(), 1);
    // A transaction over both files keeps the application file to itself.
    DbTransaction both(db());
    EXPECT_FALSE(OtherWritesTheApplicationFileNow());
}

// The wait is bounded: when it ends with the other program still writing,
// the error is a busy one, told in the user's words; SQLite's and Qt's own
// words are kept for the log.
TEST_F(AnotherWriterTest, ABusyDatabaseIsToldInTheUsersWordsAndItsDetailKeptForTheLog)
{
    OtherWrites();
    OnWait([] { return false; });
    try {
        DbTransaction tx(db());
        valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM Plu"));
        writeBothFiles();
        tx.commit();
        ADD_FAILURE() << "written while another program held the database";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.busy());
        EXPECT_EQ(e.message(), QStringLiteral("Il database è in uso da un altro programma, che non lo ha liberato "
                                              "entro l'attesa: riprovare quando avrà finito"));
        EXPECT_TRUE(e.detail().contains(QStringLiteral("database is locked"))) << e.detail().toStdString();
    }
    EXPECT_EQ(m_waits, 1) << "the wait was not asked for";
    OtherCommits();
    EXPECT_EQ(logRows(), 1) << "only the other program's row";
}

// Whatever the driver's words for a busy file, the user reads one message;
// every other failure names its operation and the driver's text.
TEST(DbErrorTest, ABusyFileHasOneMessageAndOtherFailuresNameTheirOperation)
{
    const QString busy = QStringLiteral("Il database è in uso da un altro programma, che non lo ha liberato entro "
                                        "l'attesa: riprovare quando avrà finito");
    struct Case
    {
        const char *driverText;
        bool inUse;
        bool busy;
        QString message;
    };
    const Case cases[] = {
        {"database is locked Impossibile ottenere la riga", false, true, busy},
        {"database table is locked Impossibile eseguire l'istruzione", false, true, busy},
        {"il file è tenuto da un altro programma", true, true, busy},
        {"no such table: Plu Impossibile eseguire l'istruzione", false, false,
         QStringLiteral("Errore del database su qryPlu: no such table: Plu Impossibile eseguire l'istruzione")},
    };
    for (const Case &c : cases) {
        const DbError e(QStringLiteral("qryPlu"), QString::fromUtf8(c.driverText), c.inUse);
        EXPECT_EQ(e.busy(), c.busy) << c.driverText;
        EXPECT_EQ(e.message(), c.message) << c.driverText;
        EXPECT_EQ(e.detail(), QStringLiteral("qryPlu: ") + QString::fromUtf8(c.driverText));
    }
}

// A full disk and a damaged file are told apart from every other failure
// wherever SQLite meets them (its code decides, whatever its words: the
// ATTACH of a file whose schema cannot be read says only "unable to open
// database"), and passed on as a plain error they are still known by their
// words. Each is said in the user's words, the damaged file with the repair.
class DiskFullAndDamageTest : public ::testing::Test
{
protected:
    static QString wayOut()
    {
        return QStringLiteral("I programmi non lo usano finché non è riparato: chiudere Ulvo95 e ogni altro programma, "
                              "poi eseguire \"scambo /A RIPARA_DB\"");
    }
    DbFolder folder;
};

TEST_F(DiskFullAndDamageTest, AWriteBeyondTheRoomLeftIsAFullDiskAndStoresNothing)
{
    Database db;
    db.open(folder.app(), folder.data());
    // The file may grow no further: SQLite's own answer of a full disk.
    const qint64 pages = valueOf(db, QStringLiteral("PRAGMA dati.page_count")).toLongLong();
    db.execSql(QStringLiteral("PRAGMA dati.max_page_count = %1").arg(pages));
    const qint64 before = valueOf(db, QStringLiteral("SELECT COUNT(*) FROM ErrorLog")).toLongLong();
    try {
        DbTransaction transaction(db);
        QSqlQuery add = db.prepareSql(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command, Message) "
                                                     "VALUES ('2026-12-17 10:00:00', 0, 'PROVA', ?)"));
        for (int i = 0; i < 100000; ++i) {
            add.addBindValue(QString(200, QLatin1Char('x')));
            Database::exec(add, QStringLiteral("qryProva"));
        }
        transaction.commit();
        FAIL() << "the file grew past its room";
    } catch (const DbError &e) {
        EXPECT_TRUE(DbError::IsDiskFull(e)) << e.detail().toStdString();
        EXPECT_FALSE(DbError::IsDamaged(e));
        EXPECT_FALSE(e.busy());
        EXPECT_EQ(e.message(), QStringLiteral("Il database non ha potuto scrivere perché il disco è pieno: quanto doveva "
                                              "scrivervi non è stato scritto."));
        EXPECT_TRUE(e.detail().startsWith(QStringLiteral("qryProva: database or disk is full"))) << e.detail().toStdString();
        // Passed on as a plain error, it is still a full disk.
        EXPECT_TRUE(DbError::IsDiskFull(Error(e.message(), e.detail())));
    }
    EXPECT_EQ(valueOf(db, QStringLiteral("SELECT COUNT(*) FROM ErrorLog")).toLongLong(), before);
}

TEST_F(DiskFullAndDamageTest, APageThatCannotBeReadIsDamageAndTheRepairIsNamed)
{
    struct Case
    {
        const char *what;
        const char *object;  // whose first leaf is overwritten; nullptr: the file is no database
        const char *sql;     // what meets the damage once open; nullptr: the open itself
        bool namesFile;      // the operation is the file, which the message names
    };
    const Case cases[] = {
        {"the options row's page", "Opzioni", "SELECT * FROM Opzioni", false},
        {"a page of the schema", "sqlite_schema", nullptr, true},
        {"no database at all", nullptr, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DbFolder damaged;
        if (c.object) {
            const std::vector<ulvotest::DatabasePage> leaves = ulvotest::LeavesOf(damaged.data(), QString::fromLatin1(c.object));
            ASSERT_FALSE(leaves.empty());
            ulvotest::OverwritePage(damaged.data(), leaves.size() > 1 ? leaves[1].page : leaves[0].page);
        } else {
            QFile file(damaged.data());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
        }
        Database db;
        try {
            db.open(damaged.app(), damaged.data());
            if (c.sql)
                db.execSql(QString::fromLatin1(c.sql));
            ADD_FAILURE() << "read a damaged file";
        } catch (const DbError &e) {
            EXPECT_TRUE(DbError::IsDamaged(e)) << e.detail().toStdString();
            EXPECT_FALSE(DbError::IsDiskFull(e));
            const QString head = c.namesFile
                ? QStringLiteral("Il database \"%1\" è danneggiato: una sua parte non si può leggere. ").arg(damaged.data())
                : QStringLiteral("Un database dell'installazione è danneggiato: una sua parte non si può leggere. ");
            EXPECT_TRUE(e.message().startsWith(head + wayOut())) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("malformed"))) << "SQLite's words go to the log";
        }
    }
}

TEST_F(DiskFullAndDamageTest, AFileWritersWordsForAFullDiskAreKnownInEveryLanguageTheyComeIn)
{
    struct Case
    {
        QString text;
        bool diskFull;
    };
    const Case cases[] = {
        {QString::fromLocal8Bit(std::strerror(ENOSPC)), true},
        {QString::fromLocal8Bit(std::strerror(EDQUOT)), true},
        {QStringLiteral("No space left on device"), true},
        {QStringLiteral("COMMIT: database or disk is full Impossibile effettuare la transazione"), true},
        {QString::fromLocal8Bit(std::strerror(EFBIG)), false},
        {QStringLiteral("no such table: Plu"), false},
    };
    for (const Case &c : cases) {
        const Error e(QStringLiteral("il file \"totali.txt\" non si può scrivere: ") + c.text);
        EXPECT_EQ(DbError::IsDiskFull(e), c.diskFull) << c.text.toStdString();
        EXPECT_FALSE(DbError::IsDamaged(e)) << c.text.toStdString();
    }
}

// The statement of the bulk paths stores each value as Qt's own binding
// does, and reads back what Qt reads: the values of every kind a row takes.
TEST_F(TransactionTest, ASqliteStatementBindsAndReadsAsQtDoes)
{
    run(QStringLiteral("CREATE TEMP TABLE Kinds (Way TEXT, V)"));
    const QVariantList values{QVariant(42), QVariant(qint64(1) << 40), QVariant(2.5), QVariant(true),
                              QVariant(QStringLiteral("Caffè")), QVariant(QByteArray("\x01\x02", 2)),
                              QVariant(QMetaType::fromType<int>()), QVariant(QString())};
    QSqlQuery qt = db().prepareSql(QStringLiteral("INSERT INTO Kinds VALUES ('qt', ?)"));
    SqliteStatement own(db(), QStringLiteral("INSERT INTO Kinds VALUES ('own', ?)"), QStringLiteral("Kinds"));
    for (const QVariant &v : values) {
        qt.bindValue(0, v);
        Database::exec(qt, QStringLiteral("Kinds"));
        own.bind(1, v);
        own.run();
    }
    QSqlQuery stored = db().execSql(QStringLiteral(
        "SELECT a.V IS b.V AND typeof(a.V) = typeof(b.V) FROM Kinds a JOIN Kinds b ON b.rowid = a.rowid + 1 "
        "WHERE a.Way = 'qt' AND b.Way = 'own' ORDER BY a.rowid"));
    int same = 0;
    while (stored.next())
        same += stored.value(0).toInt();
    EXPECT_EQ(same, int(values.size()));

    SqliteStatement read(db(), QStringLiteral("SELECT V FROM Kinds WHERE Way = 'own' ORDER BY rowid"),
                         QStringLiteral("Kinds"));
    QSqlQuery qtRead = db().execSql(QStringLiteral("SELECT V FROM Kinds WHERE Way = 'qt' ORDER BY rowid"));
    while (read.next()) {
        ASSERT_TRUE(qtRead.next());
        EXPECT_EQ(read.value(0), qtRead.value(0));
        EXPECT_EQ(read.value(0).isNull(), qtRead.value(0).isNull());
    }
    EXPECT_FALSE(qtRead.next());
}

// A row the database refuses reads as it read through QSqlQuery, whichever
// constraint refused it, so that an import's log and a closing's message
// keep their words.
TEST_F(TransactionTest, ARowInserterRefusesARowWithQtsOwnWords)
{
    run(QStringLiteral("CREATE TEMP TABLE Parents (P INTEGER PRIMARY KEY)"));
    run(QStringLiteral("CREATE TEMP TABLE Rows (K INTEGER UNIQUE, V TEXT NOT NULL, N INTEGER CHECK (N < 10), "
                       "S INTEGER REFERENCES Parents (P))"));
    run(QStringLiteral("INSERT INTO Rows (K, V) VALUES (1, 'stored')"));
    const struct
    {
        const char *name;
        QVariantList row;  // K, V, N, S
    } cases[] = {
        {"unique", {1, QStringLiteral("again"), 0, QVariant()}},
        {"not null", {2, QVariant(QMetaType::fromType<QString>()), 0, QVariant()}},
        {"check", {3, QStringLiteral("x"), 10, QVariant()}},
        {"reference", {4, QStringLiteral("x"), 0, 999}},
    };
    const QString sql = QStringLiteral("INSERT INTO Rows (K, V, N, S) VALUES (?, ?, ?, ?)");
    RowInserter own(db(), QStringLiteral("Rows"), {"K", "V", "N", "S"}, QStringLiteral("Rows"));
    for (const auto &c : cases) {
        QString qtText;
        QSqlQuery qt = db().prepareSql(sql);
        for (int i = 0; i < c.row.size(); ++i)
            qt.bindValue(i, c.row[i]);
        try {
            Database::exec(qt, QStringLiteral("Rows"));
            ADD_FAILURE() << c.name << ": Qt stored the row";
        } catch (const DbError &e) {
            qtText = e.message();
        }
        try {
            own.insert(c.row);
            ADD_FAILURE() << c.name << ": the inserter stored the row";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), qtText) << c.name;
        }
    }
    EXPECT_EQ(own.inserted(), 0);
    EXPECT_EQ(valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM Rows")).toInt(), 1);
}

// With a key to skip on, a row whose key is stored is left out and the
// stored one kept; the columns not named take their defaults.
TEST_F(TransactionTest, ARowInserterSkipsAStoredKeyAndCountsWhatItInserted)
{
    run(QStringLiteral("CREATE TEMP TABLE Rows (A INTEGER, B INTEGER, V TEXT, D INTEGER DEFAULT 7, "
                       "PRIMARY KEY (A, B))"));
    RowInserter rows(db(), QStringLiteral("Rows"), {"A", "B", "V"}, QStringLiteral("Rows"), {"A", "B"});
    const struct
    {
        int a, b;
        const char *v;
        bool inserted;
    } cases[] = {{1, 1, "first", true}, {1, 2, "other", true}, {1, 1, "second", false}, {2, 1, "third", true}};
    for (const auto &c : cases) {
        rows.bind(1, c.a);
        rows.bind(2, c.b);
        rows.bind(3, QString::fromLatin1(c.v));
        EXPECT_EQ(rows.insert(), c.inserted) << c.v;
    }
    EXPECT_EQ(rows.inserted(), 3);
    EXPECT_EQ(valueOf(db(), QStringLiteral("SELECT group_concat(V || D, ',') FROM (SELECT V, D FROM Rows "
                                           "ORDER BY A, B)"))
                  .toString(),
              QStringLiteral("first7,other7,third7"));
}

TEST(NamedQueriesTest, QueriesArePreparedByNameWithBoundValues)
{
    NamedQueries registry;
    registry.add(QStringLiteral("qryModel"), QStringLiteral("SELECT CodTipoScale FROM Services WHERE DesTipoScale = :Name"));
    // A view may join the two files; other statements select from it.
    registry.addView(QStringLiteral("serTest-Families"),
                     QStringLiteral("SELECT g.DesGroupScale, o.ValEuro FROM GroupScale g, Opzioni o"));
    EXPECT_THROW(registry.add(QStringLiteral("qryModel"), QStringLiteral("SELECT 1")), std::logic_error);

    DbFolder folder;
    Database db;
    db.open(folder.app(), folder.data(), registry);

    QSqlQuery q = db.prepare(QStringLiteral("qryModel"));
    q.bindValue(QStringLiteral(":Name"), QStringLiteral("vel"));
    EXPECT_EQ(Database::scalar(q, QStringLiteral("qryModel")).toInt(), 3);

    q = db.prepareSql(QStringLiteral("SELECT COUNT(*) FROM \"serTest-Families\" WHERE ValEuro > 1900"));
    EXPECT_EQ(Database::scalar(q, QStringLiteral("view")).toInt(), 4);

    try {
        db.prepare(QStringLiteral("qryNotThere"));
        FAIL() << "prepared an unknown query";
    } catch (const DbError &e) {
        EXPECT_EQ(e.operation(), QStringLiteral("qryNotThere"));
    }
}

// Every saved query of the shared library names tables and columns that the
// delivered databases have.
TEST(NamedQueriesTest, EverySavedQueryPreparesOnTheDeliveredDatabases)
{
    DbFolder folder;
    Database db;
    db.open(folder.app(), folder.data());
    const QStringList names = NamedQueries::global().names();
    EXPECT_TRUE(names.contains(QStringLiteral("qryFrmOpzioniIn")));
    for (const QString &name : names)
        EXPECT_NO_THROW(db.prepare(name)) << name.toStdString();
}

class RelinkTest : public SharedDbTest
{
};

TEST_F(RelinkTest, SucceedsOnDeliveredDatabases)
{
    QString reason;
    EXPECT_TRUE(UlvoMain::RelinkTables(db(), m_folder.data(), &reason)) << reason.toStdString();
    EXPECT_EQ(db().dataPath(), m_folder.data());
    EXPECT_EQ(valueOf(db(), QStringLiteral("SELECT COUNT(*) FROM Opzioni")).toInt(), 1);
}

TEST_F(RelinkTest, FailsNamingTheMissingTable)
{
    db().close();
    {
        Database other;
        other.open(m_folder.app(), m_folder.data());
        other.execSql(QStringLiteral("DROP TABLE dati.TabPeso"));
    }
    db().open(m_folder.app(), m_folder.data());
    QString reason;
    EXPECT_FALSE(UlvoMain::RelinkTables(db(), m_folder.data(), &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("TabPeso"))) << reason.toStdString();
}

TEST_F(RelinkTest, FailsOnAMissingDataFile)
{
    const QString missing = m_folder.path(QStringLiteral("Altro.mdb"));
    QString reason;
    EXPECT_FALSE(UlvoMain::RelinkTables(db(), missing, &reason));
    EXPECT_TRUE(reason.contains(missing)) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
} // namespace ulvo::test
