#include "scambo/maintenance/currencyswitch.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/exitcodes.h"
#include "scambo/maintenance/owedclosings.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/totalsstore.h"

#include <QStringList>

#include <vector>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

// How a table keeps its amounts.
enum class Amounts {
    Prices,  // in the currency: euro with cents, whole lire
    Units,   // in the scales' price units: cents, or lire
};

// One conversion per table, in the order they run.
struct Conversion
{
    const char *name;
    const char *table;
    Amounts amounts;
    const char *columns;
};

constexpr Conversion kConversions[] = {
    {"Euro_ChgPlu", "Plu", Amounts::Prices, "PzUnita CostoIniziale PzPrimoPromo PzSecondoPromo"},
    {"Euro_ChgTotaliPlu", "Total_Plu", Amounts::Units,
     "NormalValue OverrideValue SalesValue ZSecondValue ZThirdValue ZFreeValue BSalesValue"},
    {"Euro_ChgTotaliReparto", "Total_Reparto", Amounts::Units, "CounterValue PrePackValue SalesValue"},
    {"Euro_ChgTotaliOrario", "Total_Orario", Amounts::Units,
     "SalesValue ManualReceiptDiscount VoidValue CounterValue PrePackValue ManualPluDiscount ReturnValue"},
    {"Euro_ChgTotaliCarcassa", "Total_Carcassa", Amounts::Units, "TotalValue"},
    {"Euro_ChgTotaliGrand", "Total_Grand", Amounts::Units,
     "SalesValue ReceiptDiscountValue VoidValue CounterValue PrePackValue ManualPluDiscount ReturnValue TaxValue "
     "Tax0 Tax1 Tax2 Tax3 Tax4 Tax5 Tax6 Tax7 Tax8 Tax9 SalesValue0 SalesValue1 SalesValue2 SalesValue3 "
     "SalesValue4 SalesValue5 SalesValue6 SalesValue7 SalesValue8 SalesValue9"},
    {"Euro_ChgTotaliOperatore", "Total_Operatore", Amounts::Units,
     "SalesValue ManualReceiptDiscount VoidValue CounterValue PrePackValue ManualPluDiscount ReturnValue "
     "OverrideValue"},
    {"Euro_ChgTotaliGruppoMerc", "Total_GruppoMerc", Amounts::Units,
     "PrePackValue CounterValue SalesValue ReturnValue"},
    {"Euro_ChgTotaliMacchina", "Total_Macchina", Amounts::Units, "SalesValue CounterValue PrePackValue"},
    {"Euro_ChgTotaliHand", "Total_Hand", Amounts::Units,
     "WghdSaleVL WghdCounterVL WghdPrepackVL WghdReturnVL PNoWghdSaleVL PNoWghdCounterVL PNoWghdPrepackVL "
     "PNoWghdReturnVL NNoWghdSaleVL NNoWghdCounterVL NNoWghdPrepackVL NNoWghdReturnVL"},
};

// The tables a conversion converts: its own, and the remainder kept apart
// of its totals, left on scales a clearing did not reach: a copy of their
// rows in the same units. The switch is refused while a remainder is still
// owed; those of settled closings stay in the currency of their totals.
QStringList tablesOf(const Conversion &c)
{
    QStringList tables{QString::fromLatin1(c.table)};
    if (const QString remainder = totals::remainderTableOf(tables.front()); !remainder.isEmpty())
        tables << remainder;
    return tables;
}

// The statement of a conversion of table: every column multiplied by
// :factor and rounded to :decimals.
QString conversionSql(const Conversion &c, const QString &table)
{
    QStringList sets;
    for (const QString &column : QString::fromLatin1(c.columns).split(QLatin1Char(' ')))
        sets << QStringLiteral("%1 = round(%1 * :factor, :decimals)").arg(column);
    return QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")));
}

struct Target
{
    CurrencyCode currency;
    const char *priceFormat;
    const char *priceFormatSec;
    int already;
    int done;
};

const Target kEuro{CurrencyCode::Euro, "###,###,##0.00", "###,###,##0", kStrAlreadyEuro, kStrNowEuro};
const Target kLire{CurrencyCode::Lire, "###,###,##0", "###,###,##0.00", kStrAlreadyLire, kStrNowLire};

// Stores the target currency and converts every amount, in one
// transaction, unless a closing is owed: then nothing changes and the owed
// closings are returned (the transaction is over before anyone is told).
std::vector<OwedClosing> Convert(Database &db, const Target &target, double rate)
{
    DbTransaction transaction(db);
    if (std::vector<OwedClosing> owed = OwedClosings(db); !owed.empty())
        return owed;
    const bool toEuro = target.currency == CurrencyCode::Euro;
    QSqlQuery options = db.prepareSql(
        QStringLiteral("UPDATE Opzioni SET ValutaRif = :valuta, PriceFormat = :format, PriceFormat_Sec = :formatSec"));
    options.bindValue(QStringLiteral(":valuta"), static_cast<int>(target.currency));
    options.bindValue(QStringLiteral(":format"), QString::fromLatin1(target.priceFormat));
    options.bindValue(QStringLiteral(":formatSec"), QString::fromLatin1(target.priceFormatSec));
    Database::exec(options, QStringLiteral("Opzioni"));
    for (const Conversion &c : kConversions) {
        double factor = 0;
        int decimals = 0;
        if (c.amounts == Amounts::Prices) {
            factor = toEuro ? 1.0 / rate : rate;
            decimals = toEuro ? 2 : 0;
        } else {
            factor = toEuro ? 100.0 / rate : rate / 100.0;
        }
        for (const QString &table : tablesOf(c)) {
            QSqlQuery query = db.prepareSql(conversionSql(c, table));
            query.bindValue(QStringLiteral(":factor"), factor);
            query.bindValue(QStringLiteral(":decimals"), decimals);
            Database::exec(query, QString::fromLatin1(c.name));
        }
    }
    transaction.commit();
    return {};
}

} // namespace

int SwitchCurrency(JobContext &context, CurrencyCode to)
{
    SharedState &s = context.state;
    const Target &target = to == CurrencyCode::Euro ? kEuro : kLire;
    if (s.gValutaRif == to) {
        context.notifier.message(Notifier::Kind::Critical, LoadResString(target.already), LoadResString(kStrAttention));
        return ExitCode::JobFailed;
    }
    const double rate = s.gValEuro;  // lire per euro; the start refused a zero rate

    Database &db = context.database();
    // The scales keep the sales of an owed closing in the units they count
    // in, and its retry takes off them what that closing stored: converted,
    // it would take off figures of another currency.
    if (const std::vector<OwedClosing> owed = Convert(db, target, rate); !owed.empty()) {
        context.notifier.message(Notifier::Kind::Critical, LoadResString(kStrSwitchOwed).arg(DescribeOwed(owed)),
                                 LoadResString(kStrAttention));
        return ExitCode::JobFailed;
    }
    context.lastLine = LoadResString(target.done);
    return ExitCode::Success;
}

} // namespace ulvo::scambo::maintenance
