#pragma once
// The switch of the store's reference currency between lire and euro: the
// options row (currency and price formats) and the amounts of the products
// and of the permanent totals, in one transaction, so that a failure leaves
// every amount in the currency in force.
//
// Amounts converted, with the rate ValEuro (lire per euro) of the options row:
// - product prices (PzUnita, CostoIniziale, PzPrimoPromo, PzSecondoPromo),
//   kept in the currency itself: to euro divided by the rate and rounded to
//   the cent, to lire multiplied by it and rounded to the lira;
// - the value columns of the permanent totals, kept in the scales' price
//   units (cents in euro, lire in lire): to euro × 100 / rate, to lire
//   × rate / 100, rounded to a whole unit.
// Rounding is to the nearest, halves away from zero. Quantities, weights,
// counts and percentages are not touched.
#include "scambo/app/jobcontext.h"

#include "ulvo95/core/enums.h"

namespace ulvo::scambo::maintenance {

// The job of CAMBIO_VALUTA_DA_LIRE_A_EURO (to Euro) and of
// CAMBIO_VALUTA_DA_EURO_A_LIRE (to Lire): 0 when switched, 30 when the
// currency is in force already or a closing still owes the scales their
// clearing, named in the message (nothing changes).
int SwitchCurrency(JobContext &context, CurrencyCode to);

} // namespace ulvo::scambo::maintenance
