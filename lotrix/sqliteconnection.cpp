/*
 * Wraps an SQLite handle that is opened in the constructor and closed in the destructor, with
 * SQLite failures in opening and querying turned into Error.
 */
#include "lotrix/sqliteconnection.h"

#include "lotrix/error.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace lotrix {

namespace {
constexpr int kBusyTimeoutMs = 5000;
}

SqliteConnection::SqliteConnection(const QString &path, Mode mode)
{
    const int flags = SQLITE_OPEN_URI
        | (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    const int rc = sqlite3_open_v2(uri(path, mode).toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Its message must be read
        // before the close, and the close belongs here because a throwing constructor runs no
        // destructor.
        const QString reason = m_db ? errorText() : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(QStringLiteral("Impossibile aprire il database \"%1\": %2").arg(path, reason));
    }
    // A locked database is retried for up to 5000 ms before a call reports it busy.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(m_db);
}

QString SqliteConnection::errorText() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

QStringList SqliteConnection::firstColumn(const QByteArray &sql, const QString &value) const
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw Error(errorText());
    const QByteArray bound = value.toUtf8();
    if (sqlite3_bind_parameter_count(statement) > 0)
        sqlite3_bind_text(statement, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    QStringList values;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    // Releases the statement on both paths, before a failed step throws.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw Error(errorText());
    return values;
}

QString SqliteConnection::uri(const QString &path, Mode mode)
{
    // Encoding keeps special characters inside the file name: "a?b.db" becomes "a%3Fb.db", so only
    // the appended "?" starts the query.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return url.toString(QUrl::FullyEncoded)
        + (mode == Mode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

} // namespace lotrix
