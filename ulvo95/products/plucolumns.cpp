/*
 * Reads and writes Plu rows through prepared statements that are kept by column set, so a long run
 * of like rows prepares its statement once. A write passes from insert, insertIfNew or update to
 * statement, which tries the last statement before asking lookup to find or build one, and then to
 * run, which skips texts and whole numbers that are still bound. That works only while each
 * Statement's memory agrees with what SQLite holds for it. setNewRowValues supplies values bound
 * during preparation, so it discards the write statements; the read statements stay.
 */
#include "ulvo95/products/plucolumns.h"

#include "resources/strings/ids/products.h"
#include "resources/strings/stringtable.h"


namespace ulvo::products {

namespace {

using namespace ulvo::strings::products;

// The operation a refused row names.
const QString kPlu = QStringLiteral("Plu");

// The widths the product editors and the scales take; SQLite keeps any length.
struct Width
{
    const char *column;
    int width;
};
// Names are in lower case here because textWidth lowers the column's name before comparing.
constexpr Width kWidths[] = {
    {"codarticolo", 13}, {"ean", 13}, {"eanarticle", 13}, {"desplushort", 30}, {"flagnumber", 20},
};

QString quoted(const QString &column)
{
    return QLatin1Char('"') + column + QLatin1Char('"');
}

} // namespace

PluColumns::PluColumns(Database &db)
    : m_db(db)
{
    // In a table_info row, field 1 is the column's name and field 4 the text of its default, null
    // when none is declared.
    QSqlQuery q = m_db.execSql(QStringLiteral("PRAGMA table_info(Plu)"));
    while (q.next()) {
        const QString name = q.value(1).toString();
        m_columns.insert(name.toLower(), name);
        if (!q.value(4).isNull())
            m_defaults.insert(name, q.value(4));
    }
}

PluColumnValues PluColumns::withoutDefaults(const PluColumnValues &values) const
{
    PluColumnValues kept;
    for (const auto &[column, value] : values) {
        const auto declared = m_defaults.constFind(column);
        const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double;
        bool declaredNumber = false;
        // The default is SQL text, so only numbers are compared: 0 against a default of "0" is
        // dropped, while a text value is kept even if it equals its default. A Null is kept where
        // a default is declared, since leaving it out would store the default instead. The lookup
        // is case-sensitive and needs names as column() gives them.
        const bool held = declared == m_defaults.cend()
            ? value.isNull()
            : number && declared->toString().toDouble(&declaredNumber) == value.toDouble() && declaredNumber;
        if (!held)
            kept.push_back({column, value});
    }
    return kept;
}

void PluColumns::setNewRowValues(const PluColumnValues &values)
{
    for (const auto &[column, value] : values) {
        const int width = textWidth(column);
        if (width > 0 && value.typeId() == QMetaType::QString && value.toString().size() > width)
            throw DbError(kPlu, LoadResString(kStrTooLong).arg(column).arg(width));
    }
    // Reached only once every width has passed, so a refused text leaves the former values in
    // force. lookup binds these values without measuring them again.
    m_newRow = values;
    m_newRowPositions.clear();
    for (qsizetype i = 0; i < m_newRow.size(); ++i)
        m_newRowPositions.insert(m_newRow[i].first, i);
    // The inserts prepared so far hold the values they were given.
    m_statements.clear();
    // It points into a statement that m_statements owned, so it must not outlive the clearing.
    m_last = nullptr;
}

const QVariant *PluColumns::newRowValue(const QString &column) const
{
    // The pointer leads into m_newRow and holds only until the next setNewRowValues.
    const auto at = m_newRowPositions.constFind(column);
    return at == m_newRowPositions.cend() ? nullptr : &m_newRow[*at].second;
}

QString PluColumns::column(const QString &name) const
{
    return m_columns.value(name.trimmed().toLower());
}

int PluColumns::textWidth(const QString &column)
{
    const QString lower = column.toLower();
    for (const Width &w : kWidths) {
        if (lower == QLatin1String(w.column))
            return w.width;
    }
    return 0;
}

std::optional<PluColumnRow> PluColumns::read(const PluKey &key, const QStringList &columns)
{
    const QString joined = columns.join(QLatin1Char('|'));
    std::shared_ptr<SqliteStatement> &made = m_reads[joined];
    if (!made) {
        QStringList quotedColumns;
        for (const QString &c : columns)
            quotedColumns << quoted(c);
        // An empty column list selects the constant 1, which makes the read a plain test of
        // whether the key exists. If preparing throws, the slot stays null and the next call tries
        // again.
        made = std::make_shared<SqliteStatement>(
            m_db,
            QStringLiteral("SELECT %1 FROM Plu WHERE CodReparto = ? AND CodPlu = ? AND CodCustomer = ?")
                .arg(columns.isEmpty() ? QStringLiteral("1") : quotedColumns.join(QLatin1String(", "))),
            QStringLiteral("qryEditPlu"));
    }
    SqliteStatement &q = *made;
    q.bind(1, key.codReparto);
    q.bind(2, key.codPlu);
    q.bind(3, key.codCustomer);
    // Reset whatever comes of it: a statement left on a row holds the file.
    struct Reset
    {
        SqliteStatement &q;
        ~Reset() { q.reset(); }
    } reset{q};
    if (!q.next())
        return std::nullopt;
    PluColumnRow row;
    for (int i = 0; i < columns.size(); ++i)
        row.set(columns[i], q.value(i));
    return row;
}

PluColumns::Statement &PluColumns::statement(Kind kind, const PluColumnValues &values)
{
    if (m_last && kind == m_lastKind && values.size() == m_lastColumns.size()) {
        // Order counts as well as names, because values are bound by position. Comparing the data
        // pointers first spares the character comparison when both strings share one buffer.
        bool same = true;
        // The names are mostly the very strings of the last call.
        for (qsizetype i = 0; same && i < values.size(); ++i)
            same = values[i].first.constData() == m_lastColumns[i].constData() || values[i].first == m_lastColumns[i];
        if (same)
            return *m_last;
    }
    m_lastKind = kind;
    m_lastColumns.clear();
    for (const auto &[column, value] : values)
        m_lastColumns << column;
    m_last = &lookup(kind, values);
    return *m_last;
}

PluColumns::Statement &PluColumns::lookup(Kind kind, const PluColumnValues &values)
{
    // Kind and columns in order form the key: an Insert of CodArticolo and EAN gives
    // "0|CodArticolo|EAN". The same columns in another order get a statement of their own.
    QString signature = QString::number(int(kind));
    for (const auto &[column, value] : values)
        signature += QLatin1Char('|') + column;
    auto it = m_statements.find(signature);
    if (it != m_statements.end())
        return **it;

    QStringList columns;
    auto made = std::make_shared<Statement>();
    for (const auto &[column, value] : values) {
        columns << column;
        made->widths << textWidth(column);
    }
    const QStringList key{QStringLiteral("CodReparto"), QStringLiteral("CodPlu"), QStringLiteral("CodCustomer")};
    if (kind == Kind::Update) {
        QStringList sets;
        for (const QString &c : std::as_const(columns))
            sets << quoted(c) + QStringLiteral(" = ?");
        // The SET parameters come first and the three key parameters last, the order in which run
        // binds them.
        made->update.emplace(
            m_db,
            QStringLiteral("UPDATE Plu SET %1 WHERE CodReparto = ? AND CodPlu = ? AND CodCustomer = ?")
                .arg(sets.join(QLatin1String(", "))),
            kPlu);
    } else {
        // The new row's values the row's own leave out follow the key,
        // bound here once: SQLite keeps them from one row to the next.
        PluColumnValues fixed;
        for (const auto &[column, value] : std::as_const(m_newRow)) {
            // Case is ignored so that a column the row brings itself is not listed twice; the
            // row's own value wins.
            if (!columns.contains(column, Qt::CaseInsensitive))
                fixed.push_back({column, value});
        }
        QStringList all = columns + key;
        for (const auto &[column, value] : std::as_const(fixed))
            all << column;
        made->insert.emplace(m_db, kPlu, all, kPlu, kind == Kind::InsertIfNew ? key : QStringList());
        // With 2 row columns, 3 key columns and 4 fixed ones, all has 9 names; 9 - 4 = 5, so the
        // first fixed value goes to parameter 6. run fills parameters 1 to 5 and never touches the
        // rest.
        int parameter = int(all.size() - fixed.size());
        for (const auto &[column, value] : std::as_const(fixed))
            made->insert->bind(++parameter, value);
    }
    m_statements.insert(signature, made);
    return *made;
}

bool PluColumns::run(Statement &s, const PluKey &key, const PluColumnValues &values)
{
    if (s.texts.size() < size_t(values.size())) {
        s.texts.resize(size_t(values.size()));
        s.utf8.resize(size_t(values.size()));
        s.numbers.resize(size_t(values.size()));
    }
    const auto bindRow = [&](auto &target) {
        // Before its increment i is the 0-based index into the memory vectors; ++i then gives
        // SQLite's 1-based parameter. The skipping branches must advance it too, or later values
        // would land in the wrong parameter.
        int i = 0;
        for (const auto &[column, value] : values) {
            const int width = s.widths[i];
            QString &bound = s.texts[size_t(i)];
            if (value.typeId() == QMetaType::QString) {
                s.numbers[size_t(i)].reset();
                const QString &text = *static_cast<const QString *>(value.constData());
                // A throw here leaves the earlier parameters bound and remembered alike, so the
                // statement can still serve the next row.
                if (width > 0 && text.size() > width)
                    throw DbError(kPlu, LoadResString(kStrTooLong).arg(column).arg(width));
                // A null text is Null, as Qt binds it; any other in the
                // database's own encoding (Qt converts faster than SQLite),
                // kept until it is bound again. SQLite keeps what is bound
                // from one row to the next.
                if (text.isNull()) {
                    bound = QString();
                    target.bindNull(++i);
                } else if (bound.isNull() || bound != text) {
                    // The isNull test is needed because Qt finds a null and an empty QString
                    // equal: without it, an empty text following a Null would leave Null bound.
                    bound = text;
                    QByteArray &utf8 = s.utf8[size_t(i)];
                    utf8 = text.toUtf8();
                    target.bindUtf8(++i, utf8, true);
                } else {
                    ++i;
                }
                continue;
            }
            // Forgetting the text makes a sequence such as "A", 5, "A" bind the second "A" again;
            // the text branch resets the number for the same reason.
            bound = QString();
            // A whole number the same as last bound stays bound too; any
            // other value is bound every row.
            std::optional<qint64> &number = s.numbers[size_t(i)];
            std::optional<qint64> now;
            if (value.typeId() == QMetaType::Int)
                now = *static_cast<const int *>(value.constData());
            if (now && number == now) {
                ++i;
                continue;
            }
            // For anything but an Int, now is empty, which clears the remembered number: after 7,
            // 2.5, 7 the last 7 is bound afresh.
            number = now;
            target.bind(++i, value);
        }
        // The key directly follows the row's columns in both statement forms: after 2 columns it
        // takes parameters 3, 4 and 5.
        target.bind(++i, key.codReparto);
        target.bind(++i, key.codPlu);
        target.bind(++i, key.codCustomer);
    };
    if (s.insert) {
        bindRow(*s.insert);
        return s.insert->insert();
    }
    bindRow(*s.update);
    s.update->run();
    // True here does not tell whether a stored row matched the key; update ignores the result.
    return true;
}

void PluColumns::insert(const PluKey &key, const PluColumnValues &values)
{
    run(statement(Kind::Insert, values), key, values);
}

bool PluColumns::insertIfNew(const PluKey &key, const PluColumnValues &values)
{
    return run(statement(Kind::InsertIfNew, values), key, values);
}

void PluColumns::update(const PluKey &key, const PluColumnValues &values)
{
    // Without columns the SET list would be empty, which is not valid SQL.
    if (values.isEmpty())
        return;
    run(statement(Kind::Update, values), key, values);
}

} // namespace ulvo::products
