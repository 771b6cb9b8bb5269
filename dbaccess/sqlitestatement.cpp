/*
 * Prepares, binds, steps and reads statements directly on the SQLite handle that Qt's connection
 * owns, so both work on the same connection and in the same transaction. A statement is prepared
 * in the constructor, then bound, then either run once for its effect or stepped with next() for
 * its rows. Both reset it when done, which keeps the bound values and lets it be used again. Every
 * failure leaves as a DbError naming the operation.
 */
#include "dbaccess/sqlitestatement.h"

#include "dbaccess/database.h"
#include "dbaccess/dberror.h"

#include <QCoreApplication>
#include <QSqlDriver>

#include <sqlite3.h>

namespace ulvo {

namespace {

QString errorText(sqlite3 *db, int rc)
{
    // errmsg tells of the connection's latest failure, so it must be read before another call on
    // that connection.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

} // namespace

sqlite3 *sqliteHandle(const QSqlDatabase &connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    // Another driver's handle has another type name; reading it as an sqlite3 pointer would be
    // undefined.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so data() is the address of that pointer.
    return *static_cast<sqlite3 *const *>(handle.data());
}

sqlite3 *sqliteHandle(const Database &db)
{
    sqlite3 *const handle = sqliteHandle(db.connection());
    if (!handle)
        throw DbError(db.dataPath(), QStringLiteral("sqlite3"));
    return handle;
}

SqliteStatement::SqliteStatement(const Database &db, const QString &sql, const QString &operation)
    : m_db(sqliteHandle(db))
    , m_operation(operation)
{
    prepare(sql);
}

SqliteStatement::SqliteStatement(const QSqlDatabase &connection, const QString &sql, const QString &operation)
    : m_db(sqliteHandle(connection))
    , m_operation(operation)
{
    if (!m_db)
        throw DbError(operation, QStringLiteral("sqlite3"));
    prepare(sql);
}

void SqliteStatement::prepare(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    // The null tail means that only the first statement of the text is compiled. When this fails
    // SQLite leaves m_statement null, so the throw out of the constructor, where the destructor
    // doesn't run, leaks nothing.
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &m_statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

// Qt's prepared query serves only to fetch the text, which is compiled again here; name becomes
// the operation that errors report.
SqliteStatement SqliteStatement::named(const Database &db, const QString &name)
{
    // The registry the database was opened with has the statement.
    return SqliteStatement(db, db.prepare(name).lastQuery(), name);
}

SqliteStatement::~SqliteStatement()
{
    // Finalizing null does nothing, which a moved-from statement relies on.
    sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db)
    , m_statement(other.m_statement)
    , m_operation(std::move(other.m_operation))
{
    // Otherwise both destructors would finalize the same statement.
    other.m_statement = nullptr;
}

void SqliteStatement::fail(int rc) const
{
    throw DbError(m_operation, errorText(m_db, rc));
}

void SqliteStatement::failStep(int rc)
{
    // Worded as Qt's own query words a refused row (the database's text, then
    // the driver's, in the language of the installed translation), so that
    // the messages and logs read the same whichever path wrote the row. The
    // text is taken before the reset, which would clear it.
    const QString driver = QCoreApplication::translate("QSQLiteResult", "Unable to fetch row");
    const DbError error(m_operation, errorText(m_db, rc) + QLatin1Char(' ') + driver);
    // Ends the failed run, so that a caller who catches the error can bind and run again.
    sqlite3_reset(m_statement);
    throw error;
}

int SqliteStatement::parameter(const char *name) const
{
    // The name includes its sign, as in ":Name". Indexes start at 1, so 0 means that the statement
    // has no such parameter.
    const int index = sqlite3_bind_parameter_index(m_statement, name);
    if (index == 0)
        throw DbError(m_operation, QString::fromUtf8(name));
    return index;
}

// For a parameter that only some statements have: asks where parameter() would throw.
bool SqliteStatement::names(const char *name) const
{
    return sqlite3_bind_parameter_index(m_statement, name) != 0;
}

void SqliteStatement::bind(int parameter, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_statement, parameter, value); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bind(int parameter, double value)
{
    if (const int rc = sqlite3_bind_double(m_statement, parameter, value); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bind(int parameter, const QString &value)
{
    // UTF-16 as Qt holds it: no conversion on the way.
    const int rc = sqlite3_bind_text16(m_statement, parameter, value.utf16(), int(value.size() * sizeof(char16_t)),
                                       SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindUtf8(int parameter, QByteArrayView value, bool kept)
{
    // With kept SQLite reads the caller's bytes in place, so they must stay unchanged until the
    // parameter is bound anew or the statement is gone; otherwise it copies them. A view with a
    // null pointer binds Null.
    const int rc = sqlite3_bind_text(m_statement, parameter, value.data(), int(value.size()),
                                     kept ? SQLITE_STATIC : SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindNull(int parameter)
{
    if (const int rc = sqlite3_bind_null(m_statement, parameter); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bind(int parameter, const QVariant &value)
{
    if (value.isNull()) {
        bindNull(parameter);
        return;
    }
    switch (value.typeId()) {
    // The kinds of the volume, read without a conversion.
    case QMetaType::Int:
        bind(parameter, qint64(*static_cast<const int *>(value.constData())));
        return;
    case QMetaType::Double:
        bind(parameter, *static_cast<const double *>(value.constData()));
        return;
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        bind(parameter, value.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // SQLite's integers are signed: a value above 9223372036854775807 wraps, so
        // 18446744073709551615 is stored as -1.
        bind(parameter, qint64(value.toULongLong()));
        return;
    case QMetaType::Float:
        bind(parameter, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // In Qt 6 a variant holding a null array isn't null itself, so the test at the top lets it
        // through.
        if (bytes.isNull()) {
            bindNull(parameter);
            return;
        }
        const int rc = sqlite3_bind_blob(m_statement, parameter, bytes.constData(), int(bytes.size()),
                                         SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            fail(rc);
        return;
    }
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        // An invalid date or time has no text and becomes Null; a valid one goes on to be bound as
        // its ISO text.
        if (value.toString().isEmpty()) {
            bindNull(parameter);
            return;
        }
        break;
    default:
        break;
    }
    // A null text is Null, as Qt binds it.
    const QString text = value.toString();
    if (text.isNull())
        bindNull(parameter);
    else
        bind(parameter, text);
}

void SqliteStatement::run()
{
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        failStep(rc);
    sqlite3_reset(m_statement);
}

qint64 SqliteStatement::changes() const
{
    // The count belongs to the connection, not to this statement: read it before anything else
    // writes there. Rows changed by triggers aren't in it.
    return sqlite3_changes64(m_db);
}

bool SqliteStatement::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failStep(rc);
    // After the last row the next call would start the query again. A loop left earlier must call
    // reset() itself, or the read stays open.
    sqlite3_reset(m_statement);
    return false;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
}

SqliteStatement::Kind SqliteStatement::kind(int column) const
{
    // The cast needs Kind's values to be SQLite's own type codes. Ask before reading the column as
    // another type, since a conversion leaves the code undefined.
    return Kind(sqlite3_column_type(m_statement, column));
}

qint64 SqliteStatement::integer(int column) const
{
    // Converts rather than fails: Null reads as 0, the text "12 kg" as 12.
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // In the database's own UTF-8: SQLite converts nothing, Qt's decoding of
    // ASCII is quick.
    const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // Asked after the text, whose conversion may change the length. Null gives a null string,
    // empty text an empty one that isn't null.
    const int bytes = sqlite3_column_bytes(m_statement, column);
    return chars ? QString::fromUtf8(chars, bytes) : QString();
}

QByteArrayView SqliteStatement::utf8(int column) const
{
    const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // Points into SQLite's memory: gone at the next step or reset, so a caller who keeps the bytes
    // must copy them.
    return QByteArrayView(chars, chars ? sqlite3_column_bytes(m_statement, column) : 0);
}

QVariant SqliteStatement::value(int column) const
{
    switch (kind(column)) {
    case Kind::Integer:
        return integer(column);
    case Kind::Real:
        return real(column);
    case Kind::Blob: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
    }
    case Kind::Null:
        // A valid variant that is null, so that bind() turns it back into Null.
        return QVariant(QMetaType::fromType<QString>());
    case Kind::Text:
        break;
    }
    return text(column);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

int SqliteStatement::column(const char *name) const
{
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        // Case is ignored for ASCII letters, and the first of several columns with the same name
        // wins.
        if (qstricmp(sqlite3_column_name(m_statement, i), name) == 0)
            return i;
    }
    return -1;
}

} // namespace ulvo
