#pragma once
// The databases of the first release (schema version 1), as a shop that
// installs this release over it has them: made from the dumps in
// tests/database/data/version1, never from this release's scripts.
#include "database/dbcreate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QString>

namespace ulvo::test {

// Writes "ScaleApp.mdb" and "Scale.mdb" of version 1 into folder.
inline void writeVersion1Databases(const QString &folder)
{
    for (const char *name : {"Scale", "ScaleApp"}) {
        const QString connection = QStringLiteral("version1-") + QLatin1String(name);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".mdb")));
            ASSERT_TRUE(db.open());
            RunSchemaScript(db, QStringLiteral(ULVO_SOURCE_DIR "/tests/database/data/version1/%1.sql")
                                    .arg(QLatin1String(name)));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
}

} // namespace ulvo::test
