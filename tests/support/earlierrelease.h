#pragma once
// The databases of earlier releases (schema versions 1, 2 and 3), as a shop that
// installs this release over one has them: made from the dumps in
// tests/database/data/versionN, never from this release's scripts.
#include "database/dbcreate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QString>

namespace ulvo::test {

// Writes "ScaleApp.mdb" and "Scale.mdb" of the version into folder.
inline void writeEarlierDatabases(const QString &folder, int version)
{
    for (const char *name : {"Scale", "ScaleApp"}) {
        const QString connection = QStringLiteral("version%1-").arg(version) + QLatin1String(name);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".mdb")));
            ASSERT_TRUE(db.open());
            RunSchemaScript(db, QStringLiteral(ULVO_SOURCE_DIR "/tests/database/data/version%1/%2.sql")
                                    .arg(version)
                                    .arg(QLatin1String(name)));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
}

inline void writeVersion1Databases(const QString &folder)
{
    writeEarlierDatabases(folder, 1);
}

} // namespace ulvo::test
