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
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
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
    void version2() const { writeEarlierDatabases(m_dir.path(), 2); }
    void version3() const { writeEarlierDatabases(m_dir.path(), 3); }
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
    // How long it took ends the line, in tenths of a second as the shop
    // reads them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Il database \"%1\" è stato aggiornato dalla versione 1 dello schema "
                                                  "alla 4 in \\d+,\\d s\\.$")
                                       .arg(QRegularExpression::escape(app())))
                    .match(CarriedText(carried[0]))
                    .hasMatch())
        << CarriedText(carried[0]).toStdString();
    CarriedForward timed = carried[0];
    timed.milliseconds = 1432;
    EXPECT_EQ(CarriedText(timed),
              QStringLiteral("Il database \"%1\" è stato aggiornato dalla versione 1 dello schema alla 4 in 1,4 s.").arg(app()));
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
    // closings stored apart, the departments the scales may hold.
    EXPECT_EQ(after.size(), before.size() + 12);
    // The new column of the subtotals read before holds its default.
    EXPECT_EQ(rowsOf(app(), data()).at(QStringLiteral("main.Total_Plu_Tmp")).first().section(QLatin1Char('|'), -1),
              QStringLiteral("0"));
    // Exactly the schema the creation scripts make, object for object.
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
        const Schema carriedSchema = DescribeFile(m_dir.filePath(QLatin1String(name)));
        const Schema made = DescribeFile(delivered(name));
        EXPECT_EQ(carriedSchema.version, kSchemaVersion) << name;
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

// The third release's files: a person's answer on a clearing kept, with no
// question recorded for it (it is quoted alone, as before); the departments
// the scales may hold, empty until the next closing notes them. Exactly the
// schema the creation scripts make.
TEST_F(CarryForwardTest, Version3KeepsTheAnswersAndNotesNoDepartment)
{
    version3();
    runOn(app(), data(),
          {QStringLiteral("INSERT INTO dati.Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('2026-12-15 20:00:00', 2, 4)"),
           QStringLiteral("INSERT INTO dati.Total_Azzeramento (IdData, Corsa, Parte, Ordine, IdScale, Esito) VALUES "
                          "('2026-12-15 20:00:00', 1, 'totali', 'Totalcom.090', 30, 5), "
                          "('2026-12-15 20:00:00', 1, 'totali', 'Totalcom.090', 31, 5)")});
    const Rows before = rowsOf(app(), data());

    ASSERT_EQ(CarryForward(app(), data()).size(), 2u);

    const Rows after = rowsOf(app(), data());
    EXPECT_EQ(after.at(QStringLiteral("dati.Total_Azzeramento")),
              QStringList({QStringLiteral("2026-12-15 20:00:00|1|totali|Totalcom.090|30|5|NULL"),
                           QStringLiteral("2026-12-15 20:00:00|1|totali|Totalcom.090|31|5|NULL")}));
    EXPECT_EQ(after.at(QStringLiteral("dati.Total_Chiusura")), before.at(QStringLiteral("dati.Total_Chiusura")));
    EXPECT_TRUE(after.at(QStringLiteral("dati.Total_RepartoBilance")).isEmpty());
    EXPECT_EQ(after.size(), before.size() + 1);
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
        const Schema carriedSchema = DescribeFile(m_dir.filePath(QLatin1String(name)));
        const Schema made = DescribeFile(delivered(name));
        EXPECT_EQ(SchemaDifference(carriedSchema, made), QString()) << name;
        ASSERT_EQ(carriedSchema.objects.size(), made.objects.size()) << name;
        for (std::size_t i = 0; i < made.objects.size(); ++i)
            EXPECT_EQ(carriedSchema.objects[i].sql, made.objects[i].sql) << name;
    }
}

// A file of this version that lost one of its indexes, or holds another
// under its name (a UNIQUE one would refuse the second closing of a family):
// the start makes it again as the creation scripts write it and says so;
// rows, and every other object, are left as they were. A file of version 2
// with the same plant gets it right on the way.
struct IndexCase
{
    const char *name;
    int version;  // 2 or this one
    QStringList plant;
    const char *index;
    const char *definition;  // as the creation script writes it
    bool replaced;
};

void PrintTo(const IndexCase &c, std::ostream *os) { *os << c.name; }

class IndexTest : public CarryForwardTest, public ::testing::WithParamInterface<IndexCase>
{
};

TEST_P(IndexTest, IsMadeAgainAsThisVersionMakesIt)
{
    const IndexCase &c = GetParam();
    if (c.version == 2)
        version2();
    else
        current();
    runOn(app(), data(), c.plant + QStringList{QStringLiteral("INSERT INTO dati.Total_Chiusura (IdData, CodGroupScale, Stato) "
                                                              "VALUES ('2026-12-15 20:00:00', 0, 3)")});
    const Rows before = rowsOf(app(), data());
    std::vector<QString> told;

    const std::vector<CarriedForward> carried =
        CarryForward(app(), data(), [&](const QString &text) { told.push_back(text); });

    QStringList texts;
    for (const CarriedForward &done : carried)
        texts << CarriedText(done);
    const QString index = QLatin1String(c.index);
    const QString said = c.replaced
        ? QStringLiteral("Il database \"%1\" aveva un indice %2 con un'altra definizione: è stato sostituito con "
                         "quello di questa versione.")
        : QStringLiteral("Il database \"%1\" non aveva l'indice %2 di questa versione: è stato creato di nuovo.");
    EXPECT_EQ(texts.last(), said.arg(data(), index));
    EXPECT_EQ(told.back(), QStringLiteral("Database \"%1\": creazione dell'indice %2...").arg(data(), index));
    EXPECT_EQ(carried.size(), c.version == 2 ? 3u : 1u);
    // Before the work, what it is: the wait window's line, the batch's.
    if (c.version == 2) {
        EXPECT_EQ(told.front(),
                  QStringLiteral("Aggiornamento del database \"%1\" dalla versione 2 dello schema alla 4...").arg(app()));
    }
    // Every row kept; a table the step made is empty.
    const Rows after = rowsOf(app(), data());
    for (const auto &[table, rows] : after)
        EXPECT_EQ(rows, before.contains(table) ? before.at(table) : QStringList()) << table.toStdString();
    const Schema schema = DescribeFile(data());
    EXPECT_EQ(SchemaDifference(schema, DescribeFile(delivered("Scale.mdb"))), QString());
    const auto it = std::find_if(schema.objects.begin(), schema.objects.end(),
                                 [&](const SchemaObject &o) { return o.name == index; });
    ASSERT_NE(it, schema.objects.end());
    EXPECT_EQ(it->sql, NormalisedSql(QLatin1String(c.definition)));
    // A second closing of the family is stored.
    runOn(app(), data(), {QStringLiteral("INSERT INTO dati.Total_Chiusura (IdData, CodGroupScale, Stato) "
                                         "VALUES ('2026-12-16 20:00:00', 0, 1)")});
    EXPECT_TRUE(CarryForward(app(), data()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, IndexTest,
    ::testing::Values(
        IndexCase{"missing", kSchemaVersion, {QStringLiteral("DROP INDEX dati.Total_Plu_IdData")}, "Total_Plu_IdData",
                  "CREATE INDEX Total_Plu_IdData ON Total_Plu (IdData, CodReparto, CodPlu)", false},
        IndexCase{"hostileUnique", kSchemaVersion,
                  {QStringLiteral("DROP INDEX dati.Total_Chiusura_Famiglia"),
                   QStringLiteral("CREATE UNIQUE INDEX dati.Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale)")},
                  "Total_Chiusura_Famiglia", "CREATE INDEX Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale)",
                  true},
        IndexCase{"hostileUniqueOfVersion2", 2,
                  {QStringLiteral("DROP INDEX IF EXISTS dati.Total_Chiusura_Famiglia"),
                   QStringLiteral("CREATE UNIQUE INDEX dati.Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale)")},
                  "Total_Chiusura_Famiglia", "CREATE INDEX Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale)",
                  true}),
    [](const ::testing::TestParamInfo<IndexCase> &p) { return std::string(p.param.name); });

// Every shape a build of an earlier version left. Of version 1: the first
// release's, then with the subtotals' family, the clearing runs, the
// remainders, and last every table and column of version 2 (the build before
// the version was raised). Of version 2: the second release's, and that of
// the build before version 3 (its indexes already made); of version 3 the
// same. Each is carried
// forward to exactly this release's schema, every row kept, those of the
// tables and columns it had already included.
struct ShapeCase
{
    const char *name;
    int version;
    bool previousBuild;      // this release's schema under that version, else the release's own
    QStringList statements;  // what the build had more, and rows in it
};

void PrintTo(const ShapeCase &c, std::ostream *os) { *os << c.name; }

class ShapeTest : public CarryForwardTest, public ::testing::WithParamInterface<ShapeCase>
{
};

const QStringList kFamilyOfSubtotals = {
    QStringLiteral("ALTER TABLE main.Total_Plu_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0"),
    QStringLiteral("ALTER TABLE main.Total_Reparto_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0"),
    QStringLiteral("ALTER TABLE main.Total_Operatore_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0"),
    QStringLiteral("ALTER TABLE main.Total_GruppoMerc_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0"),
    QStringLiteral("INSERT INTO main.Total_Plu_Tmp (IdData, CodReparto, CodPlu, SalesValue, CodGroupScale) VALUES "
                   "('15/12/26 11:00:00', 7, 102, 1850, 3)"),
};
const QStringList kClearingRuns = {
    QStringLiteral("CREATE TABLE dati.Total_Azzeramento (IdData TEXT NOT NULL, Corsa INTEGER NOT NULL, "
                   "Parte TEXT NOT NULL, Ordine TEXT NOT NULL, IdScale INTEGER NOT NULL, Esito INTEGER NOT NULL, "
                   "PRIMARY KEY (IdData, Corsa, IdScale))"),
    QStringLiteral("INSERT INTO dati.Total_Azzeramento VALUES ('2026-12-14 20:00:00', 1, 'totali', 'Totalcom.090', 2, 1)"),
};
const QStringList kRemainders = {
    QStringLiteral("CREATE TABLE dati.Total_Residuo (IdData TEXT NOT NULL, Parte TEXT NOT NULL, "
                   "IdScale INTEGER NOT NULL, PRIMARY KEY (IdData, Parte, IdScale))"),
    QStringLiteral("CREATE TABLE dati.Total_Grand_Residuo AS SELECT * FROM dati.Total_Grand WHERE 0"),
    QStringLiteral("CREATE TABLE dati.Total_Plu_Residuo AS SELECT * FROM dati.Total_Plu WHERE 0"),
    QStringLiteral("CREATE TABLE dati.Total_GruppoMerc_Residuo AS SELECT * FROM dati.Total_GruppoMerc WHERE 0"),
    QStringLiteral("CREATE TABLE dati.Total_Operatore_Residuo AS SELECT * FROM dati.Total_Operatore WHERE 0"),
    QStringLiteral("CREATE TABLE dati.Total_Orario_Residuo AS SELECT * FROM dati.Total_Orario WHERE 0"),
    QStringLiteral("CREATE TABLE dati.Total_Reparto_Residuo AS SELECT * FROM dati.Total_Reparto WHERE 0"),
    QStringLiteral("CREATE TABLE dati.Total_Hand_Residuo AS SELECT * FROM dati.Total_Hand WHERE 0"),
    QStringLiteral("CREATE TABLE dati.Total_Carcassa_Residuo AS SELECT * FROM dati.Total_Carcassa WHERE 0"),
    QStringLiteral("INSERT INTO dati.Total_Residuo VALUES ('2026-12-14 20:00:00', 'totali', 2)"),
    QStringLiteral("INSERT INTO dati.Total_Plu_Residuo (IdData, CodReparto, CodPlu, SalesValue) VALUES "
                   "('2026-12-14 20:00:00', 7, 101, 4980)"),
};
// The previous build's own rows in what version 2 added.
const QStringList kPreviousBuildRows = {
    QStringLiteral("INSERT INTO main.Total_Reparto_Tmp (IdData, CodDepartment, SalesValue, CodGroupScale) VALUES "
                   "('15/12/26 11:00:00', 7, 1850, 3)"),
    QStringLiteral("INSERT INTO dati.Total_Azzeramento (IdData, Corsa, Parte, Ordine, IdScale, Esito) "
                   "VALUES ('2026-12-14 20:00:00', 1, 'totali', 'Totalcom.090', 2, 3)"),
    QStringLiteral("INSERT INTO dati.Total_Residuo VALUES ('2026-12-14 20:00:00', 'carcassa', 4)"),
    QStringLiteral("INSERT INTO dati.Total_Grand_Residuo (IdData) VALUES ('2026-12-14 20:00:00')"),
    QStringLiteral("INSERT INTO dati.Total_NonSeparabile VALUES ('2026-12-15 20:00:00', '14/12/2026 20:00:00', '2, 4')"),
};

QStringList joined(std::initializer_list<QStringList> lists)
{
    QStringList all;
    for (const QStringList &l : lists)
        all << l;
    return all;
}

TEST_P(ShapeTest, ReachesThisReleaseWithEveryRowKept)
{
    const ShapeCase &c = GetParam();
    if (c.previousBuild) {
        // What the build before the version was raised made: this release's
        // schema under the earlier version.
        createSchemaReference(QStringLiteral("ScaleApp.mdb"), m_dir.path());
        runOn(app(), data(), {QStringLiteral("PRAGMA main.user_version = %1").arg(c.version),
                              QStringLiteral("PRAGMA dati.user_version = %1").arg(c.version)});
    } else {
        writeEarlierDatabases(m_dir.path(), c.version);
    }
    runOn(app(), data(), kShopDay);
    runOn(app(), data(), c.statements);
    ASSERT_EQ(DescribeFile(app()).version, c.version);
    ASSERT_EQ(DescribeFile(data()).version, c.version);
    const std::map<QString, QStringList> columns = columnsOf(app(), data());
    const Rows before = rowsOf(app(), data());

    const std::vector<CarriedForward> carried = CarryForward(app(), data());
    ASSERT_EQ(carried.size(), 2u);

    // Every row, column by column, of every table the shape had; the tables
    // it lacked are new and empty.
    const Rows after = rowsOf(app(), data(), columns);
    for (const auto &[table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
    for (const auto &[table, rows] : after)
        EXPECT_TRUE(before.contains(table) || rows.isEmpty()) << table.toStdString();
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
        const Schema carriedSchema = DescribeFile(m_dir.filePath(QLatin1String(name)));
        const Schema made = DescribeFile(delivered(name));
        EXPECT_EQ(carriedSchema.version, kSchemaVersion) << name;
        EXPECT_EQ(SchemaDifference(carriedSchema, made), QString()) << name;
    }
    // The programs open them.
    Database db;
    db.open(app(), data());
    db.close();
    EXPECT_TRUE(CarryForward(app(), data()).empty());
}

// The second release's own rows in what it added, and some of the rows of
// years of closings that its indexes are made over.
const QStringList kSecondReleaseRows = joined(
    {kPreviousBuildRows,
     {QStringLiteral("INSERT INTO dati.ErrorLog (IdDate, Error, Command, Message) VALUES "
                     "('2026-12-14 19:00:00', 1, 'Invio', 'Bilancia 2 non risponde'), "
                     "('2026-12-14 19:05:00', 0, 'Invio', 'Fine')"),
      QStringLiteral("INSERT INTO dati.Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('2026-12-15 20:00:00', 0, 4)"),
      QStringLiteral("INSERT INTO dati.Total_Carcassa (IdData, CarcassNumber, TotalValue, CodGroupScale) VALUES "
                     "('2026-12-14 20:00:00', 'C12', 120000, 0)")}});
// What the build before version 3 made of its indexes, under version 2: kept
// as it is.
const QStringList kSomeIndexes = {
    QStringLiteral("CREATE INDEX dati.Total_Plu_IdData ON Total_Plu (IdData, CodReparto, CodPlu)"),
    QStringLiteral("CREATE INDEX dati.ErrorLog_Errori ON ErrorLog (IdDate) WHERE Error <> 0"),
};

INSTANTIATE_TEST_SUITE_P(
    Earlier, ShapeTest,
    ::testing::Values(ShapeCase{"FirstRelease", 1, false, {}},
                      ShapeCase{"SubtotalsByFamily", 1, false, kFamilyOfSubtotals},
                      ShapeCase{"ClearingRunsJournalled", 1, false, joined({kFamilyOfSubtotals, kClearingRuns})},
                      ShapeCase{"RemaindersKept", 1, false, joined({kFamilyOfSubtotals, kClearingRuns, kRemainders})},
                      ShapeCase{"PreviousBuild", 1, true, kPreviousBuildRows},
                      ShapeCase{"SecondRelease", 2, false, kSecondReleaseRows},
                      ShapeCase{"SecondReleaseWithSomeIndexes", 2, false, joined({kSecondReleaseRows, kSomeIndexes})},
                      ShapeCase{"BuildBeforeVersion3", 2, true, kSecondReleaseRows},
                      ShapeCase{"ThirdRelease", 3, false, kSecondReleaseRows},
                      ShapeCase{"BuildBeforeVersion4", 3, true, kSecondReleaseRows}),
    [](const ::testing::TestParamInfo<ShapeCase> &p) { return std::string(p.param.name); });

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
    EXPECT_EQ(DescribeFile(data()).version, kSchemaVersion);
}

struct Refusal
{
    const char *name;
    int release;            // the files of that earlier version, 0: of this release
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
    if (c.release != 0)
        writeEarlierDatabases(m_dir.path(), c.release);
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
        Refusal{"DataOfANewerRelease", 0, "PRAGMA dati.user_version = 5", "Scale.mdb",
                "è della versione 5 dello schema, più recente di questi programmi (versione 4)"},
        Refusal{"ApplicationOfANewerRelease", 1, "PRAGMA main.user_version = 9", "ScaleApp.mdb",
                "è della versione 9 dello schema, più recente"},
        Refusal{"NoVersionAtAll", 0, "PRAGMA dati.user_version = 0", "Scale.mdb",
                "è della versione 0 dello schema, che questi programmi (versione 4) non sanno aggiornare"},
        // The case of a database made before the clearing runs were
        // journalled that nevertheless says it is of this release.
        Refusal{"ThisReleaseWithoutTheClearingRuns", 0, "DROP TABLE dati.Total_Azzeramento", "Scale.mdb",
                "non ha quello che la sua versione dello schema (4) richiede: manca la tabella Total_Azzeramento"},
        Refusal{"ThisReleaseWithoutAColumn", 0, "ALTER TABLE main.Total_Plu_Tmp DROP COLUMN CodGroupScale",
                "ScaleApp.mdb", "manca la colonna CodGroupScale della tabella Total_Plu_Tmp"},
        Refusal{"FirstReleaseWithoutATable", 1, "DROP TABLE dati.Total_Chiusura", "Scale.mdb",
                "Total_Chiusura"},
        // The application database's step has run when the data database's
        // fails: one transaction, so neither file keeps anything of it.
        Refusal{"AStepThatFails", 1, "CREATE INDEX dati.Total_Residuo ON Opzioni (NEGOZIO)", "Scale.mdb",
                "dalla versione 1 dello schema alla 4; i database sono rimasti com'erano"},
        // A table of the step's name already there is kept, and refused
        // when it lacks what this release's has.
        Refusal{"AStepsTableThereWithoutItsColumns", 1, "CREATE TABLE dati.Total_Residuo (Nota TEXT)", "Scale.mdb",
                "manca la colonna IdData della tabella Total_Residuo"},
        // An object of an index's name that is no index: the second
        // release's files stay as they were.
        Refusal{"AStepOfVersion3ThatFails", 2, "CREATE TABLE dati.Total_Plu_IdData (Nota TEXT)", "Scale.mdb",
                "dalla versione 2 dello schema alla 4; i database sono rimasti com'erano"}),
    [](const ::testing::TestParamInfo<Refusal> &p) { return std::string(p.param.name); });

// Objects a hand put on the tables the programs write, beside this version's.
// A trigger acts on what they store, and may have done so already: every
// start refuses it by name, both files left as they were, and only the
// repair's start removes it, saying what it was. An index (a UNIQUE one
// refuses a family's second closing) is removed by every start, in the
// transaction that carries the files forward, saying what it was. A
// trigger under a name of this version with another body is no trigger of
// this version: refused, and the repair puts back the version's own.
struct ForeignCase
{
    const char *name;
    QStringList plant;
    const char *kind;   // "trigger" or "index"
    const char *object;
    const char *table;
};

void PrintTo(const ForeignCase &c, std::ostream *os) { *os << c.name; }

class ForeignObjectTest : public CarryForwardTest, public ::testing::WithParamInterface<ForeignCase>
{
protected:
    // The statement the file holds for the planted object.
    QString stored() const
    {
        QString statement;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stored"));
            db.setDatabaseName(data());
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"));
            q.addBindValue(QLatin1String(GetParam().object));
            EXPECT_TRUE(q.exec());
            if (q.next())
                statement = q.value(0).toString();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("stored"));
        return statement;
    }
};

TEST_P(ForeignObjectTest, IsRefusedOrRemovedByNameAtTheStart)
{
    const ForeignCase &c = GetParam();
    const bool trigger = QLatin1String(c.kind) == QLatin1String("trigger");
    current();
    // The shop's day (its administrator is delivered already), then the plant.
    QStringList day = kShopDay;
    day.removeIf([](const QString &sql) { return sql.contains(QLatin1String("dati.Utente")); });
    runOn(app(), data(), day + c.plant);
    const QString statement = stored();
    ASSERT_FALSE(statement.isEmpty());
    const Rows rows = rowsOf(app(), data());
    const QString removed = trigger
        ? QStringLiteral("Il database \"%1\" conteneva il trigger %2 sulla tabella %3, che non è di questa versione: è "
                         "stato rimosso. Era: %4")
        : QStringLiteral("Il database \"%1\" conteneva l'indice %2 sulla tabella %3, che non è di questa versione: è "
                         "stato rimosso. Era: %4");
    const QString said = removed.arg(data(), QLatin1String(c.object), QLatin1String(c.table), statement);

    if (trigger) {
        const QByteArray appBefore = bytesOf(app());
        const QByteArray dataBefore = bytesOf(data());
        try {
            CarryForward(app(), data());
            ADD_FAILURE() << "started over the trigger";
        } catch (const SchemaRefused &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Il database \"%1\" contiene il trigger %2 sulla tabella %3, che non è di questa "
                                     "versione e cambierebbe quello che i programmi vi scrivono: finché c'è, i "
                                     "programmi non usano il database. Lo rimuove \"scambo /A RIPARA_DB\".")
                          .arg(data(), QLatin1String(c.object), QLatin1String(c.table)));
        }
        EXPECT_EQ(bytesOf(app()), appBefore);
        EXPECT_EQ(bytesOf(data()), dataBefore);
    }

    // The repair's start removes a trigger too; any start an index.
    const std::vector<CarriedForward> carried = CarryForward(app(), data(), CarryStarting(), ForeignTriggers::Remove);
    QStringList texts;
    for (const CarriedForward &done : carried)
        texts << CarriedText(done);
    EXPECT_TRUE(texts.contains(said)) << texts.join(u'\n').toStdString();
    EXPECT_EQ(rowsOf(app(), data()), rows);
    // Exactly this release's objects.
    EXPECT_EQ(SchemaDifference(DescribeFile(data()), DescribeFile(delivered("Scale.mdb"))), QString());
    EXPECT_TRUE(CarryForward(app(), data()).empty());
    // A closing's rows go in as they are, a family's second closing included.
    runOn(app(), data(),
          {QStringLiteral("INSERT INTO dati.Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('2026-12-15 20:00:00', 0, 3)"),
           QStringLiteral("INSERT INTO dati.Total_Plu (IdData, CodReparto, CodPlu, SalesValue, TransactionCount) VALUES "
                          "('2026-12-15 20:00:00', 7, 101, 1000, 1)"),
           QStringLiteral("INSERT INTO dati.Total_Grand (IdData, SalesValue) VALUES ('2026-12-15 20:00:00', 1000)")});
    const Rows after = rowsOf(app(), data());
    EXPECT_EQ(after.at(QStringLiteral("dati.Total_Chiusura")).size(), 2);
    EXPECT_EQ(after.at(QStringLiteral("dati.Total_Plu")).size(), 3);
    const QStringList grand = after.at(QStringLiteral("dati.Total_Grand"));
    ASSERT_EQ(grand.size(), 1);
    EXPECT_TRUE(grand.first().startsWith(QLatin1String("2026-12-15 20:00:00|1000|"))) << grand.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ForeignObjectTest,
    ::testing::Values(
        ForeignCase{"TriggerEmptyingTheProductTotals",
                    {QStringLiteral("CREATE TRIGGER dati.Svuota AFTER INSERT ON Total_Plu BEGIN DELETE FROM Total_Plu "
                                    "WHERE rowid = NEW.rowid; END")},
                    "trigger", "Svuota", "Total_Plu"},
        ForeignCase{"TriggerDoublingTheGrandTotal",
                    {QStringLiteral("CREATE TRIGGER dati.Raddoppia AFTER INSERT ON Total_Grand BEGIN UPDATE Total_Grand "
                                    "SET SalesValue = SalesValue * 2 WHERE rowid = NEW.rowid; END")},
                    "trigger", "Raddoppia", "Total_Grand"},
        ForeignCase{"AbortTriggerOnTheClosings",
                    {QStringLiteral("CREATE TRIGGER dati.Blocca BEFORE INSERT ON Total_Chiusura BEGIN "
                                    "SELECT RAISE(ABORT, 'chiusura rifiutata'); END")},
                    "trigger", "Blocca", "Total_Chiusura"},
        ForeignCase{"TriggerUnderANameOfThisVersion",
                    {QStringLiteral("DROP TRIGGER dati.BarCode_InUse"),
                     QStringLiteral("CREATE TRIGGER dati.BarCode_InUse AFTER INSERT ON Total_Plu BEGIN DELETE FROM "
                                    "Total_Plu; END")},
                    "trigger", "BarCode_InUse", "Total_Plu"},
        ForeignCase{"UniqueIndexOnTheClosings",
                    {QStringLiteral("CREATE UNIQUE INDEX dati.Chiusura_Unica ON Total_Chiusura (CodGroupScale)")},
                    "index", "Chiusura_Unica", "Total_Chiusura"}),
    [](const ::testing::TestParamInfo<ForeignCase> &p) { return std::string(p.param.name); });

// An index or trigger on a table of no version is none of the programs'
// business: it stays, and the start says nothing.
TEST_F(CarryForwardTest, ObjectsOnATableOfNoVersionStay)
{
    current();
    runOn(app(), data(),
          {QStringLiteral("CREATE TABLE dati.Appunti (Nota TEXT)"),
           QStringLiteral("CREATE UNIQUE INDEX dati.Appunti_Nota ON Appunti (Nota)"),
           QStringLiteral("CREATE TRIGGER dati.Appunti_Vuoti BEFORE INSERT ON Appunti WHEN NEW.Nota = '' BEGIN "
                          "SELECT RAISE(ABORT, 'vuota'); END")});
    const QByteArray dataBefore = bytesOf(data());
    EXPECT_TRUE(CarryForward(app(), data()).empty());
    EXPECT_EQ(bytesOf(data()), dataBefore);
}

// A file of the second release holding an index of no version: carried
// forward and rid of it in one transaction, both said.
TEST_F(CarryForwardTest, AnIndexOfNoVersionGoesWithTheCarrying)
{
    version2();
    runOn(app(), data(), {QStringLiteral("CREATE UNIQUE INDEX dati.Chiusura_Unica ON Total_Chiusura (CodGroupScale)")});
    QStringList texts;
    for (const CarriedForward &done : CarryForward(app(), data()))
        texts << CarriedText(done);
    EXPECT_EQ(texts.filter(QStringLiteral("è stato aggiornato dalla versione 2 dello schema alla 4")).size(), 2)
        << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("conteneva l'indice Chiusura_Unica sulla tabella Total_Chiusura")).size(), 1)
        << texts.join(u'\n').toStdString();
    EXPECT_EQ(SchemaDifference(DescribeFile(data()), DescribeFile(delivered("Scale.mdb"))), QString());
}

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


// Whoever waits for the carrying forward hears how far it got and may stop
// it at any moment: between two statements, or in the middle of one (the
// index over years of product totals that the second release's files get):
// both files stay as they were, at their version, and are carried whole
// later.
TEST_F(CarryForwardTest, StoppedAtAnyMomentLeavesBothFilesAsTheyWere)
{
    version2();
    runOn(app(), data(),
          {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                          "INSERT INTO dati.Total_Plu (IdData, CodReparto, CodPlu, SalesValue, TransactionCount) "
                          "SELECT '2026-12-14 20:00:00', i % 40, i, i * 10, 1 FROM n")});
    const QByteArray appBefore = bytesOf(app());
    const QByteArray dataBefore = bytesOf(data());
    const auto restore = [&] {
        for (const auto &[path, bytes] : {std::pair{app(), appBefore}, std::pair{data(), dataBefore}}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    };
    struct Watched
    {
        int stopAt = 0;  // the question answered no; 0: none
        int asked = 0;
        std::vector<std::pair<int, int>> told;
    };
    const auto watch = [](Watched &w) {
        return CarryWatch{.starting = {},
                          .progress = [&w](int done, int total) { w.told.emplace_back(done, total); },
                          .goOn = [&w] { return ++w.asked != w.stopAt; }};
    };

    Watched whole;
    ASSERT_EQ(CarryForward(app(), data(), watch(whole)).size(), 2u);
    ASSERT_FALSE(whole.told.empty());
    const int total = whole.told.back().second;
    EXPECT_EQ(whole.told.back(), std::pair(total, total));
    EXPECT_GT(total, 0);
    EXPECT_TRUE(std::is_sorted(whole.told.begin(), whole.told.end()));
    EXPECT_GT(whole.asked, int(SchemaStatements(QStringLiteral(":/database/upgrade/data/003.sql")).size()))
        << "asked while a statement runs too";

    for (const int stopAt : {1, whole.asked / 2, whole.asked}) {
        restore();
        Watched stopped{.stopAt = stopAt, .asked = 0, .told = {}};
        try {
            CarryForward(app(), data(), watch(stopped));
            ADD_FAILURE() << "carried forward, stopped at " << stopAt;
        } catch (const CarryStopped &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Aggiornamento dei database annullato: sono rimasti com'erano "
                                                  "(versione 2 dello schema) e questi programmi non possono usarli "
                                                  "finché non sono aggiornati; il prossimo avvio di ulvo95 o di "
                                                  "Scambo li aggiorna."));
        }
        EXPECT_EQ(stopped.asked, stopAt);
        EXPECT_EQ(bytesOf(app()), appBefore) << stopAt;
        EXPECT_EQ(bytesOf(data()), dataBefore) << stopAt;
        EXPECT_FALSE(QFile::exists(data() + QStringLiteral("-journal"))) << stopAt;
    }
    ASSERT_EQ(CarryForward(app(), data()).size(), 2u);
    EXPECT_EQ(DescribeFile(data()).version, kSchemaVersion);
    EXPECT_EQ(SchemaDifference(DescribeFile(data()), DescribeFile(delivered("Scale.mdb"))), QString());
}

// The bar follows the work, not the count of statements: on a file of the
// second release holding years of product totals, the index the step makes
// over them is nearly all of it. Asked every so many of SQLite's steps, as
// the wait window is, the bar stands at no value for more than a tenth of
// the questions, and never leaps by more than a tenth of its length.
TEST_F(CarryForwardTest, TheBarFollowsTheRowsNotTheStatements)
{
    version2();
    runOn(app(), data(),
          {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                          "INSERT INTO dati.Total_Plu (IdData, CodReparto, CodPlu, SalesValue, TransactionCount) "
                          "SELECT date('2016-12-14', '+' || (i / 1500) || ' days') || ' 20:00:00', i % 20, i % 1500, "
                          "i * 10, 1 + i % 40 FROM n")});
    std::vector<std::pair<int, int>> told;
    std::map<int, int> asked;  // the bar's value when asked -> how many times
    int questions = 0;
    const CarryWatch watch{.starting = {},
                           .progress = [&](int done, int total) { told.emplace_back(done, total); },
                           .goOn =
                               [&] {
                                   ++asked[told.empty() ? -1 : told.back().first];
                                   ++questions;
                                   return true;
                               }};
    ASSERT_EQ(CarryForward(app(), data(), watch).size(), 2u);
    ASSERT_FALSE(told.empty());
    const int total = told.back().second;
    EXPECT_EQ(told.back().first, total);
    int leap = told.front().first;
    for (std::size_t i = 1; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, total);
        leap = std::max(leap, told[i].first - told[i - 1].first);
    }
    EXPECT_LE(leap, total / 10);
    const auto longest = std::max_element(asked.begin(), asked.end(),
                                          [](const auto &a, const auto &b) { return a.second < b.second; });
    EXPECT_LE(longest->second, questions / 10)
        << "the bar stood at " << longest->first << " of " << total << " for " << longest->second << " of "
        << questions << " questions";
    EXPECT_EQ(SchemaDifference(DescribeFile(data()), DescribeFile(delivered("Scale.mdb"))), QString());
}

// The carrying forward killed at each change of a file from where its commit
// begins, and once at the first change of its steps: started again, the
// program finds both files as they were or both carried forward, never one
// without the other, every row kept, and carries them on.
// The version of the files, and which of the two halves of the points of
// the commit (every other one) the test kills at, so that each half is a
// test of its own.
struct KillCase
{
    int version;
    int half;
};

class KilledTest : public ::testing::TestWithParam<KillCase>
{
protected:
    struct Changes
    {
        long all = 0;
        long commitFrom = 0;
    };

    // The helper carrying the files of folder forward, killed before the
    // killAt-th change (never when 0): how many changes it made, when it
    // was not killed.
    static Changes carry(const QString &folder, long killAt)
    {
        QProcess helper;
        QStringList args{QDir(folder).filePath(QStringLiteral("ScaleApp.mdb")), QDir(folder).filePath(QStringLiteral("Scale.mdb"))};
        if (killAt > 0)
            args << QString::number(killAt);
        helper.start(QStringLiteral(ULVO_CARRYFORWARD_HELPER), args);
        EXPECT_TRUE(helper.waitForFinished(-1));
        Changes changes;
        if (killAt > 0) {
            EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << "not killed at " << killAt;
            return changes;
        }
        EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
        const QStringList counts = QString::fromLatin1(helper.readAllStandardOutput()).split(QLatin1Char(' '));
        if (counts.size() == 2) {
            changes.all = counts[0].toLong();
            changes.commitFrom = counts[1].toLong();
        }
        return changes;
    }

    static void copyFiles(const QString &from, const QString &to)
    {
        for (const char *name : {"ScaleApp.mdb", "Scale.mdb"})
            ASSERT_TRUE(QFile::copy(QDir(from).filePath(QLatin1String(name)), QDir(to).filePath(QLatin1String(name))));
    }
};

TEST_P(KilledTest, LeavesBothFilesAsTheyWereOrBothCarried)
{
    const int version = GetParam().version;
    QTemporaryDir shop;
    writeEarlierDatabases(shop.path(), version);
    const QString app = QDir(shop.path()).filePath(QStringLiteral("ScaleApp.mdb"));
    const QString data = QDir(shop.path()).filePath(QStringLiteral("Scale.mdb"));
    runOn(app, data, kShopDay);
    const std::map<QString, QStringList> columns = columnsOf(app, data);
    const Rows before = rowsOf(app, data);

    QTemporaryDir whole;
    copyFiles(shop.path(), whole.path());
    const Changes changes = carry(whole.path(), 0);
    ASSERT_GT(changes.commitFrom, 1);
    ASSERT_LE(changes.commitFrom, changes.all);
    ASSERT_EQ(DescribeFile(QDir(whole.path()).filePath(QStringLiteral("Scale.mdb"))).version, kSchemaVersion);

    std::vector<long> killAt;
    if (GetParam().half == 0)
        killAt.push_back(1);
    for (long change = changes.commitFrom + GetParam().half; change <= changes.all; change += 2)
        killAt.push_back(change);
    for (const long change : killAt) {
        SCOPED_TRACE(::testing::Message() << "killed before change " << change << " of " << changes.all);
        QTemporaryDir killed;
        copyFiles(shop.path(), killed.path());
        carry(killed.path(), change);
        const QString killedApp = QDir(killed.path()).filePath(QStringLiteral("ScaleApp.mdb"));
        const QString killedData = QDir(killed.path()).filePath(QStringLiteral("Scale.mdb"));
        // Opened again (what a hot journal held is put back first): every
        // row, and both files of one version.
        const Rows after = rowsOf(killedApp, killedData, columns);
        for (const auto &[table, rows] : before)
            EXPECT_EQ(after.at(table), rows) << table.toStdString();
        const int appVersion = DescribeFile(killedApp).version;
        const int dataVersion = DescribeFile(killedData).version;
        EXPECT_TRUE((appVersion == version && dataVersion == version)
                    || (appVersion == kSchemaVersion && dataVersion == kSchemaVersion))
            << appVersion << " " << dataVersion;
        // Started again: carried forward to exactly this release's schema.
        CarryForward(killedApp, killedData);
        for (const auto &[table, rows] : rowsOf(killedApp, killedData, columns))
            EXPECT_TRUE(!before.contains(table) || before.at(table) == rows) << table.toStdString();
        for (const QString &path : {killedApp, killedData}) {
            const Schema carried = DescribeFile(path);
            EXPECT_EQ(carried.version, kSchemaVersion);
            EXPECT_EQ(SchemaDifference(carried, *DeliveredSchema(QFileInfo(path).fileName())), QString());
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Killed, KilledTest,
                         ::testing::Values(KillCase{1, 0}, KillCase{1, 1}, KillCase{2, 0}, KillCase{2, 1}),
                         [](const ::testing::TestParamInfo<KillCase> &p) {
                             return "Version" + std::to_string(p.param.version) + "Half" + std::to_string(p.param.half + 1);
                         });

} // namespace
} // namespace ulvo::test
