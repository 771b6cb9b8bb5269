#pragma once
// Data helpers shared by every window and by the companion program: store
// options, currency conversion, field readers and the checks of the editors.
#include "platform/error.h"
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

#include <stdexcept>

namespace ulvo {

// Store options that cannot be used: no options row, a zero euro rate, a
// price format without a price factor. The message is for the user.
class OpzioniError : public Error
{
public:
    using Error::Error;
};

namespace UlvoConstant {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();


// Reads the options row into the shared currency values and price formats
// and returns the store description. Throws OpzioniError and DbError.
QString LoadOpzioni(Database &db);

// The price in the second currency: lire (whole) for a euro store, euro with
// two decimals for a lire store. Without a euro rate the price is returned
// unconverted.
double ConvertiValuta(double price);

// The price in the scales' whole units (not rounded): price × gPriceFactor.
double PriceToUnits(double price);

// The one rounding of every amount and rate an editor or an import stores:
// value to decimals places, a half away from zero as written in decimals
// (12,345 gives 12,35 although the binary 12.345 lies a hair below it).
// What is stored is then what the box shows and what the scales receive.
double RoundAmount(double value, int decimals);
// The decimals of the options' currency: those of gPriceFormat (gPriceFactor;
// the format itself before the options are loaded).
int PriceDecimals();
// A price to the decimals of the options' currency.
double RoundPrice(double price);
// The largest price the scales' price field holds in the options' currency:
// maxUnits price units (999999, six digits) at the currency's decimals.
double PriceLimit(double maxUnits = 999999);

// True when text is a number in the user's format within [min, max].
bool IsInRange(const QString &text, double min, double max);

// Null-safe readers of field values. A value that cannot be converted throws
// std::invalid_argument (std::out_of_range past 32 bits).
QString IsNullStr(const QVariant &value);
qint32 IsNullLng(const QVariant &value);
double IsNullDbl(const QVariant &value);
// A number as IsNullLng takes it: a half rounded to the even neighbour;
// nothing beyond 32 bits.
std::optional<qint32> WholeOf(double value);

// The text before its first carriage return, cut to length characters.
QString FirstLine(const QString &text, int length);

// A moment as the database stores dates and times: "yyyy-MM-dd HH:mm:ss".
QString DbDateTime(const QDateTime &moment);

// A date text of the transmission log: "dd/mm/yy hh:mm:ss" (the year
// 2000 + yy) or "dd/mm/yyyy hh:mm:ss", day first; one-digit parts, a missing
// time or missing seconds are read too. Nothing when it is no such date.
std::optional<QDateTime> ReadLogDate(QStringView text);

// True when the transmission log has an error row written since moment.
bool IsErrorNow(Database &db, const QDateTime &moment);
// The same for a moment given as a date text of the log; a text that is no
// date throws Error.
bool IsErrorNow(Database &db, const QString &dateText);

// The code of value after mask: the run of "A" takes the value's rightmost
// digits and every other non-digit becomes "0"; without "A" the value is
// padded with zeros on the right to length characters.
QString FormatCode(const QString &value, const QString &mask, int length);

} // namespace UlvoConstant

} // namespace ulvo
