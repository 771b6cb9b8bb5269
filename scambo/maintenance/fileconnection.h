#pragma once
// A connection of its own on one database file, for the jobs that check,
// compact or repair a file closed by every program, and the disk sync their
// renames rely on.
#include "platform/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <QVariantList>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo::scambo::maintenance {

// A connection of its own on one database file, removed when it goes.
class FileConnection
{
public:
    enum class Mode {
        ReadWrite,  // an existing file (a journal left by a stopped writer is rolled back)
        Create,     // a new file
    };
    explicit FileConnection(const QString &path, Mode mode = Mode::ReadWrite)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        // "mode=rw": a missing file is an error, never a new empty database.
        db.setDatabaseName(Uri(path, mode == Mode::Create ? "rwc" : "rw"));
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~FileConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // The URI of a file opened in mode ("ro", "rw", "rwc").
    static QString Uri(const QString &path, const char *mode)
    {
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
            + QStringLiteral("?mode=") + QLatin1String(mode);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    // Runs sql with the values bound; the driver's text on failure.
    bool run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
    {
        if (!m_error.isEmpty())
            return false;
        query = QSqlQuery(QSqlDatabase::database(m_name, false));
        if (!query.prepare(sql)) {
            m_error = query.lastError().text();
            return false;
        }
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (!query.exec()) {
            m_error = query.lastError().text();
            return false;
        }
        return true;
    }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};

// Writes the file's data, or the folder's entries (flags O_DIRECTORY), to
// the disk, so that a rename that follows never leaves a file without them.
inline bool SyncToDisk(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The text of the last system error.
inline QString SystemError()
{
    return platform::SystemError(errno);
}

} // namespace ulvo::scambo::maintenance
