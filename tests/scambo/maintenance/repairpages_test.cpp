// The repair of a data file whose schema has a page that cannot be read:
// every page of the schema in turn, of the demo store after a night's work
// and of the same grown over many pages (products, totals). The rows stand
// whole on the file's other pages, so the repair takes every one of them
// back, each into its own table: held against the file before the damage,
// table by table, with nothing put back as delivered, nothing made up and
// nothing left apart.
#include "scambo/maintenance/repair.h"

#include "tests/scambo/nightsdemo.h"
#include "tests/support/databasepages.h"
#include "tests/support/sqlrows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace {

using ulvo::scambo::maintenance::RebuildDb;
using ulvo::scambo::maintenance::RepairOutcome;
using ulvo::scambo::maintenance::TableRecovery;
using ulvotest::RowsOf;

// Every table's rows, each as SQLite quotes its values, sorted and joined
// into one text, by table; with their count.
struct Held
{
    qint64 rows = 0;
    QString text;
    bool operator==(const Held &) const = default;
};

std::map<QString, Held> TableRows(const QString &file)
{
    std::map<QString, Held> held;
    for (const QString &table :
         RowsOf(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
        QStringList values;
        for (const QString &column : RowsOf(file, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
            values << QStringLiteral("quote(\"%1\")").arg(column);
        const QStringList row = RowsOf(
            file, QStringLiteral("SELECT COUNT(*), group_concat(r, char(10)) FROM (SELECT %1 AS r FROM \"%2\" ORDER BY 1)")
                      .arg(values.join(QStringLiteral(" || ',' || ")), table));
        held[table] = {row.value(0).section(QLatin1Char('|'), 0, 0).toLongLong(), row.value(0).section(QLatin1Char('|'), 1)};
    }
    return held;
}

class RepairPagesTest : public ::testing::Test
{
protected:
    // The demo after a night's work, and the same grown: a thousand
    // products and a month of closings, so that the big tables stand on
    // trees of many pages.
    static void SetUpTestSuite()
    {
        root = new QTemporaryDir;
        nights = new repairtest::NightsDemo(root->path());
        if (!nights->failed().empty())
            return;
        const QString data = nights->demo.path(QStringLiteral("Ulvo95/Database/Scale.mdb"));
        QFile::copy(data, Demo());
        QFile::copy(data, Grown());
        for (const char *sql :
             {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
              "INSERT INTO Plu (CodReparto, CodPlu, DesPlu) SELECT 1, 1000 + i, 'Prodotto ' || i || ' ' || "
              "hex(randomblob(30)) FROM n",
              "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 30) "
              "INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) "
              "SELECT datetime('2026-09-01 20:00:00', '+' || n || ' days'), n % 3, 3 FROM d",
              "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 30), "
              "p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 200) "
              "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue, TransactionCount) "
              "SELECT datetime('2026-09-01 20:00:00', '+' || d.n || ' days'), 1, 1000 + p.i, 100 * p.i + d.n, 1 + p.i % 7 "
              "FROM d, p"})
            RowsOf(Grown(), QString::fromLatin1(sql));
    }
    static void TearDownTestSuite()
    {
        delete nights;
        delete root;
    }
    void SetUp() override { ASSERT_EQ(nights->failed(), std::string()); }
    static QString Demo() { return root->filePath(QStringLiteral("demo.mdb")); }
    static QString Grown() { return root->filePath(QStringLiteral("grown.mdb")); }

    // Each page of the schema of base overwritten in turn, the file repaired.
    void RepairEverySchemaPage(const QString &base)
    {
        const std::map<QString, Held> before = TableRows(base);
        const std::vector<ulvotest::DatabasePage> pages = ulvotest::PagesOf(base, QStringLiteral("sqlite_schema"));
        ASSERT_GT(pages.size(), 2u) << "a schema of several pages";
        for (const ulvotest::DatabasePage &page : pages) {
            SCOPED_TRACE(QStringLiteral("page %1 (%2)").arg(page.page).arg(page.type).toStdString());
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("Scale.mdb"));
            ASSERT_TRUE(QFile::copy(base, file));
            ulvotest::OverwritePage(file, page.page);
            const RepairOutcome outcome = RebuildDb(file, QStringLiteral("Scale.mdb"));
            EXPECT_EQ(RowsOf(file, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
            EXPECT_TRUE(outcome.unplacedFile.isEmpty()) << outcome.unplacedFile.toStdString();
            EXPECT_EQ(outcome.unplacedRows, 0);
            const std::map<QString, Held> after = TableRows(file);
            for (const auto &[table, rows] : before) {
                const auto now = after.find(table);
                ASSERT_NE(now, after.end()) << table.toStdString();
                EXPECT_EQ(now->second.rows, rows.rows) << table.toStdString();
                EXPECT_TRUE(now->second.text == rows.text) << table.toStdString() << ": other rows";
            }
            for (const TableRecovery &t : outcome.tables) {
                EXPECT_EQ(t.delivered, 0) << t.table.toStdString();
                EXPECT_FALSE(t.unreadable) << t.table.toStdString();
                EXPECT_EQ(t.rows, before.at(t.table).rows) << t.table.toStdString();
            }
        }
    }

    static inline QTemporaryDir *root = nullptr;
    static inline repairtest::NightsDemo *nights = nullptr;
};

TEST_F(RepairPagesTest, EveryRowOfADemoStoreComesBackWhicheverPageOfItsSchemaIsLost)
{
    RepairEverySchemaPage(Demo());
}

TEST_F(RepairPagesTest, EveryRowOfAGrownStoreComesBackWhicheverPageOfItsSchemaIsLost)
{
    ASSERT_GT(ulvotest::PagesOf(Grown(), QStringLiteral("Total_Plu")).size(), 20u);
    ASSERT_GT(ulvotest::PagesOf(Grown(), QStringLiteral("Plu")).size(), 20u);
    RepairEverySchemaPage(Grown());
}

// Rows whose tables cannot be told apart by their columns nor by where
// their pages begin are not guessed into one: they are kept, each group of
// pages a table, in a file beside the damaged one, and said.
TEST_F(RepairPagesTest, RowsThatFitMoreThanOneLostTableAreKeptApartNotGuessed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Scale.mdb"));
    ASSERT_TRUE(QFile::copy(Demo(), file));
    // The VAT rates and the tares have the same columns; the tares' table
    // is made again so that it no longer begins after the VAT rates'.
    RowsOf(file, QStringLiteral("CREATE TABLE Tara2 AS SELECT * FROM Tara"));
    const QStringList tares = RowsOf(file, QStringLiteral("SELECT * FROM Tara ORDER BY 1"));
    const QStringList rates = RowsOf(file, QStringLiteral("SELECT * FROM Iva ORDER BY 1"));
    RowsOf(file, QStringLiteral("DROP TABLE Tara"));
    RowsOf(file, QStringLiteral("CREATE TABLE Tara (CodTara INTEGER NOT NULL PRIMARY KEY, ValoreTara REAL "
                                         "DEFAULT 0, fEdit INTEGER DEFAULT 0, LastEdit TEXT)"));
    RowsOf(file, QStringLiteral("INSERT INTO Tara SELECT * FROM Tara2"));
    RowsOf(file, QStringLiteral("DROP TABLE Tara2"));
    RowsOf(file, QStringLiteral("VACUUM"));
    // Both definitions lost, with the pages of the schema that hold them.
    const std::vector<ulvotest::DatabasePage> pages = ulvotest::LeavesOf(file, QStringLiteral("sqlite_schema"));
    const QStringList entries = RowsOf(file, QStringLiteral("SELECT name FROM sqlite_master ORDER BY rowid"));
    qsizetype at = 0;
    for (const ulvotest::DatabasePage &page : pages) {
        const QStringList on = entries.mid(at, page.cells);
        if (on.contains(QStringLiteral("Iva")) || on.contains(QStringLiteral("Tara")))
            ulvotest::OverwritePage(file, page.page);
        at += page.cells;
    }
    const RepairOutcome outcome = RebuildDb(file, QStringLiteral("Scale.mdb"));
    EXPECT_FALSE(outcome.unplacedFile.isEmpty());
    EXPECT_GE(outcome.unplacedRows, qint64(tares.size() + rates.size()));
    QStringList kept;
    for (const QString &table :
         RowsOf(outcome.unplacedFile, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        // The key of these tables is the rowid itself: its column holds none.
        kept << RowsOf(outcome.unplacedFile, QStringLiteral("SELECT chiave, c2, c3, c4 FROM \"%1\"").arg(table));
    for (const QString &row : tares + rates)
        EXPECT_TRUE(kept.contains(row)) << row.toStdString();
    // Neither table gets rows that may be the other's.
    for (const char *table : {"Iva", "Tara"}) {
        const auto t = std::find_if(outcome.tables.begin(), outcome.tables.end(),
                                    [&](const TableRecovery &r) { return r.table == QLatin1String(table); });
        ASSERT_NE(t, outcome.tables.end());
        EXPECT_TRUE(t->definitionLost);
        EXPECT_FALSE(t->placed) << table;
    }
}

} // namespace
