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
        const QString reason = m_db ? errorText() : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(QStringLiteral("Impossibile aprire il database \"%1\": %2").arg(path, reason));
    }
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

QString SqliteConnection::uri(const QString &path, Mode mode)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return url.toString(QUrl::FullyEncoded)
        + (mode == Mode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

} // namespace lotrix
