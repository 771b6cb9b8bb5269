// Databases of an earlier release carried forward to this release's schema,
// every row kept, and the databases the programs cannot use refused by name,
// both files left byte for byte as they were.
#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "database/schemaupgrade.h"
#include "tests/support/delivereddatabases.h"
#include "tests/support/earlierrelease.h"
#include "tests/support/qstringprint.h"
#include "dbaccess/database.h"
#include "dbaccess/dberror.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <map>

namespace ulvo::test {
namespace {

// Statements on the two files through a connection of the test's own: the
// application database with the data database attached as the programs
// attach it.
void runOn(const QString &app, const QString &data, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shop"));
        db.setDatabaseName(app);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("ATTACH DATABASE '%1' AS dati").arg(data)));
        for (const QString &sql : statements)
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("shop"));
}

// Every row of every table of both files, as text, by table; only the
// columns given for a table when columns names it.
using Rows = std::map<QString, QStringList>;
Rows rowsOf(const QString &app, const QString &data, const std::map<QString, QStringList> &columns = {})
{
    Rows rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(app);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("ATTACH DATABASE '%1' AS dati").arg(data)));
        QStringList tables;
        for (const char *schema : {"main", "dati"}) {
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")
                                   .arg(QLatin1String(schema))));
            while (q.next())
                tables << QLatin1String(schema) + QLatin1Char('.') + q.value(0).toString();
        }
        for (const QString &table : tables) {
            const auto chosen = columns.find(table);
            const QString list = chosen == columns.end()
                ? QStringLiteral("*")
                : QLatin1Char('"') + chosen->second.join(QStringLiteral("\", \"")) + QLatin1Char('"');
            const qsizetype dot = table.indexOf(QLatin1Char('.'));
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2.\"%3\" ORDER BY rowid")
                                   .arg(list, table.left(dot), table.mid(dot + 1))));
            QStringList &out = rows[table];
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                out << values.join(QLatin1Char('|'));
            }
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return rows;
}

// The column names of every table of both files.
std::map<QString, QStringList> columnsOf(const QString &app, const QString &data)
{
    std::map<QString, QStringList> columns;
    for (const auto &[schema, path] : {std::pair{QStringLiteral("main"), app}, std::pair{QStringLiteral("dati"), data}}) {
        for (const SchemaObject &o : DescribeFile(path).objects) {
            for (const SchemaColumn &c : o.columns)
                columns[schema + QLatin1Char('.') + o.name] << c.name;
        }
    }
    return columns;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A day of a shop on the first release: a department, two products, an
// operator with a PIN, a closing with its totals, a subtotal read and the
// administrator.
const QStringList kShopDay = {
    QStringLiteral("INSERT INTO dati.Reparto (CodReparto, DesReparto) VALUES (7, 'Macelleria')"),
    QStringLiteral("INSERT INTO dati.Plu (CodReparto, CodPlu, CodCustomer, DesPlu, PzUnita) VALUES "
                   "(7, 101, 0, 'Lonza', 24.9), (7, 102, 0, 'Coppa', 18.5)"),
    QStringLiteral("INSERT INTO dati.Operatore (CodOperatore, NomeOperatore, PIN) VALUES (3, 'Gina', '4711')"),
    QStringLiteral("INSERT INTO dati.Utente (UserLogin, UserPassword, UserDesc) VALUES "
                   "('Amministratore', '$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA', 'Amministratore')"),
    QStringLiteral("INSERT INTO dati.Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('2026-12-14 20:00:00', 0, 3)"),
    QStringLiteral("INSERT INTO dati.Total_Plu (IdData, CodReparto, CodPlu, SalesValue, TransactionCount) VALUES "
                   "('2026-12-14 20:00:00', 7, 101, 249000, 10), ('2026-12-14 20:00:00', 7, 102, 92500, 5)"),
    QStringLiteral("INSERT INTO main.Total_Plu_Tmp (IdData, CodReparto, CodPlu, SalesValue) VALUES "
                   "('15/12/26 10:00:00', 7, 101, 24900)"),
    QStringLiteral("INSERT INTO main.Total_Reparto_Tmp (IdData, CodDepartment, SalesValue) VALUES "
                   "('15/12/26 10:00:00', 7, 24900)"),
};

class CarryForwardTest : public ::testing::Test
{
protected:
    QString app() const { return m_dir.filePath(QStringLiteral("ScaleApp.mdb")); }
    QString data() const { return m_dir.filePath(QStringLiteral("Scale.mdb")); }
    static QString delivered(const char *name) { return QDir(deliveredFolder()).filePath(QLatin1String(name)); }
    void version1() const { writeVersion1Databases(m_dir.path()); }
    void current() const
    {
        ASSERT_TRUE(QFile::copy(delivered("ScaleApp.mdb"), app()));
        ASSERT_TRUE(QFile::copy(delivered("Scale.mdb"), data()));
    }

    QTemporaryDir m_dir;
};

TEST_F(CarryForwardTest, Version1ReachesThisReleaseWithEveryRowKept)
{
    version1();
    runOn(app(), data(), kShopDay);
    const std::map<QString, QStringList> columns = columnsOf(app(), data());
    const Rows before = rowsOf(app(), data());
    ASSERT_EQ(before.at(QStringLiteral("dati.Plu")).size(), 2);

    const std::vector<CarriedForward> carried = CarryForward(app(), data());
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_EQ(CarriedText(carried[0]),
              QStringLiteral("Il database \"%1\" è stato aggiornato dalla versione 1 dello schema alla 2.").arg(app()));
    EXPECT_EQ(carried[1].path, data());
    EXPECT_EQ(carried[1].from, 1);

    // Every row of every table of the first release, column by column; the
    // new tables empty.
    const Rows after = rowsOf(app(), data(), columns);
    for (const auto &[table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
    for (const auto &[table, rows] : after)
        EXPECT_TRUE(before.contains(table) || rows.isEmpty()) << table.toStdString();
    // The clearing runs, the remainder's journal and its eight tables, the
    // closings stored apart.
    EXPECT_EQ(after.size(), before.size() + 11);
    // The new column of the subtotals read before holds its default.
    EXPECT_EQ(rowsOf(app(), data()).at(QStringLiteral("main.Total_Plu_Tmp")).first().section(QLatin1Char('|'), -1),
              QStringLiteral("0"));
    // Exactly the schema the creation scripts make, object for object.
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
        const Schema carriedSchema = DescribeFile(m_dir.filePath(QLatin1String(name)));
        const Schema made = DescribeFile(delivered(name));
        EXPECT_EQ(carriedSchema.version, 2) << name;
        EXPECT_EQ(SchemaDifference(carriedSchema, made), QString()) << name;
        ASSERT_EQ(carriedSchema.objects.size(), made.objects.size()) << name;
        for (std::size_t i = 0; i < made.objects.size(); ++i)
            EXPECT_EQ(carriedSchema.objects[i].sql, made.objects[i].sql) << name;
    }
    // The programs open them and reach the new tables.
    Database db;
    db.open(app(), data());
    db.execSql(QStringLiteral("INSERT INTO Total_Azzeramento (IdData, Corsa, Parte, Ordine, IdScale, Esito) "
                              "VALUES ('2026-12-15 20:00:00', 1, 'totali', 'Totalcom.090', 1, 1)"));
    db.execSql(QStringLiteral("INSERT INTO Total_NonSeparabile (IdData, Chiusure, Macchine) "
                              "VALUES ('2026-12-16 20:00:00', '15/12/2026 20:00:00', '2')"));
    db.close();

    // Once carried, nothing more to do.
    EXPECT_TRUE(CarryForward(app(), data()).empty());
}

// A store's data database of the first release under this release's
// application database: only the data database is carried.
TEST_F(CarryForwardTest, OnlyTheOlderFileIsCarried)
{
    version1();
    QFile::remove(app());
    ASSERT_TRUE(QFile::copy(delivered("ScaleApp.mdb"), app()));
    const QByteArray appBefore = bytesOf(app());
    const std::vector<CarriedForward> carried = CarryForward(app(), data());
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].path, data());
    EXPECT_EQ(bytesOf(app()), appBefore);
    EXPECT_EQ(DescribeFile(data()).version, 2);
}

struct Refusal
{
    const char *name;
    bool firstRelease;      // the files of version 1, else of this release
    const char *statement;  // what makes them unusable, on the two files
    const char *file;       // the file named
    const char *why;
};

void PrintTo(const Refusal &r, std::ostream *os) { *os << r.name; }

class RefusalTest : public CarryForwardTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusalTest, NamesTheFileAndChangesNeither)
{
    const Refusal &c = GetParam();
    if (c.firstRelease)
        version1();
    else
        current();
    runOn(app(), data(), {QString::fromUtf8(c.statement)});
    const QByteArray appBefore = bytesOf(app());
    const QByteArray dataBefore = bytesOf(data());
    try {
        CarryForward(app(), data());
        ADD_FAILURE() << "carried forward";
    } catch (const SchemaRefused &e) {
        EXPECT_TRUE(e.message().contains(QLatin1Char('"') + m_dir.filePath(QLatin1String(c.file)) + QLatin1Char('"')))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << e.message().toStdString();
    }
    EXPECT_EQ(bytesOf(app()), appBefore);
    EXPECT_EQ(bytesOf(data()), dataBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Databases, RefusalTest,
    ::testing::Values(
        Refusal{"DataOfANewerRelease", false, "PRAGMA dati.user_version = 3", "Scale.mdb",
                "è della versione 3 dello schema, più recente di questi programmi (versione 2)"},
        Refusal{"ApplicationOfANewerRelease", true, "PRAGMA main.user_version = 9", "ScaleApp.mdb",
                "è della versione 9 dello schema, più recente"},
        Refusal{"NoVersionAtAll", false, "PRAGMA dati.user_version = 0", "Scale.mdb",
                "è della versione 0 dello schema, che questi programmi (versione 2) non sanno aggiornare"},
        // The case of a database made before the clearing runs were
        // journalled that nevertheless says it is of this release.
        Refusal{"ThisReleaseWithoutTheClearingRuns", false, "DROP TABLE dati.Total_Azzeramento", "Scale.mdb",
                "non ha quello che la sua versione dello schema (2) richiede: manca la tabella Total_Azzeramento"},
        Refusal{"ThisReleaseWithoutAColumn", false, "ALTER TABLE main.Total_Plu_Tmp DROP COLUMN CodGroupScale",
                "ScaleApp.mdb", "manca la colonna CodGroupScale della tabella Total_Plu_Tmp"},
        Refusal{"FirstReleaseWithoutATable", true, "DROP TABLE dati.Total_Chiusura", "Scale.mdb",
                "manca la tabella Total_Chiusura"},
        // The application database's step has run when the data database's
        // fails: one transaction, so neither file keeps anything of it.
        Refusal{"AStepThatFails", true, "CREATE TABLE dati.Total_Residuo (Nota TEXT)", "Scale.mdb",
                "dalla versione 1 dello schema alla 2; i database sono rimasti com'erano"}),
    [](const ::testing::TestParamInfo<Refusal> &p) { return std::string(p.param.name); });

// Another program writing the data database: the carrying waits, then gives
// up busy, both files untouched.
TEST_F(CarryForwardTest, AnotherProgramWritingMakesItBusy)
{
    version1();
    const QByteArray appBefore = bytesOf(app());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(data());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Opzioni SET NEGOZIO = 'altro programma'")));
        try {
            CarryForward(app(), data());
            ADD_FAILURE() << "carried forward";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.busy()) << e.detail().toStdString();
        }
        EXPECT_TRUE(q.exec(QStringLiteral("COMMIT")));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_EQ(bytesOf(app()), appBefore);
    EXPECT_EQ(DescribeFile(data()).version, 1);
}

} // namespace
} // namespace ulvo::test
