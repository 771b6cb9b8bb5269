#pragma once
// The clearing of tables of the data database: the products (all, of one
// department, or a code range of one department) with their weight ranges,
// eleven store tables down to the rows the system needs, and the permanent
// totals of a range of days. A row that other rows still refer to stays and
// the other rows of its step go; the whole run is one transaction.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace ulvo::scambo::maintenance {

// The items of the clearing list, by their position.
enum ClearItem : int {
    ClearProducts = 0,
    ClearLabelFormats,
    ClearLabelMessages,
    ClearScrollMessages,
    ClearGroups,
    ClearVat,
    ClearBarCodes,
    ClearDiscounts,
    ClearTares,
    ClearFixedWeights,
    ClearCustomers,
    ClearOperators,
    ClearTotals,
};
constexpr int kClearItemCount = 13;

// The caption of the item at a position of the list.
QString ClearItemCaption(int position);

// Which products go.
enum class ProductScope { All, Department, Range, Invalid };
struct ProductCriteria
{
    ProductScope scope = ProductScope::Invalid;
    int department = 0;
    double from = 0;
    double to = 0;
};
// department: none when the department box is empty; the codes as typed.
// Both codes empty: all products, or those of the department; a department
// and both codes numbers from 0 to 999999: the range; anything else Invalid.
ProductCriteria ReadProductCriteria(std::optional<int> department, const QString &from, const QString &to);
// The string number of the confirmation a scope asks; 0 for Invalid.
int ProductQuestion(ProductScope scope);

// A day typed as "dd/mm/yyyy"; nothing when it is no valid date.
std::optional<QDate> ReadDay(const QString &text);

// One step of a run: an item with its criteria.
struct ClearStep
{
    int item = 0;
    ProductCriteria products;  // ClearProducts
    QDate fromDay;             // ClearTotals
    QDate toDay;
};

// What a step did: rows deleted and rows kept because other rows refer to them.
struct ClearOutcome
{
    int item = 0;
    int deleted = 0;
    int kept = 0;
};

// Registers the clearing statements (each with its row-by-row forms).
void addClearQueries(NamedQueries &registry);

// Runs the steps in order in one transaction. Any failure other than a row
// still referred to rolls everything back and throws DbError. Totals whose
// days hold a closing still owed to the scales are refused before anything
// is cleared: Error names the closings.
std::vector<ClearOutcome> RunClear(Database &db, const std::vector<ClearStep> &steps);

} // namespace ulvo::scambo::maintenance
