#include "database/carrymeter.h"

#include "database/schemacheck.h"
#include "dbaccess/database.h"
#include "dbaccess/sqliteprogress.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <vector>

namespace ulvo {

namespace {

// Rows read, spread over a table's rowids, to learn what one takes.
constexpr int kSampledRows = 64;
// What SQLite keeps beside a row's values: the cell's pointer, its size,
// the rowid and the length of its record's header.
constexpr int kRowOverhead = 8;

QString quoted(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The name itself, without the quotes the statement wrote around it.
QString unquoted(const QString &token)
{
    if (token.size() < 2 || !QStringLiteral("\"[`").contains(token.front()))
        return token;
    QString name = token.mid(1, token.size() - 2);
    if (token.front() == QLatin1Char('"'))
        name.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

// What SQLite stores of a column's value in a row: a number in as few bytes
// as it fits (0 and 1 in none, a real with a whole value as a whole number),
// a text its bytes, and a byte of the record's header.
QString storedBytes(const QString &column)
{
    return QStringLiteral("1 + CASE WHEN %1 IS NULL THEN 0 WHEN typeof(%1) IN ('text', 'blob') "
                          "THEN length(CAST(%1 AS BLOB)) WHEN typeof(%1) = 'real' AND %1 <> CAST(%1 AS INTEGER) THEN 8 "
                          "WHEN %1 IN (0, 1) THEN 0 WHEN abs(%1) < 128 THEN 1 WHEN abs(%1) < 32768 THEN 2 "
                          "WHEN abs(%1) < 8388608 THEN 3 WHEN abs(%1) < 2147483648 THEN 4 "
                          "WHEN abs(%1) < 140737488355328 THEN 6 ELSE 8 END")
        .arg(quoted(column));
}

struct Target
{
    QString schema;
    QString table;
    QString condition;  // of a partial index, as written
};

bool indexExists(const QSqlDatabase &db, const QString &schema, const QString &index)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE")
                  .arg(quoted(schema)));
    q.addBindValue(index);
    return q.exec() && q.next();
}

// The condition of a partial index's statement, as written; empty for an
// index of every row.
QString conditionOf(const QString &statement)
{
    static const QRegularExpression where(QStringLiteral(R"(\)\s*WHERE\s+(.+?)\s*;?\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    return where.match(statement).captured(1);
}

// The table whose rows a statement goes through one by one: the table an
// index is made on (none when the index is there and the statement makes
// it only if missing), rows are copied from, changed in or removed from.
// None for a statement that changes only the schema: a table made, a
// column added, a table made as an empty copy of another.
std::optional<Target> targetOf(const QSqlDatabase &db, const QString &statement, const QString &schema)
{
    // A name as the normalised statement writes it: a word, upper case, or
    // quoted as written; either way a name SQL reads as the same.
    static const QString name = QStringLiteral(R"((?:"(?:[^"]|"")*"|\[[^\]]*\]|`[^`]*`|\w+))");
    static const QRegularExpression index(QStringLiteral("^CREATE (?:UNIQUE )?INDEX (IF NOT EXISTS )?(?:(") + name
                                          + QStringLiteral(") \\. )?(") + name + QStringLiteral(") ON (") + name
                                          + QStringLiteral(") "));
    static const QRegularExpression moved(
        QStringLiteral("^(?:INSERT (?:OR \\w+ )?INTO .* SELECT .*? FROM |UPDATE (?:OR \\w+ )?|DELETE FROM )(?:(") + name
        + QStringLiteral(") \\. )?(") + name + QStringLiteral(")(?: |$)"));
    const QString sql = NormalisedSql(statement);
    if (const QRegularExpressionMatch m = index.match(sql); m.hasMatch()) {
        // The table of an index is in the index's own schema.
        const QString in = m.captured(2).isEmpty() ? schema : unquoted(m.captured(2));
        if (!m.captured(1).isEmpty() && indexExists(db, in, unquoted(m.captured(3))))
            return std::nullopt;
        return Target{in, unquoted(m.captured(4)), conditionOf(statement)};
    }
    if (const QRegularExpressionMatch m = moved.match(sql); m.hasMatch())
        return Target{m.captured(1).isEmpty() ? schema : unquoted(m.captured(1)), unquoted(m.captured(2)), QString()};
    return std::nullopt;
}

// The steps a statement's program takes for each row of its table: those
// of its loops, each closed by a jump back from the next row of a table or
// of the sorter. A row a condition leaves out jumps from the condition to
// its loop's next row, and goes into no sorter; kept is the share of rows
// kept. 0 when it cannot be told.
double stepsPerRow(const QSqlDatabase &db, const QString &statement, double kept)
{
    static const QStringList rowLoops = {QStringLiteral("Next"), QStringLiteral("Prev"), QStringLiteral("VNext")};
    static const QStringList conditions = {QStringLiteral("Eq"),     QStringLiteral("Ne"),     QStringLiteral("Lt"),
                                           QStringLiteral("Le"),     QStringLiteral("Gt"),     QStringLiteral("Ge"),
                                           QStringLiteral("If"),     QStringLiteral("IfNot"),  QStringLiteral("IsNull"),
                                           QStringLiteral("NotNull"), QStringLiteral("IsTrue"), QStringLiteral("Goto")};
    struct Op
    {
        qint64 address;
        QString code;
        qint64 target;
    };
    std::vector<Op> ops;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("EXPLAIN ") + statement))
        return 0;
    while (q.next())
        ops.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(3).toLongLong()});
    double steps = 0;
    for (const Op &end : ops) {
        if (end.target > end.address)
            continue;
        const double body = double(end.address - end.target + 1);
        if (end.code == QLatin1String("SorterNext")) {
            steps += kept * body;
        } else if (rowLoops.contains(end.code)) {
            const auto skip = std::find_if(ops.begin(), ops.end(), [&](const Op &op) {
                return op.address >= end.target && op.address < end.address && op.target == end.address
                    && conditions.contains(op.code);
            });
            const double left = skip == ops.end() ? body : double(skip->address - end.target + 2);
            steps += kept * body + (1 - kept) * left;
        }
    }
    return steps;
}

} // namespace

CarryMeter::CarryMeter(const Database &db, std::function<void(int, int)> progress)
    : m_db(db)
    , m_progress(std::move(progress))
{
    QSqlQuery q(m_db.connection());
    if (q.exec(QStringLiteral("PRAGMA main.page_size")) && q.next())
        m_page = std::max<qint64>(q.value(0).toLongLong(), 1);
}

CarryMeter::Piece CarryMeter::weigh(const QString &schema, const QString &table, const QString &condition) const
{
    const QSqlDatabase db = m_db.connection();
    const QString from = quoted(schema) + QLatin1Char('.') + quoted(table);
    // The rows: the span of the rowids, found in two seeks; a table of
    // totals keeps every row it was given.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT (SELECT max(rowid) FROM %1), (SELECT min(rowid) FROM %1)").arg(from)) || !q.next()
        || q.isNull(0))
        return {m_page, 0, 1};
    const qint64 first = q.value(1).toLongLong();
    const qint64 rows = q.value(0).toLongLong() - first + 1;
    // What a row takes, and whether a partial index keeps it: from rows
    // spread over the span.
    QStringList bytes;
    QSqlQuery columns(db);
    columns.setForwardOnly(true);
    columns.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
    columns.addBindValue(table);
    columns.addBindValue(schema);
    if (columns.exec()) {
        while (columns.next())
            bytes << storedBytes(columns.value(0).toString());
    }
    QSqlQuery sample(db);
    sample.setForwardOnly(true);
    if (bytes.isEmpty()
        || !sample.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE rowid >= ? ORDER BY rowid LIMIT 1")
                               .arg(bytes.join(QStringLiteral(" + ")),
                                    condition.isEmpty() ? QStringLiteral("1") : QStringLiteral("(%1) IS TRUE").arg(condition),
                                    from)))
        return {m_page, rows, 1};
    double size = 0;
    int sampled = 0;
    int kept = 0;
    for (int i = 0; i < kSampledRows; ++i) {
        sample.bindValue(0, first + qint64(double(rows) * i / kSampledRows));
        if (sample.exec() && sample.next()) {
            size += sample.value(0).toDouble() + kRowOverhead;
            kept += sample.value(1).toInt() != 0 ? 1 : 0;
            ++sampled;
        }
    }
    if (sampled == 0)
        return {m_page, rows, 1};
    return {m_page + qint64(size / sampled * double(rows)), rows, double(kept) / sampled};
}

void CarryMeter::plan(const QString &statement, const QString &schema)
{
    const std::optional<Target> target = targetOf(m_db.connection(), statement, schema);
    m_planned.push_back(target ? weigh(target->schema, target->table, target->condition) : Piece{m_page, 0, 1});
    m_total += m_planned.back().weight;
}

void CarryMeter::plan(const SchemaObject &object, const QString &schema, bool made)
{
    const bool index = made && object.type == QLatin1String("index");
    m_planned.push_back(index ? weigh(schema, object.table, conditionOf(object.statement)) : Piece{m_page, 0, 1});
    m_total += m_planned.back().weight;
}

void CarryMeter::start(const QString &statement)
{
    m_done += m_current.weight;
    m_current = {};
    m_share = 0;
    m_expected = 0;
    tell();
    // A piece no plan foresaw (none should be) still counts.
    if (m_planned.empty())
        m_planned.push_back({m_page, 0, 1});
    const Piece next = m_planned.front();
    m_planned.pop_front();
    if (next.rows > 0)
        m_expected = double(next.rows) * stepsPerRow(m_db.connection(), statement, next.kept);
    m_total = std::max(m_total, m_done + next.weight);
    m_startedAt = m_watch ? m_watch->steps() : 0;
    m_current = next;
}

void CarryMeter::worked()
{
    if (m_expected <= 0 || !m_watch)
        return;
    // The sort of an index and the writing of its pages are among those
    // steps; a piece that takes more than foreseen waits at its whole.
    m_share = std::min(1.0, double(m_watch->steps() - m_startedAt) / m_expected);
    tell();
}

void CarryMeter::finish()
{
    m_done = m_total;
    m_current = {};
    m_share = 0;
    tell();
}

void CarryMeter::tell()
{
    if (!m_progress)
        return;
    const double done = double(m_done) + m_share * double(m_current.weight);
    const int parts = m_total > 0 ? std::clamp(int(done * kWhole / double(m_total)), 0, kWhole) : kWhole;
    if (parts == m_told)
        return;
    m_told = parts;
    m_progress(parts, kWhole);
}

} // namespace ulvo
