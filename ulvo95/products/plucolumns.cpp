#include "ulvo95/products/plucolumns.h"

#include "resources/strings/stringtable.h"

#include <QSqlRecord>

namespace ulvo::products {

namespace {

constexpr int kStrTooLong = 4370;

// The widths the product editors and the scales take; SQLite keeps any length.
struct Width
{
    const char *column;
    int width;
};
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
    QSqlQuery q = m_db.execSql(QStringLiteral("PRAGMA table_info(Plu)"));
    while (q.next()) {
        const QString name = q.value(1).toString();
        m_columns.insert(name.toLower(), name);
        m_order << name;
    }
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

std::optional<PluRow> PluColumns::read(const PluKey &key)
{
    static const QString kRead = QStringLiteral("qryEditPlu");
    if (!m_read) {
        m_read = m_db.prepareSql(QStringLiteral(
            "SELECT * FROM Plu WHERE CodReparto = :PCodReparto AND CodPlu = :PCodPlu AND CodCustomer = :PCodCustomer"));
    }
    QSqlQuery &q = *m_read;
    q.bindValue(QStringLiteral(":PCodReparto"), key.codReparto);
    q.bindValue(QStringLiteral(":PCodPlu"), key.codPlu);
    q.bindValue(QStringLiteral(":PCodCustomer"), key.codCustomer);
    Database::exec(q, kRead);
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    PluRow row;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        row.set(record.fieldName(i), q.value(i));
    q.finish();
    return row;
}

QSqlQuery &PluColumns::statement(bool insert, const PluValues &values)
{
    QString signature = insert ? QStringLiteral("I") : QStringLiteral("U");
    for (const auto &[column, value] : values)
        signature += QLatin1Char('|') + column;
    auto it = m_statements.find(signature);
    if (it != m_statements.end())
        return *it;

    QString sql;
    if (insert) {
        QStringList names{QStringLiteral("CodReparto"), QStringLiteral("CodPlu"), QStringLiteral("CodCustomer")};
        QStringList marks{QStringLiteral(":k0"), QStringLiteral(":k1"), QStringLiteral(":k2")};
        for (qsizetype i = 0; i < values.size(); ++i) {
            names << quoted(values[i].first);
            marks << QStringLiteral(":v%1").arg(i);
        }
        sql = QStringLiteral("INSERT INTO Plu (%1) VALUES (%2)").arg(names.join(QLatin1String(", ")),
                                                                      marks.join(QLatin1String(", ")));
    } else {
        QStringList sets;
        for (qsizetype i = 0; i < values.size(); ++i)
            sets << QStringLiteral("%1 = :v%2").arg(quoted(values[i].first)).arg(i);
        sql = QStringLiteral("UPDATE Plu SET %1 WHERE CodReparto = :k0 AND CodPlu = :k1 AND CodCustomer = :k2")
                  .arg(sets.join(QLatin1String(", ")));
    }
    return *m_statements.insert(signature, m_db.prepareSql(sql));
}

void PluColumns::run(QSqlQuery &q, const PluKey &key, const PluValues &values, const QString &operation)
{
    q.bindValue(QStringLiteral(":k0"), key.codReparto);
    q.bindValue(QStringLiteral(":k1"), key.codPlu);
    q.bindValue(QStringLiteral(":k2"), key.codCustomer);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto &[column, value] = values[i];
        const int width = textWidth(column);
        if (width > 0 && value.typeId() == QMetaType::QString && value.toString().size() > width)
            throw DbError(operation, LoadResString(kStrTooLong).arg(column).arg(width));
        q.bindValue(QStringLiteral(":v%1").arg(i), value);
    }
    Database::exec(q, operation);
}

void PluColumns::insert(const PluKey &key, const PluValues &values)
{
    run(statement(true, values), key, values, QStringLiteral("Plu"));
}

void PluColumns::update(const PluKey &key, const PluValues &values)
{
    if (values.isEmpty())
        return;
    run(statement(false, values), key, values, QStringLiteral("Plu"));
}

} // namespace ulvo::products
