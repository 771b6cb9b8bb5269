#pragma once
// How report columns show their values: Italian numbers (1.234,56) and dates
// (05/03/2026), money rounded to the decimals of the reference currency.
#include "ulvo95/reports/reportdefinition.h"

#include <QString>
#include <QVariant>

namespace ulvo::reports {

// 0 for lire, 2 for euro (currency code 0 lire, 1 euro).
int moneyDecimals(int currency);

// The text of value in a column; a null value is an empty text. Dates are
// read from ISO text ("2026-03-05", "2026-03-05 09:07:30") and kept as they
// are when they are not ISO.
QString formatValue(const QVariant &value, const ReportColumn &column, int currency);

} // namespace ulvo::reports
