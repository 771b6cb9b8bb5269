/*
 * Clears chosen tables of the database in one run: products with their weight ranges, store
 * tables, and the permanent totals of a span of days. A table of statements is first registered as
 * named queries by addClearQueries, which must have run before RunClear prepares them by name.
 * RunClear refuses the run if totals in it are still owed, then carries out the steps in order
 * inside one transaction. Each step ends in clearRows, which adds the rows deleted, and those kept
 * because others refer to them, to the step's outcome.
 */
#include "scambo/maintenance/tableclear.h"

#include "platform/locale.h"
#include "resources/strings/ids/maintenance.h"
#include "resources/strings/stringtable.h"
#include "scambo/maintenance/owedclosings.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::maintenance;
constexpr double kMaxCode = 999999;

// One clearing statement: the rows of a table that a condition selects.
// Each gives three saved queries: the delete of them all, their row ids,
// and the delete of one row by id for a table that holds rows in use.
struct ClearStatement
{
    // Also the stem of the two further queries: clearRows appends _Rows and _Row to it.
    const char *name;
    const char *table;
    // Put last in the SQL text, so a condition with OR needs no outer brackets; "1" selects every
    // row. Its placeholders must be spelled as clearProducts and RunClear bind them.
    const char *where;
};

// The closings from the first day (P1) up to the day after the last (P2),
// as a range of the stamp: its index holds them.
const char *const kDayInRange = "IdData >= :P1 AND IdData < :P2";

// A condition such as CodIva > 0 spares the row with code 0.
const ClearStatement kStatements[] = {
    {"qryClear_TabPeso_All", "TabPeso", "1"},
    {"qryClear_Plu_All", "Plu", "1"},
    {"qryClear_TabPeso_Reparto", "TabPeso", "CodReparto = :CodReparto"},
    {"qryClear_Plu_Reparto", "Plu", "CodReparto = :CodReparto"},
    {"qryClear_TabPeso_Range", "TabPeso", "CodReparto = :CodReparto AND CodPlu >= :Da AND CodPlu <= :A"},
    {"qryClear_Plu_Range", "Plu", "CodReparto = :CodReparto AND CodPlu >= :Da AND CodPlu <= :A"},
    // The pre-programmed label formats 0-9, 20-29, 40-49 and those above 100 stay.
    {"qryClear_Etichetta", "Etichetta",
     "(CodEtichetta BETWEEN 10 AND 19) OR (CodEtichetta BETWEEN 30 AND 39) OR (CodEtichetta BETWEEN 50 AND 100)"},
    {"qryClear_MesEtichetta", "MesEtichetta", "CodMesEtichetta > 0"},
    {"qryClear_MesPubblicita", "MesPubblicita", "CodMesPub > 0"},
    {"qryClear_GruppoMerc", "GruppoMerc", "CodGruppoMerc > 0"},
    {"qryClear_Iva", "Iva", "CodIva > 0"},
    // The receipt barcode and the first label barcode stay.
    {"qryClear_BarCode", "BarCode", "CodBarCode > 1"},
    {"qryClear_Sconto", "Sconto", "CodSconto > 0"},
    {"qryClear_Tara", "Tara", "CodTara > 0"},
    {"qryClear_PesoFisso", "PesoFisso", "CodPesoFisso > 0"},
    {"qryClear_Cliente", "Cliente", "CodCliente > 0"},
    {"qryClear_Operatore", "Operatore", "CodOperatore > 0"},
    // The permanent totals whose closing day lies in the range.
    {"serDel_Total_Grand", "Total_Grand", kDayInRange},
    {"serDel_Total_GruppoMerc", "Total_GruppoMerc", kDayInRange},
    {"serDel_Total_Macchina", "Total_Macchina", kDayInRange},
    {"serDel_Total_Operatore", "Total_Operatore", kDayInRange},
    {"serDel_Total_Orario", "Total_Orario", kDayInRange},
    {"serDel_Total_Plu", "Total_Plu", kDayInRange},
    {"serDel_Total_Reparto", "Total_Reparto", kDayInRange},
    {"serDel_Total_Carcassa", "Total_Carcassa", kDayInRange},
};

// The statement of each store-table item, by position 1 to 11.
const char *const kStoreTableStatements[] = {
    "qryClear_Etichetta", "qryClear_MesEtichetta", "qryClear_MesPubblicita", "qryClear_GruppoMerc",
    "qryClear_Iva",       "qryClear_BarCode",      "qryClear_Sconto",        "qryClear_Tara",
    "qryClear_PesoFisso", "qryClear_Cliente",      "qryClear_Operatore",
};

// Each name must stand in kStatements too. They share the condition on :P1 and :P2, so one set of
// binds serves them all.
const char *const kTotalsStatements[] = {
    "serDel_Total_Grand", "serDel_Total_GruppoMerc", "serDel_Total_Macchina", "serDel_Total_Operatore",
    "serDel_Total_Orario", "serDel_Total_Plu",       "serDel_Total_Reparto",  "serDel_Total_Carcassa",
};

using Binds = std::vector<std::pair<QString, QVariant>>;

// Triggers that guard references raise the same text as a foreign key.
bool isReference(const QSqlError &error)
{
    // The text decides between keeping a row and giving up: a guarding trigger that raises other
    // words makes clearRows throw.
    return error.databaseText().contains(QStringLiteral("FOREIGN KEY constraint failed"), Qt::CaseInsensitive);
}

QSqlQuery prepared(Database &db, const QString &name, const Binds &binds)
{
    QSqlQuery q = db.prepare(name);
    for (const auto &[parameter, value] : binds)
        q.bindValue(parameter, value);
    return q;
}

// SQLite lets savepoints nest in an open transaction. Outside one, releasing the outermost
// savepoint would commit, so clearRows relies on the transaction RunClear opens.
void savepoint(Database &db, const char *statement)
{
    db.execSql(QString::fromLatin1(statement));
}

// Deletes what a statement selects; when some rows are still referred to,
// row by row, keeping those.
void clearRows(Database &db, const QString &name, const Binds &binds, ClearOutcome &outcome)
{
    // One delete for all rows is tried first; a single row still referred to makes the whole
    // statement fail, and the slower pass by row follows.
    savepoint(db, "SAVEPOINT clear_step");
    QSqlQuery all = prepared(db, name, binds);
    if (all.exec()) {
        // Added, not set: a step may clear several tables. 3 weight ranges and 2 products give 5.
        outcome.deleted += all.numRowsAffected();
        savepoint(db, "RELEASE clear_step");
        return;
    }
    const QSqlError error = all.lastError();
    all.finish();
    // ROLLBACK TO undoes the work but leaves the savepoint open; the RELEASE after it takes it off
    // the stack.
    savepoint(db, "ROLLBACK TO clear_step");
    savepoint(db, "RELEASE clear_step");
    if (!isReference(error))
        throw DbError(name, error.text());

    // The row ids are collected in full and the select closed before the first delete, so that no
    // rows are removed under a running read of the same table.
    std::vector<qint64> rows;
    {
        // The same condition as the failed delete, hence the same binds.
        QSqlQuery select = prepared(db, name + QStringLiteral("_Rows"), binds);
        select.setForwardOnly(true);
        Database::exec(select, name);
        while (select.next())
            rows.push_back(select.value(0).toLongLong());
    }
    // Prepared once and bound anew for each row, which is why a failed run is finished before the
    // next.
    QSqlQuery one = prepared(db, name + QStringLiteral("_Row"), {});
    for (const qint64 row : rows) {
        // A savepoint for each row confines a refusal to that row; the deletes before it stand.
        savepoint(db, "SAVEPOINT clear_row");
        one.bindValue(QStringLiteral(":RowId"), row);
        if (one.exec()) {
            outcome.deleted += one.numRowsAffected();
            savepoint(db, "RELEASE clear_row");
            continue;
        }
        const QSqlError rowError = one.lastError();
        one.finish();
        savepoint(db, "ROLLBACK TO clear_row");
        savepoint(db, "RELEASE clear_row");
        if (!isReference(rowError))
            throw DbError(name, rowError.text());
        // Of 5 rows selected with 2 still referred to, deleted grows by 3 and kept by 2.
        ++outcome.kept;
    }
}

void clearProducts(Database &db, const ProductCriteria &criteria, ClearOutcome &outcome)
{
    Binds binds;
    const char *suffix = "All";
    // The statements for all products have no placeholder, so nothing is bound for them.
    if (criteria.scope != ProductScope::All)
        binds.emplace_back(QStringLiteral(":CodReparto"), criteria.department);
    if (criteria.scope == ProductScope::Department) {
        suffix = "Reparto";
    } else if (criteria.scope == ProductScope::Range) {
        suffix = "Range";
        binds.emplace_back(QStringLiteral(":Da"), criteria.from);
        binds.emplace_back(QStringLiteral(":A"), criteria.to);
    } else if (criteria.scope != ProductScope::All) {
        // An invalid scope deletes nothing; RunClear still lists the step, with both counts at 0.
        return;
    }
    // The weight ranges first: they refer to their products.
    clearRows(db, QStringLiteral("qryClear_TabPeso_%1").arg(QLatin1String(suffix)), binds, outcome);
    clearRows(db, QStringLiteral("qryClear_Plu_%1").arg(QLatin1String(suffix)), binds, outcome);
}

// The totals of a closing still owed to the scales stay until a closing
// settles it: nothing of the run is cleared, and the message names them.
void refuseOwedTotals(Database &db, const ClearStep &step)
{
    const std::vector<OwedClosing> owed = OwedBetween(OwedClosings(db), step.fromDay, step.toDay);
    if (owed.empty())
        return;
    const QString format = QStringLiteral("dd/MM/yyyy");
    throw Error(LoadResString(kStrTotalsOwed)
                    .arg(step.fromDay.toString(format), step.toDay.toString(format), DescribeOwed(owed)));
}

} // namespace

// The captions' string ids must run on from kStrFirstItem in the order of the positions.
QString ClearItemCaption(int position)
{
    return position >= 0 && position < kClearItemCount ? LoadResString(kStrFirstItem + position) : QString();
}

// With both codes empty the scope is the department, or all products without one. A range needs a
// department and two codes within bounds; their order is not checked, so from 20 to 10 passes and
// selects no row.
ProductCriteria ReadProductCriteria(std::optional<int> department, const QString &from, const QString &to)
{
    if (from.isEmpty() && to.isEmpty())
        return department ? ProductCriteria{ProductScope::Department, *department, 0, 0}
                          : ProductCriteria{ProductScope::All, 0, 0, 0};
    if (department && UlvoConstant::IsInRange(from, 0, kMaxCode) && UlvoConstant::IsInRange(to, 0, kMaxCode))
        return {ProductScope::Range, *department, *platform::AppLocale::toDouble(from),
                *platform::AppLocale::toDouble(to)};
    return {};
}

// Gives the id of the question's string, or 0 for an invalid scope, which has no question.
int ProductQuestion(ProductScope scope)
{
    switch (scope) {
    case ProductScope::All: return kStrAllProducts;
    case ProductScope::Department: return kStrDepartmentProducts;
    case ProductScope::Range: return kStrRangeProducts;
    case ProductScope::Invalid: break;
    }
    return 0;
}

std::optional<QDate> ReadDay(const QString &text)
{
    return platform::AppLocale::toDate(text);
}

void addClearQueries(NamedQueries &registry)
{
    for (const ClearStatement &s : kStatements) {
        const QString name = QString::fromLatin1(s.name);
        const QString table = QString::fromLatin1(s.table);
        const QString where = QString::fromLatin1(s.where);
        registry.add(name, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where));
        registry.add(name + QStringLiteral("_Rows"), QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(table, where));
        // Takes the row id alone: the condition was already applied when _Rows chose the ids.
        registry.add(name + QStringLiteral("_Row"), QStringLiteral("DELETE FROM %1 WHERE rowid = :RowId").arg(table));
    }
}

std::vector<ClearOutcome> RunClear(Database &db, const std::vector<ClearStep> &steps)
{
    DbTransaction transaction(db);
    // All steps are checked before the first delete, so an owed closing in a later step stops the
    // earlier ones too.
    for (const ClearStep &step : steps) {
        if (step.item == ClearTotals)
            refuseOwedTotals(db, step);
    }
    std::vector<ClearOutcome> outcomes;
    for (const ClearStep &step : steps) {
        ClearOutcome outcome{step.item, 0, 0};
        if (step.item == ClearProducts) {
            clearProducts(db, step.products, outcome);
        } else if (step.item == ClearTotals) {
            // The end is the day after the last, left out by the condition: for 1 to 5 March 2026
            // the binds are 2026-03-01 and 2026-03-06, and a stamp of 2026-03-05 23:59:59 sorts
            // before the second.
            const Binds days{{QStringLiteral(":P1"), step.fromDay.toString(Qt::ISODate)},
                             {QStringLiteral(":P2"), step.toDay.addDays(1).toString(Qt::ISODate)}};
            for (const char *name : kTotalsStatements)
                clearRows(db, QString::fromLatin1(name), days, outcome);
        } else if (step.item > ClearProducts && step.item < ClearTotals) {
            // Position 1 takes entry 0, so kStoreTableStatements must keep the order of the
            // positions between products and totals.
            clearRows(db, QString::fromLatin1(kStoreTableStatements[step.item - 1]), {}, outcome);
        } else {
            // An unknown item leaves no outcome: the result can be shorter than steps, and is
            // matched by item, not by index.
            continue;
        }
        outcomes.push_back(outcome);
    }
    // Reached only when no step threw; a row kept for its references does not stop the commit.
    transaction.commit();
    return outcomes;
}

} // namespace ulvo::scambo::maintenance
