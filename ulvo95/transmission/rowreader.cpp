/*
 * Turns the columns of the row a SQLite statement stands on into the whole numbers, prices and
 * decimals of a product record, and refuses the row when one does not fit. Stored integers and
 * reals are read directly; anything else goes through a QVariant and, for whole numbers, the
 * conversion of UlvoConstant. Failures end in refuse(), whose RefusedRecord carries the column's
 * name as found in one of the two tables below. No value is kept between calls, so each result
 * follows the statement's current position.
 */
#include "ulvo95/transmission/rowreader.h"

#include "platform/error.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/error.h"
#include "ulvo95/core/ulvoconstant.h"

#include <exception>
#include <limits>
#include <optional>

namespace ulvo::transmission {

namespace {

using namespace ulvo::strings::transmission;

// The columns both kinds of product send read.
#define ULVO_SHARED_COLUMN_NAMES                                                                              \
    {"CodPlu", kStrFieldCode}, {"DesPlu", kStrFieldText}, {"CodGruppo", kStrFieldGroup},                      \
        {"PzUnita", kStrFieldPrice}, {"Peso-Confezione", kStrFieldSaleUnit}, {"EAN", kStrFieldEan},          \
        {"DurataData1", kStrFieldPackingDays}, {"TipoData1", kStrFieldPackingKind},                           \
        {"DurataData2", kStrFieldExpiryDays}, {"TipoData2", kStrFieldExpiryKind},                             \
        {"PesoFissoVal", kStrFieldFixedWeightValue}, {"fCarcassPLU", kStrFieldCarcass}

// nameOf() searches this list by the column name the statement reports, so an entry has to match
// the query's spelling or alias, case included.
const ColumnName kProductColumns[] = {
    ULVO_SHARED_COLUMN_NAMES,
    {"CodIva1", kStrFieldVat1},
    {"CodIva2", kStrFieldVat2},
    {"CodSubRep", kStrFieldSubDepartment},
    {"CodTara", kStrFieldTare},
    {"Open-Close", kStrFieldPriceType},
    {"PzKgPos", kStrFieldPriceUnit},
    {"Quantita", kStrFieldQuantity},
    {"TipoPromo", kStrFieldPromoType},
    {"SogliaPeso1", kStrFieldWeightBreak1},
    {"SogliaPeso2", kStrFieldWeightBreak2},
    {"SogliaPezzi1", kStrFieldItemBreak1},
    {"SogliaPezzi2", kStrFieldItemBreak2},
    {"CodMesPromo", kStrFieldPromoMessage},
    {"fMsgPromo", kStrFieldPromoMessageWhen},
    {"PzPrimoPromo", kStrFieldPromoPrice1},
    {"PzSecondoPromo", kStrFieldPromoPrice2},
    {"CodSconto1", kStrFieldDiscount1},
    {"CodSconto2", kStrFieldDiscount2},
    {"PesoLibero", kStrFieldFreeWeight},
    {"PezziLiberi", kStrFieldFreeItems},
    {"CodEtich-P", kStrFieldLabel},
    {"fBarcode", kStrFieldBarcodeYes},
    {"CodBarCode", kStrFieldBarcode},
    {"CodMsg1", kStrFieldMessage1},
    {"CodMsg2", kStrFieldMessage2},
    {"CodPesoFix", kStrFieldFixedWeight},
    {"CodPromoTimePeriod", kStrFieldPeriod},
    {"Totale1", kStrFieldDiscountPercent},
};

// Kept apart from the list above because the same column can hold something else here: Totale1 is
// a discount percentage there and a total here.
const ColumnName kT422Columns[] = {
    ULVO_SHARED_COLUMN_NAMES,
    {"CodCustomer", kStrFieldCustomer},
    {"TaraVal", kStrFieldTare},
    {"PesoCheckMode", kStrFieldWeightCheck},
    {"PesoCheckLow", kStrFieldWeightLow},
    {"PesoCheckUpper", kStrFieldWeightHigh},
    {"PesoCheckFix", kStrFieldWeightFix},
    {"CodTabPeso", kStrFieldWeightTable},
    {"EtichVal", kStrFieldLabel},
    {"EtichVal_sub", kStrFieldLabelSub},
    {"FlagNumber", kStrFieldFlagNumber},
    {"BarCodeVal", kStrFieldBarcode},
    {"PrintLabPos", kStrFieldLabelPosition},
    {"PrintPlungerFor", kStrFieldPlunger},
    {"PrintStopPos", kStrFieldStop},
    {"PrintConvSpeed", kStrFieldConveyor},
    {"PrintLabPrg", kStrFieldProgram},
    {"Totale1", kStrFieldTotal1},
    {"Totale2", kStrFieldTotal2},
    {"Totale3", kStrFieldTotal3},
    {"Totale5", kStrFieldTotal5},
};

#undef ULVO_SHARED_COLUMN_NAMES

} // namespace

std::span<const ColumnName> ProductColumnNames()
{
    return kProductColumns;
}

std::span<const ColumnName> T422ColumnNames()
{
    return kT422Columns;
}

int RowReader::whole(int column) const
{
    switch (m_q.kind(column)) {
    case SqliteStatement::Kind::Integer: {
        const qint64 n = m_q.integer(column);
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        // Too large for an int, such as 3000000000: it is not cut down but goes on to number(),
        // where a failing conversion becomes a refusal.
        break;
    }
    case SqliteStatement::Kind::Real:
        return rounded(column, m_q.real(column));
    default:
        break;
    }
    return number(column, required(column));
}

// times10() and price() come here after scaling, so the range test applies to the scaled value: a
// stored 2.5 read by times10() is tested and returned as 25.
int RowReader::rounded(int column, double value) const
{
    // Most values fit: the message is built for those that do not.
    if (const std::optional<qint32> n = UlvoConstant::WholeOf(value))
        return *n;
    return number(column, QVariant(value));
}

int RowReader::price(int column) const
{
    return rounded(column, UlvoConstant::PriceToUnits(decimal(column)));
}

// refuse() does not return, so a caller can count on a value that is not Null.
QVariant RowReader::required(int column) const
{
    QVariant v = m_q.value(column);
    if (v.isNull())
        refuse(LoadResString(kStrFieldMissing).arg(nameOf(column)));
    return v;
}

// Runs only while a refusal is being worded, so a plain search is enough; the first match wins.
QString RowReader::nameOf(int column) const
{
    const QString name = m_q.columnName(column);
    for (const ColumnName &c : m_names) {
        if (name == QLatin1String(c.column))
            return LoadResString(c.name);
    }
    return LoadResString(kStrSomeField);
}

void RowReader::refuse(const QString &reason) const
{
    throw rq740ol::RefusedRecord(LoadResString(kStrLeftOut).arg(code()).arg(m_department).arg(reason), reason);
}

void RowReader::notANumber(int column, const QVariant &v) const
{
    // Both texts go into one arg() call: a stored value that itself holds %1 is then left as it
    // is.
    refuse(LoadResString(kStrFieldNotNumber).arg(nameOf(column), v.toString()));
}

// Read without required(): a Null code would otherwise refuse again from within refuse() and never
// end.
QString RowReader::code() const
{
    return m_codeColumn < 0 ? QString() : m_q.value(m_codeColumn).toString();
}

// v is never Null here: whole() passes it through required() first, and rounded() builds it from a
// double.
int RowReader::number(int column, const QVariant &v) const
{
    // Whole columns come as 64-bit integers: no rounding to do.
    if (v.typeId() == QMetaType::LongLong) {
        const qlonglong n = v.toLongLong();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
    }
    try {
        return UlvoConstant::IsNullLng(v);
    } catch (const std::exception &) {
        notANumber(column, v);
    }
}

double RowReader::decimal(int column) const
{
    switch (m_q.kind(column)) {
    case SqliteStatement::Kind::Real:
        return m_q.real(column);
    case SqliteStatement::Kind::Integer:
        return double(m_q.integer(column));
    default:
        break;
    }
    const QVariant v = required(column);
    bool ok = false;
    // Text has to be a number in C notation: "1.5" passes, "1,5" fails and refuses the row.
    const double d = v.toDouble(&ok);
    if (!ok)
        notANumber(column, v);
    return d;
}

} // namespace ulvo::transmission
