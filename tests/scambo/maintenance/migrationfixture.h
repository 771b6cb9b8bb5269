#pragma once
// The data migration's fixture: a working data database with rows of its
// own, an earlier archive (the delivered data database with the network rows
// of the rebuild's own tests, two products, a user and the shop's name), the
// driver's network files as they were, and helpers that read databases aside.
#include "scambo/maintenance/migration.h"

#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/transmission/networkrows.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace migrationtest {

using namespace ulvo;

// The network files expected from the rebuild's own rows, kept with its tests.
inline QByteArray ExpectedFile(const QString &name)
{
    QFile expected(QStringLiteral(ULVO_SOURCE_DIR "/tests/ulvo95/transmission/data/") + name);
    return expected.open(QIODevice::ReadOnly) ? expected.readAll() : QByteArray("<no expected file>");
}

// A file's bytes; empty when it is missing.
inline QByteArray ExpectedFileAt(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs statements on a database file of the test's own.
inline void runOn(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
        for (const QString &sql : statements)
            ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// Every row of the migrated tables, as text: equal dumps, equal data.
inline QStringList dump(const QString &path)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dump"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(db.open());
        QStringList tables;
        for (const scambo::maintenance::MigrationStep &step : scambo::maintenance::MigrationPlan())
            if (step.kind == scambo::maintenance::MigrationStep::Kind::Append)
                tables << QString::fromLatin1(step.table);
        for (const QString &table : tables) {
            QSqlQuery query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(table), db);
            while (query.next()) {
                QStringList values{table};
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dump"));
    return rows;
}

inline QString value(const QString &path, const QString &sql)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("value"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(sql, db);
        if (query.next())
            result = query.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("value"));
    return result;
}

// The earlier archive: the delivered data database with the network rows of
// the rebuild's own tests, two products, a user and the shop's name.
inline QStringList archiveRows()
{
    QStringList rows;
    for (const char *sql : test::kNetworks)
        rows << QString::fromUtf8(sql);
    rows << QStringLiteral("UPDATE Reparto SET fFormEtich = 1, CodFormEtich = '03', fTabIva1 = 1, CodTabIva1 = '0', "
                           "fCliche = 0, CodCliche = '7' WHERE CodReparto = 5")
         << QStringLiteral("UPDATE Reparto SET fTipoData2 = 1, CodTipoData2 = '1', fDurata2 = 1, CodDurata2 = '15' "
                           "WHERE CodReparto = 0")
         << QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN) VALUES (5, 1, 'Bistecca', NULL), "
                           "(6, 2, 'Lasagne', '2000123')")
         << QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES ('mario', 'segreta', 'Mario')")
         << QStringLiteral("UPDATE Opzioni SET DesNegozio = 'Negozio di prima'");
    return rows;
}

class MigrationTest : public test::NetworkRowsTest
{
protected:
    void SetUp() override
    {
        // The working database holds rows of its own that the migration replaces.
        test::NetworkRowsTest::SetUp();
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN) VALUES (5, 9, 'Da sostituire', '0')"));
        shared().gDBDati = m_folder.data();
        ASSERT_TRUE(QFile::copy(QDir(test::deliveredFolder()).filePath(QStringLiteral("Scale.mdb")), archive()));
        runOn(archive(), archiveRows());
        driver.write(QStringLiteral("Network.ctl"), "previous\r\n");
        driver.write(QStringLiteral("Default.ctl"), "previous\r\n");
    }
    QString archive() const { return m_folder.path(QStringLiteral("Vecchio.mdb")); }
    // The archive made again with the earlier release's rows and sql (run
    // with no reference checked, as that release did), and no list or log
    // of an earlier run.
    void remakeArchive(const QStringList &sql)
    {
        QFile::remove(archive());
        QFile::remove(scambo::maintenance::DroppedRowsFile(archive()));
        QFile::remove(m_folder.path(QStringLiteral("Scambo.log")));
        ASSERT_TRUE(QFile::copy(QDir(test::deliveredFolder()).filePath(QStringLiteral("Scale.mdb")), archive()));
        runOn(archive(), archiveRows() << QStringLiteral("PRAGMA foreign_keys = OFF") << sql);
    }
    int migrate(const QString &old)
    {
        scambo::maintenance::MigrationRequest request;
        request.iTipoForm = 0;
        request.oldArchive = old;
        return scambo::maintenance::runDataMigration(ulvo::shared().gDatabase, request, notifier);
    }
    // The working data database through the program's own connection.
    QStringList current()
    {
        db().close();
        const QStringList rows = dump(m_folder.data());
        db().open(m_folder.app(), m_folder.data());
        return rows;
    }
    QString lastMessage() const { return notifier.seen.empty() ? QString() : notifier.seen.back().text; }

    ulvotest::RecordingNotifier notifier;
};

} // namespace migrationtest
