#pragma once
// A demo store with a night's work stored, one page of its data database
// overwritten as a bad sector leaves it: where the start reads that page,
// the start of every job names the repair, alone; "scambo /A RIPARA_DB" runs
// whatever the page, takes every row SQLite can still read, names what it
// lost, keeps the damaged file; then the installation works: the next day
// closes and stores, to the cent, what the simulator booked on the scales.
// Each program instantiates the pages of its own cases.
#include "tests/scambo/nightsdemo.h"
#include "tests/support/databasepages.h"
#include "tests/support/sqlrows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <set>

namespace repairtest {

using ulvotest::RowsOf;

inline QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct DamageCase
{
    const char *name;
    const char *object;   // whose leaf is overwritten
    bool metAtStart;      // the start of every job reads that page
    const char *said;     // what the repair says of it
};

inline void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class RepairTest : public RepairDemo, public ::testing::WithParamInterface<DamageCase>
{
};

// The tables whose definitions stood on page of the schema: the schema's
// leaves hold its rows in rowid order, so many on each as dbstat counts.
inline QStringList TablesDefinedOn(const QString &file, qint64 page)
{
    const QStringList leaves =
        RowsOf(file, QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = 'sqlite_schema' AND pagetype = 'leaf' "
                                  "ORDER BY path"));
    const QStringList entries = RowsOf(file, QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY rowid"));
    QStringList tables;
    qsizetype at = 0;
    for (const QString &leaf : leaves) {
        const qint64 pageNo = leaf.section(QLatin1Char('|'), 0, 0).toLongLong();
        const qsizetype cells = leaf.section(QLatin1Char('|'), 1, 1).toLongLong();
        for (qsizetype i = at; i < at + cells && i < entries.size(); ++i) {
            if (pageNo == page && entries[i].startsWith(QLatin1String("table|")))
                tables << entries[i].section(QLatin1Char('|'), 1);
        }
        at += cells;
    }
    return tables;
}

TEST_P(RepairTest, TheRepairRunsWhateverPageIsDamagedAndTheNextDayClosesAndStores)
{
    const DamageCase &c = GetParam();
    const QString data = Data();
    const std::vector<ulvotest::DatabasePage> leaves = ulvotest::LeavesOf(data, QString::fromLatin1(c.object));
    ASSERT_FALSE(leaves.empty());
    // A leaf in the middle where there are several.
    const ulvotest::DatabasePage hit = leaves[leaves.size() / 2];
    const QStringList tablesBefore =
        RowsOf(data, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    std::map<QString, QStringList> rowsBefore;
    for (const QString &table : tablesBefore)
        rowsBefore[table] = RowsOf(data, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    const QStringList lostTables = c.object == QLatin1String("sqlite_schema") ? TablesDefinedOn(data, hit.page) : QStringList();
    ulvotest::OverwritePage(data, hit.page);
    const QByteArray damaged = Bytes(data);

    if (c.metAtStart) {
        // Every job but the repair is refused at its start, naming the repair
        // alone, the files as they were.
        for (const char *job : {"/A CHIUSURA_GIORNATA /L SI", "/A ESPORTA_TOTALI /T KL /C DEMO /F totali.txt /L SI"}) {
            const auto [status, output] = Scambo(QString::fromLatin1(job));
            EXPECT_EQ(status, 78) << job << output.toStdString();
            EXPECT_TRUE(output.contains(QStringLiteral("è danneggiato: una sua parte non si può leggere. I programmi non lo "
                                                       "usano finché non è riparato: chiudere Ulvo95 e ogni altro "
                                                       "programma, poi eseguire \"scambo /A RIPARA_DB\"")))
                << job << output.toStdString();
            EXPECT_FALSE(output.contains(QStringLiteral("riinstallare"))) << output.toStdString();
            for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                EXPECT_TRUE(line.startsWith(QLatin1String("scambo "))) << "a line of its own: " << line.toStdString();
            EXPECT_EQ(Bytes(data), damaged);
        }
    }

    const auto [repaired, said] = Scambo(QStringLiteral("/A RIPARA_DB"));
    ASSERT_EQ(repaired, 0) << said.toStdString();
    for (const QString &line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QLatin1String("scambo "))) << "a line of its own: " << line.toStdString();
    // The file found damaged is said to be rebuilt, in the run's words:
    // what SQLite found in it is the log's detail alone.
    EXPECT_TRUE(said.contains(
        QStringLiteral("Il database \"%1\" è danneggiato: viene ricostruito con ciò che si può ancora leggere.").arg(data)))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("non è stato modificato"))) << said.toStdString();
    for (const char *sqlite : {"malformed", "btreeInitPage", "*** in database"})
        EXPECT_FALSE(said.contains(QLatin1String(sqlite))) << said.toStdString();
    const QStringList copies = QDir(QFileInfo(data).absolutePath()).entryList({QStringLiteral("Scale-danneggiato-*.mdb")});
    ASSERT_EQ(copies.size(), 1) << said.toStdString();
    const QString copy = QFileInfo(data).absolutePath() + QLatin1Char('/') + copies.front();
    EXPECT_EQ(Bytes(copy), damaged) << "the damaged file is kept as it was";
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    EXPECT_EQ(RowsOf(data, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});

    // Table by table: every row it holds is one of the file's before, and it
    // lost what the damaged page held, or the rows that refer to rows lost
    // (said so); a table whose definition was on the page has every row back.
    for (const QString &table : tablesBefore) {
        if (table.startsWith(QLatin1String("sqlite_")))
            continue;
        const QStringList now = RowsOf(data, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        if (lostTables.contains(table)) {
            // Its rows stand whole on the file's other pages: each is found
            // by its columns and taken back, every one of them.
            EXPECT_TRUE(said.contains(QStringLiteral("%1: %2; la sua definizione era in una pagina illeggibile: le sue "
                                                     "righe sono state riconosciute dalle loro colonne e riprese")
                                          .arg(table)
                                          .arg(rowsBefore[table].size())))
                << table.toStdString() << said.toStdString();
            QStringList sorted = now;
            QStringList expected = rowsBefore[table];
            sorted.sort();
            expected.sort();
            EXPECT_EQ(sorted, expected) << table.toStdString();
            continue;
        }
        const QStringList &before = rowsBefore[table];
        const std::set<QString> known(before.begin(), before.end());
        qsizetype delivered = 0;
        for (const QString &row : now)
            delivered += known.count(row) ? 0 : 1;
        // The options row comes back as delivered: nothing else is made up.
        const bool options = table == QLatin1String(c.object) && table == QLatin1String("Opzioni");
        EXPECT_EQ(delivered, options ? 1 : 0) << table.toStdString();
        if (table == QLatin1String(c.object)) {
            EXPECT_EQ(now.size() - delivered, before.size() - hit.cells) << table.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("%1: %2; alcune pagine sono illeggibili, le righe che contenevano "
                                                     "non sono recuperabili")
                                          .arg(table)
                                          .arg(now.size() - delivered)))
                << table.toStdString() << said.toStdString();
        } else if (now.size() != before.size()) {
            EXPECT_TRUE(said.contains(QStringLiteral("%1: %2; righe lasciate fuori perché si riferiscono a righe perse")
                                          .arg(table)
                                          .arg(now.size())))
                << table.toStdString() << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("(sono ancora nel file danneggiato): %1")
                                          .arg(before.size() - now.size())))
                << table.toStdString() << said.toStdString();
        }
    }

    // The installation works: a day's sales are read, stored and cleared,
    // each family's to the cent, department by department.
    const auto [dumpedBefore, dumpBefore] = demo->bash(QStringLiteral("demo/Rq740/Vx_Relay --dump demo/Rq740"));
    ASSERT_EQ(dumpedBefore, 0);
    const qint64 lastSale = ulvotest::LastSale(dumpBefore);
    const qint64 lastClosing =
        RowsOf(data, QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM Total_Chiusura")).value(0).toLongLong();
    const auto [closed, closing] = demo->bash(QStringLiteral(
        "cd demo/Ulvo95 && ../Rq740/Vx_Relay --book-sales 5 ../Rq740 && ./scambo /A CHIUSURA_GIORNATA /L SI"));
    ASSERT_EQ(closed, 0) << closing.toStdString();
    const auto [dumped, dump] = demo->bash(QStringLiteral("demo/Rq740/Vx_Relay --dump demo/Rq740"));
    ASSERT_EQ(dumped, 0);
    for (const auto &[family, code] : {std::pair{"KL", 0}, std::pair{"T422", 1}, std::pair{"VELDRA", 2}}) {
        const std::map<int, qint64> booked = ulvotest::BookedCents(dump, QLatin1String(family), lastSale);
        EXPECT_FALSE(booked.empty()) << family;
        std::map<int, qint64> stored;
        for (const QString &row :
             RowsOf(data, QStringLiteral("SELECT p.CodReparto, CAST(ROUND(TOTAL(p.SalesValue)) AS INTEGER) FROM Total_Plu p "
                                       "JOIN Total_Chiusura j ON j.IdData = p.IdData WHERE j.CodGroupScale = %1 "
                                       "AND j.rowid > %2 GROUP BY p.CodReparto")
                            .arg(code)
                            .arg(lastClosing)))
            stored[row.section(QLatin1Char('|'), 0, 0).toInt()] = row.section(QLatin1Char('|'), 1, 1).toLongLong();
        EXPECT_EQ(stored, booked) << family;
    }
    // Every sale cleared from the scales (those of the ZT scales, which keep
    // no totals, aside).
    for (const QString &line : dump.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("vendita ")) && !line.contains(QLatin1String(" famiglia=ZT ")))
            EXPECT_FALSE(line.contains(QLatin1String(" totali=1 "))) << line.toStdString();
    }
}

} // namespace repairtest
