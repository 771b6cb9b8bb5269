/*
 * Turns typed text into a value fit for a product column and writes it to a department's products
 * within a code range. FieldListOf picks the list for a scale family, Fields reads its rows
 * through a saved query, and a row's type is what ConvertValue expects. RunBulkChange reads the
 * list again, so the column is checked at the moment of the write. It does not check the value or
 * the bounds: the caller passes them through ConvertValue and ValidBound first.
 */
#include "scambo/maintenance/bulkchange.h"

#include "platform/locale.h"
#include "resources/strings/ids/maintenance.h"
#include "dbaccess/dbtransaction.h"

#include <QSqlQuery>

#include <cmath>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::maintenance;
constexpr double kMinCode = 1;
constexpr double kMaxCode = 999999;
constexpr double kMoneyScale = 10000;  // money keeps four decimals
constexpr double kMaxWhole = 2147483647;  // the whole-number columns hold 32 bits

const NamedQuery kQueries[] = {
    {"qryModificaPlu_CampiKL",
     "SELECT DesFieldPluTx, DesFieldPluDb, TypeField FROM ModificaPlu_Campi_KL ORDER BY rowid"},
    {"qryModificaPlu_CampiT422",
     "SELECT DesFieldPluTx, DesFieldPluDb, TypeField FROM ModificaPlu_Campi_T422 ORDER BY rowid"},
};

const char *queryOf(FieldList list)
{
    // None would fall through to the T422 query, so Fields returns before asking for it.
    return list == FieldList::Kl ? "qryModificaPlu_CampiKL" : "qryModificaPlu_CampiT422";
}

QString quoted(const QString &column)
{
    // A column name cannot be bound as a parameter, so it goes into the statement as a quoted
    // identifier, with inner quotes doubled: a"b becomes "a""b".
    QString name = column;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

FieldValue refused(int message)
{
    return FieldValue{QVariant(), QString(), message};
}

} // namespace

FieldList FieldListOf(const QString &desGroupScale)
{
    if (desGroupScale == QLatin1String("KL") || desGroupScale == QLatin1String("Serie R") ||
        desGroupScale == QLatin1String("Serie ZT"))
        return FieldList::Kl;
    if (desGroupScale == QLatin1String("Confezionatrice T422"))
        return FieldList::T422;
    return FieldList::None;
}

std::span<const NamedQuery> bulkChangeQueries()
{
    return kQueries;
}

std::vector<PluField> Fields(Database &db, FieldList list)
{
    std::vector<PluField> fields;
    if (list == FieldList::None)
        return fields;
    const QString name = QString::fromLatin1(queryOf(list));
    QSqlQuery q = db.prepare(name);
    q.setForwardOnly(true);
    Database::exec(q, name);
    while (q.next())
        fields.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return fields;
}

FieldValue ConvertValue(const QString &type, const QString &text)
{
    if (type == QLatin1String("int") || type == QLatin1String("float") || type == QLatin1String("crcy")) {
        const std::optional<double> number = platform::AppLocale::toDouble(text);
        if (!number)
            return refused(kStrNotNumeric);
        // 2.5 becomes 2 and 3.5 becomes 4. The range is tested after rounding and before the cast,
        // so 2147483647.4 passes and 2147483648 is refused.
        if (type == QLatin1String("int")) {
            // The default rounding mode rounds halves to the even neighbour.
            const double whole = std::nearbyint(*number);
            if (std::fabs(whole) > kMaxWhole)
                return refused(kStrNotNumeric);
            return FieldValue{static_cast<qint64>(whole), text, 0};
        }
        // Scaled up, rounded and scaled back: 1.23456 gives 12345.6, then 12346, then 1.2346. The
        // box keeps the text as typed.
        if (type == QLatin1String("crcy"))
            return FieldValue{std::nearbyint(*number * kMoneyScale) / kMoneyScale, text, 0};
        return FieldValue{*number, text, 0};
    }
    if (type == QLatin1String("data")) {
        const std::optional<QDate> day = platform::AppLocale::toDate(text);
        if (!day)
            return refused(kStrNotADate);
        // The fifth of March 2024 is bound as 2024-03-05 and shown as 05/03/2024.
        return FieldValue{day->toString(Qt::ISODate), day->toString(QStringLiteral("dd/MM/yyyy")), 0};
    }
    if (type == QLatin1String("bool")) {
        const std::optional<double> number = platform::AppLocale::toDouble(text);
        if (!number || (*number != 0 && *number != 1))
            return refused(kStrNotABool);
        return FieldValue{*number == 1 ? 1 : 0, text, 0};
    }
    if (type == QLatin1String("text"))
        return FieldValue{text, text, 0};
    return refused(kStrFailed);
}

bool ValidBound(const QString &text)
{
    const std::optional<double> number = platform::AppLocale::toDouble(text);
    // A fraction such as 1.5 passes, since the bounds stay doubles up to the statement.
    return !text.isEmpty() && number && kMinCode <= *number && *number <= kMaxCode;
}

int RunBulkChange(Database &db, const BulkChange &change)
{
    // The match ignores case, as SQLite does for column names. With None the list is empty, so the
    // change is refused before a transaction begins.
    bool listed = false;
    for (const PluField &field : Fields(db, change.list))
        listed = listed || field.column.compare(change.column, Qt::CaseInsensitive) == 0;
    if (!listed)
        throw DbError(QStringLiteral("UPDATE Plu"),
                      QStringLiteral("campo %1 non previsto per la famiglia del reparto").arg(change.column));
    // The column is one of the delivered list's, quoted; every value is bound.
    const QString sql = QStringLiteral("UPDATE Plu SET %1 = :Valore WHERE CodReparto = :CodReparto "
                                       "AND CodPlu BETWEEN :Da AND :A")
                            .arg(quoted(change.column));
    DbTransaction transaction(db);
    QSqlQuery q = db.prepareSql(sql);
    q.bindValue(QStringLiteral(":Valore"), change.value);
    q.bindValue(QStringLiteral(":CodReparto"), change.department);
    q.bindValue(QStringLiteral(":Da"), change.from);
    q.bindValue(QStringLiteral(":A"), change.to);
    Database::exec(q, sql);
    // Counts the rows the WHERE clause matched, including those that already held the value; a
    // lower bound above the upper one matches none.
    const int changed = q.numRowsAffected();
    transaction.commit();
    return changed;
}

} // namespace ulvo::scambo::maintenance
