#pragma once
// How report columns show their values: Italian numbers (1.234,56) and dates
// (05/03/2026), money rounded to the decimals of the reference currency,
// totals kept as the scales count them (price units, grams) shown in the
// currency and in kilograms.
#include "ulvo95/reports/reportdefinition.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace ulvo::reports {

// 0 for lire, 2 for euro (currency code 0 lire, 1 euro).
int moneyDecimals(int currency);

// The price units of the scales in one unit of the currency: the price
// factor of the options (10 to the decimals of the price format), or, when
// none is given (0), 100 for euro and 1 for lire.
int unitsPerCurrency(int currency, int priceFactor);

// A text of the report as a shop of currency reads it: the report texts name
// the currency with the lira sign, which a euro shop reads as the euro sign.
QString currencyText(const QString &text, int currency);

// A column caption as it is printed: a caption that gives, after a run of
// blanks, the unit of its figures ("Primo importo   € e Kg") stands on two
// lines, the name over the unit, each kept whole by the layout.
QString captionText(const QString &caption);

// The text of value in a column; a null value is an empty text. Dates are
// read from ISO text ("2026-03-05", "2026-03-05 09:07:30") and kept as they
// are when they are not ISO. An amount column divides by the price factor
// and shows as many decimals as it has; a kilogram column divides grams by
// 1000 and shows three decimals.
QString formatValue(const QVariant &value, const ReportColumn &column, int currency, int priceFactor = 0);

// The shape of the figure formatValue shows for value, worked out without
// showing it: its sign and the digits before its decimal point, which with
// the column's format fix every character it prints but the digits' values
// (and digits are as wide as each other). Nothing for a value shown
// otherwise: a null, a text, a date, a value that is no number.
std::optional<int> figureShape(const QVariant &value, const ReportColumn &column, int currency, int priceFactor = 0);

} // namespace ulvo::reports
