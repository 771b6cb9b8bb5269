/*
 * Reads the tables of an earlier archive, whether an SQLite file or a Jet one, through a single
 * interface. OpenArchive picks the reader from the first bytes of the file, and JetArchive wraps a
 * Jet source that is already open. Both readers take their list of tables once, at construction,
 * and match names against it without regard to case. Rows reach the caller one at a time through a
 * callback, with values in the order that columns() gives. SQLite values pass as the driver
 * returns them, while Jet values arrive as text and go through JetValue.
 */
#include "scambo/maintenance/migrationarchive.h"

#include "platform/error.h"
#include "resources/strings/ids/migration.h"
#include "resources/strings/stringtable.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::migration;

// An earlier data database of this system, opened read-only on a connection of its own.
class SqliteArchive : public ArchiveReader
{
public:
    explicit SqliteArchive(const QString &path)
        : m_name(QStringLiteral("ulvo-archivio-%1").arg(next()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw ulvo::Error(ulvo::LoadResString(kStrArchiveOpen).arg(path, db.lastError().text()));
        // A file that opens is not yet a database: the first read tells.
        QSqlQuery tables(db);
        // The names are kept as the file spells them, for find() to match against. Views are not
        // listed, so they count as absent.
        if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            throw ulvo::Error(ulvo::LoadResString(kStrArchiveOpen).arg(path, tables.lastError().text()));
        while (tables.next())
            m_tables << tables.value(0).toString();
    }
    ~SqliteArchive() override
    {
        // The false keeps the lookup from reopening the connection. The handle is a temporary that
        // is gone by the next statement, as Qt wants no handle left when a connection is removed.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    QStringList columns(const QString &table) override
    {
        const QString name = find(table);
        if (name.isEmpty())
            return {};
        QSqlQuery info(QSqlDatabase::database(m_name, false));
        QStringList names;
        if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(SqlName(name))))
            while (info.next())
                names << info.value(1).toString();
        return names;
    }

    // An absent table gives no rows and no error. The list passed to row is refilled for the next
    // one, so a callback that needs the values later must copy them.
    void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) override
    {
        const QStringList names = columns(table);
        if (names.isEmpty())
            return;
        // Naming the columns, rather than selecting all, ties value i to name i of columns().
        QStringList list;
        for (const QString &column : names)
            list << SqlName(column);
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        // Rows are read once in order, so the driver need not cache those already passed.
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT %1 FROM %2").arg(list.join(QStringLiteral(", ")), SqlName(find(table)))))
            throw ulvo::Error(ulvo::LoadResString(kStrArchiveOpen).arg(table, query.lastError().text()));
        QVariantList values;
        while (query.next()) {
            values.clear();
            for (int i = 0; i < names.size(); ++i)
                values << query.value(i);
            row(values);
        }
    }

private:
    static int next()
    {
        // Each reader needs its own connection name: adding a connection under a name in use would
        // replace the one of a reader still open.
        static QAtomicInteger<int> counter;
        return ++counter;
    }
    QString find(const QString &table) const
    {
        for (const QString &name : m_tables)
            if (name.compare(table, Qt::CaseInsensitive) == 0)
                return name;
        return QString();
    }

    QString m_name;
    QStringList m_tables;
};

class JetReader : public ArchiveReader
{
public:
    explicit JetReader(std::unique_ptr<JetSource> source)
        : m_source(std::move(source))
        , m_tables(m_source->tables())
    {
    }

    QStringList columns(const QString &table) override
    {
        QStringList names;
        for (const JetColumn &column : typedColumns(table))
            names << column.name;
        return names;
    }

    void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) override
    {
        const std::vector<JetColumn> types = typedColumns(table);
        if (types.empty())
            return;
        QVariantList values;
        m_source->readRows(find(table), [&](const JetSource::RawRow &raw) {
            values.clear();
            // A raw row shorter than the column list is filled up with nulls, so the callback gets
            // one value for each column.
            for (std::size_t i = 0; i < types.size(); ++i)
                values << JetValue(types[i].type, i < raw.size() ? raw[i] : std::nullopt);
            row(values);
        });
    }

private:
    QString find(const QString &table) const
    {
        for (const QString &name : m_tables)
            if (name.compare(table, Qt::CaseInsensitive) == 0)
                return name;
        return QString();
    }
    std::vector<JetColumn> typedColumns(const QString &table)
    {
        const QString name = find(table);
        return name.isEmpty() ? std::vector<JetColumn>{} : m_source->columns(name);
    }

    // Must stay declared before m_tables, whose initialiser calls it.
    std::unique_ptr<JetSource> m_source;
    QStringList m_tables;
};

} // namespace

// Quotes inside the name are doubled: a"b becomes "a""b".
QString SqlName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QVariant JetValue(int type, const std::optional<QByteArray> &text)
{
    if (!text)
        return QVariant();
    switch (static_cast<JetType>(type)) {
    case JetType::Bool: {
        const QByteArray value = text->trimmed().toUpper();
        // Whatever is not zero, false or blank counts as true, so "-1" gives 1.
        return value == "0" || value == "FALSE" || value.isEmpty() ? 0 : 1;
    }
    case JetType::Byte:
    case JetType::Int:
    case JetType::LongInt: {
        bool ok = false;
        const qlonglong value = text->trimmed().toLongLong(&ok);
        // Text that is no whole number is kept as text instead of becoming 0 or null.
        return ok ? QVariant(value) : QVariant(QString::fromUtf8(*text));
    }
    case JetType::Money:
    case JetType::Float:
    case JetType::Double:
    case JetType::Numeric: {
        // The library prints with the C library's decimal mark.
        bool ok = false;
        // "12,50" gives 12.5. With a thousands mark, "1.234,5" becomes "1.234.5", which does not
        // parse, so the original text is returned.
        const double value = QByteArray(*text).trimmed().replace(',', '.').toDouble(&ok);
        return ok ? QVariant(value) : QVariant(QString::fromUtf8(*text));
    }
    case JetType::DateTime: {
        const QString value = QString::fromUtf8(*text).trimmed();
        // A midnight time is cut, its space and eight characters making 9: "2001-02-03 00:00:00"
        // becomes "2001-02-03". Other times stay.
        return value.endsWith(QLatin1String(" 00:00:00")) ? value.left(value.size() - 9) : value;
    }
    case JetType::Text:
    case JetType::Memo:
    case JetType::RepId:
        return QString::fromUtf8(*text);
    case JetType::Binary:
    case JetType::Ole:
        break;
    }
    // Binary columns, and types not listed above, keep their bytes undecoded.
    return *text;
}

std::unique_ptr<ArchiveReader> JetArchive(std::unique_ptr<JetSource> source)
{
    return std::make_unique<JetReader>(std::move(source));
}

std::unique_ptr<ArchiveReader> OpenArchive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ulvo::Error(ulvo::LoadResString(kStrArchiveOpen).arg(path, file.errorString()));
    const QByteArray header = file.read(32);
    file.close();
    // The length is given because the signature includes its closing zero byte, where a plain
    // literal would end.
    if (header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return std::make_unique<SqliteArchive>(path);
    // The Jet signature starts after the first four bytes. A file too short for either signature
    // falls through to the error below.
    if (header.mid(4).startsWith("Standard Jet DB"))
        return JetArchive(OpenJetFile(path));
    throw ulvo::Error(ulvo::LoadResString(kStrArchiveKind).arg(path));
}

bool IsUsableArchive(const QString &path)
{
    try {
        // A missing "Opzioni" table gives an empty list, hence false. The reader is a temporary,
        // destroyed before the function returns.
        return !OpenArchive(path)->columns(QStringLiteral("Opzioni")).isEmpty();
    } catch (const ulvo::Error &) {
        return false;
    }
}

} // namespace ulvo::scambo::maintenance
