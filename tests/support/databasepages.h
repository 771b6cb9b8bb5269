#pragma once
// The pages of a database file as SQLite's own page statistics (dbstat) give
// them, and a page overwritten as a disk's bad sector leaves it: 4 KiB of
// one byte where the page was.
#include "tests/support/sqlrows.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace ulvotest {

struct DatabasePage
{
    qint64 page;
    QString type;  // "internal", "leaf", "overflow"
    qint64 cells;
};

// The pages of object (a table or index by name; "sqlite_schema" for the
// schema itself) in the file at path, in page order.
inline std::vector<DatabasePage> PagesOf(const QString &path, const QString &object)
{
    std::vector<DatabasePage> pages;
    for (const QString &row :
         RowsOf(path, QStringLiteral("SELECT pageno, pagetype, ncell FROM dbstat WHERE name = ? ORDER BY pageno"), {object}))
        pages.push_back({row.section(QLatin1Char('|'), 0, 0).toLongLong(), row.section(QLatin1Char('|'), 1, 1),
                         row.section(QLatin1Char('|'), 2, 2).toLongLong()});
    return pages;
}

// The leaves alone, in page order.
inline std::vector<DatabasePage> LeavesOf(const QString &path, const QString &object)
{
    std::vector<DatabasePage> leaves;
    for (const DatabasePage &p : PagesOf(path, object)) {
        if (p.type == QLatin1String("leaf"))
            leaves.push_back(p);
    }
    return leaves;
}

// Page number page (from 1) of the file at path overwritten whole.
inline void OverwritePage(const QString &path, qint64 page, int pageSize = 4096)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, char(0xA5))), pageSize);
}

} // namespace ulvotest
