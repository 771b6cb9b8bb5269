#pragma once
// Fresh databases for one test: the delivered databases are created once per
// test program and copied into a temporary folder for each test.
#include "tests/support/delivereddatabases.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ulvo::test {

class DbFolder
{
public:
    DbFolder()
    {
        for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
            const QString file = QString::fromLatin1(name);
            if (!QFile::copy(QDir(deliveredFolder()).filePath(file), path(file)))
                ADD_FAILURE() << "cannot copy " << name;
        }
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString app() const { return path(QStringLiteral("ScaleApp.mdb")); }
    QString data() const { return path(QStringLiteral("Scale.mdb")); }

private:
    QTemporaryDir m_dir;
};

// A test with the shared database open on fresh copies.
class SharedDbTest : public ::testing::Test
{
protected:
    void SetUp() override { db().open(m_folder.app(), m_folder.data()); }
    void TearDown() override { db().close(); }

    static Database &db() { return shared().gDatabase; }
    // Runs statements of the test's own setup.
    static void run(const QString &sql) { db().execSql(sql); }

    DbFolder m_folder;
};

} // namespace ulvo::test
