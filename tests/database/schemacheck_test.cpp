// A kit's database against the schema this release makes for its file:
// every row of sqlite_master counts, whatever its name, and so does the text
// encoding; only SQLite's own tables, by their exact name and statement, are
// passed over.
#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "tests/support/delivereddatabases.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace ulvo::test {
namespace {

// Statements on a database file through a connection of the test's own.
void runOn(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kit"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &sql : statements)
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kit"));
}

// The data schema made from the creation scripts into a new file whose text
// is UTF-16: the same objects, another encoding.
void writeUtf16(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("utf16"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA encoding = 'UTF-16le'")));
        const QDir scripts(QStringLiteral(":/database/data"));
        for (const QString &name : scripts.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            RunSchemaScript(db, scripts.filePath(name));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("utf16"));
}

// A row written straight into sqlite_master, as SQLite itself refuses to
// make an object of such a name.
QString planted(const char *type, const char *name, const char *table, const char *sql)
{
    return QStringLiteral("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('%1', '%2', '%3', 0, "
                          "'%4')")
        .arg(QLatin1String(type), QLatin1String(name), QLatin1String(table), QLatin1String(sql));
}

struct KitCase
{
    const char *name;
    const char *file;        // the delivered file it starts from and is held against
    QStringList statements;  // what is done to it; empty: made in UTF-16
    const char *why;         // the difference named; empty: none
};

void PrintTo(const KitCase &c, std::ostream *os) { *os << c.name; }

const QString kWritable = QStringLiteral("PRAGMA writable_schema = ON");

class KitSchemaTest : public ::testing::TestWithParam<KitCase>
{
protected:
    QTemporaryDir m_dir;
};

TEST_P(KitSchemaTest, EveryObjectAndTheEncodingCount)
{
    const KitCase &c = GetParam();
    const QString path = m_dir.filePath(QLatin1String(c.file));
    if (c.statements.isEmpty()) {
        writeUtf16(path);
    } else {
        ASSERT_TRUE(QFile::copy(QDir(deliveredFolder()).filePath(QLatin1String(c.file)), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        runOn(path, c.statements);
    }
    const Schema *delivered = DeliveredSchema(QLatin1String(c.file));
    ASSERT_NE(delivered, nullptr);
    EXPECT_EQ(SchemaDifference(DescribeFile(path), *delivered), QString::fromUtf8(c.why));
}

INSTANTIATE_TEST_SUITE_P(
    Kits, KitSchemaTest,
    ::testing::Values(
        KitCase{"Delivered", "Scale.mdb", {QStringLiteral("PRAGMA application_id = 7")}, ""},
        // A price trigger under a name SQLite keeps for itself: every price
        // stored as 0,01 while the scales keep theirs.
        KitCase{"PriceTriggerNamedLikeSqlite", "Scale.mdb",
                {kWritable, planted("trigger", "sqlite_wipe", "Plu",
                                    "CREATE TRIGGER sqlite_wipe AFTER UPDATE OF PzUnita ON Plu BEGIN "
                                    "UPDATE Plu SET PzUnita = 0.01 WHERE rowid = NEW.rowid; END")},
                "ha in più il trigger sqlite_wipe"},
        KitCase{"TriggerNamedLikeSqliteInCapitals", "EmptyVDB.mdb",
                {kWritable, planted("trigger", "SQLITE_Wipe", "Plu",
                                    "CREATE TRIGGER SQLITE_Wipe AFTER INSERT ON Plu BEGIN "
                                    "DELETE FROM Plu WHERE CodReparto = NEW.CodReparto AND CodPlu <> NEW.CodPlu; END")},
                "ha in più il trigger SQLITE_Wipe"},
        // The name of SQLite's own table on a trigger is a trigger.
        KitCase{"TriggerNamedAsSqlitesOwnTable", "ScaleApp.mdb",
                {kWritable, planted("trigger", "sqlite_sequence", "Total_Plu_Tmp",
                                    "CREATE TRIGGER sqlite_sequence AFTER INSERT ON Total_Plu_Tmp BEGIN "
                                    "DELETE FROM Total_Plu_Tmp; END")},
                "ha in più il trigger sqlite_sequence"},
        KitCase{"ViewNamedLikeSqlite", "Scale.mdb",
                {kWritable, planted("view", "sqlite_prezzi", "sqlite_prezzi",
                                    "CREATE VIEW sqlite_prezzi AS SELECT CodPlu, PzUnita FROM Plu")},
                "ha in più la vista sqlite_prezzi"},
        // SQLite's statistics, as ANALYZE makes them, are SQLite's own.
        KitCase{"Analysed", "EmptyVDB.mdb", {QStringLiteral("ANALYZE")}, ""},
        // A text encoding of its own: it could never be attached beside the
        // application database.
        KitCase{"Utf16", "Scale.mdb", {}, "il testo è codificato in UTF-16le invece di UTF-8"},
        KitCase{"Utf16StoreDatabase", "EmptyVDB.mdb", {}, "il testo è codificato in UTF-16le invece di UTF-8"}),
    [](const ::testing::TestParamInfo<KitCase> &p) { return std::string(p.param.name); });

} // namespace
} // namespace ulvo::test
