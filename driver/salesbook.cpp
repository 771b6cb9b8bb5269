/*
 * Invents sales for the simulated scales and keeps them as rows of the Sale table in the
 * simulator's database. Book draws new sales from the products a scale holds, BookReturns derives
 * returns, voids and discounts from sales already booked, and BookAgain repeats sales whose totals
 * were cleared; all three write through InsertQuery and Insert. Readings go through Select, which
 * turns rows back into Sale values. A row carries three independent open flags: Close lowers one
 * of them and leaves the row in place, so a cleared sale can still be repeated or dumped.
 */
#include "driver/salesbook.h"

#include "driver/networkdescription.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vx {

namespace {

const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Sale ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT, Scale INTEGER NOT NULL, Family TEXT NOT NULL,"
    " Host INTEGER NOT NULL, Slot INTEGER NOT NULL, Department INTEGER NOT NULL, Plu INTEGER NOT NULL,"
    " Customer INTEGER NOT NULL, Operator INTEGER NOT NULL, LocalGroup INTEGER NOT NULL, Hour INTEGER NOT NULL,"
    " Vat INTEGER NOT NULL, Prepacked INTEGER NOT NULL, Weighed INTEGER NOT NULL, PriceKind INTEGER NOT NULL,"
    " Value INTEGER NOT NULL, Weight INTEGER NOT NULL, Items INTEGER NOT NULL, Tax INTEGER NOT NULL,"
    " Promo INTEGER NOT NULL, PromoReduction INTEGER NOT NULL, Carcass TEXT NOT NULL, At TEXT NOT NULL,"
    " SalesOpen INTEGER NOT NULL DEFAULT 1, MachineOpen INTEGER NOT NULL DEFAULT 1,"
    " CarcassOpen INTEGER NOT NULL DEFAULT 1, Event INTEGER NOT NULL DEFAULT 0)");
// A book made before the events beside a sale holds sales and returns alone.
const QString kAddEvent = QStringLiteral("ALTER TABLE Sale ADD COLUMN Event INTEGER NOT NULL DEFAULT 0");
// The columns stand in the order in which Insert binds its values, so the two change together. Id
// and the three open flags are left to the table: a new row gets a fresh id and starts open for
// every kind of total.
const QString kInsert = QStringLiteral(
    "INSERT INTO Sale (Scale, Family, Host, Slot, Department, Plu, Customer, Operator, LocalGroup, Hour, Vat,"
    " Prepacked, Weighed, PriceKind, Value, Weight, Items, Tax, Promo, PromoReduction, Carcass, At, Event)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Select reads these columns by position, so a column added or moved here needs the same change
// there.
const QString kColumns = QStringLiteral(
    "SELECT Id, Scale, Family, Host, Slot, Department, Plu, Customer, Operator, LocalGroup, Hour, Vat, Prepacked,"
    " Weighed, PriceKind, Value, Weight, Items, Tax, Promo, PromoReduction, Carcass, At, SalesOpen, MachineOpen,"
    " CarcassOpen, Event FROM Sale");
// The open readings run in Id order, which is the order of booking.
const QString kOpenSales = kColumns + QStringLiteral(" WHERE SalesOpen = 1 ORDER BY Id");
const QString kOpenMachine = kColumns + QStringLiteral(" WHERE MachineOpen = 1 ORDER BY Id");
const QString kOpenCarcass = kColumns + QStringLiteral(" WHERE CarcassOpen = 1 AND Carcass <> '' ORDER BY Id");
const QString kAll = kColumns + QStringLiteral(" ORDER BY Id");
const QString kCloseSales = QStringLiteral("UPDATE Sale SET SalesOpen = 0 WHERE Id = ?");
const QString kCloseMachine = QStringLiteral("UPDATE Sale SET MachineOpen = 0 WHERE Id = ?");
const QString kCloseCarcass = QStringLiteral("UPDATE Sale SET CarcassOpen = 0 WHERE Id = ?");

// SaleTime takes this format apart by character position; a change here must be made there too.
const QString kAt = QStringLiteral("yyyy-MM-dd HH:mm");
// In a product line this department stands for the common products, which FactsOf turns into 0.
constexpr int kAllDepartments = 900;
// T422Department passes over groups with this code or a higher one, so they are not taken for a
// store department.
constexpr int kAllVeldra = 898;
// VAT rate in percent of each VAT code 0 to 9.
constexpr std::array<int, 10> kVatRates = {0, 4, 5, 10, 22, 22, 22, 22, 22, 22};

// Where a family's product line keeps what a sale needs (0-based fields).
struct ProductFields
{
    // An index of -1 marks something the family's line does not hold; FieldNumber then gives 0.
    // The kinds are the ways of selling Book may draw for the family.
    const char *record;
    int price, second, third, unit, group, vat, carcass, promoPeriod, department;
    std::vector<PriceKind> kinds;
};

// Gives null for a family without a layout here; Book then reports the scale as having no
// products. The ZT and T422 layouts repeat the price index for the second and third price, which
// does no harm as their one kind is Normal.
const ProductFields *FieldsOf(const QString &family)
{
    static const ProductFields kl{"01", 7, 20, 21, 8, 3, 1, 39, 40, 38,
                                  {PriceKind::Normal, PriceKind::Override, PriceKind::Second, PriceKind::Third}};
    static const ProductFields veldra{"01", 7, 20, 21, 8, 3, 1, 39, 40, 38, {PriceKind::Normal, PriceKind::Override}};
    static const ProductFields zt{"01Z", 7, 7, 7, 8, 3, 1, 39, 40, 38, {PriceKind::Normal}};
    static const ProductFields t422{"101", 8, 8, 8, 9, 1, -1, 71, -1, -1, {PriceKind::Normal}};
    if (family == QLatin1String("KL"))
        return &kl;
    if (family == QLatin1String("VELDRA"))
        return &veldra;
    if (family == QLatin1String("ZT"))
        return &zt;
    if (family == QLatin1String("T422"))
        return &t422;
    return nullptr;
}

// A missing, empty or unreadable field counts as 0, so callers can read short lines without
// checking their length.
qint64 FieldNumber(const QStringList &fields, int at)
{
    return at >= 0 && at < fields.size() ? fields.at(at).trimmed().toLongLong() : 0;
}

// The store department of a T422 machine: the code of its department group.
int T422Department(const NetworkDescription &network, int scale)
{
    // Groups are looked up by number from 1 until the first number that has none, so a gap in the
    // numbering ends the search. The first matching group wins; a scale in no such group gets 0.
    for (int number = 1; const ScaleGroup *group = network.Group(number); ++number) {
        if (group->family == QLatin1String("T422") && group->code < kAllVeldra
            && std::find(group->scales.begin(), group->scales.end(), scale) != group->scales.end())
            return group->code;
    }
    return 0;
}

// What a sale needs of a product line.
struct ProductFacts
{
    // Field 0 of the line, also used to match the customer variants of record 151.
    int plu = 0;
    int department = 0;  // the store's, 0 for the common products
    int group = 0;
    int vat = 0;
    bool weighed = false;
    qint64 price = 0;
    qint64 second = 0;
    qint64 third = 0;
    int promoPeriod = 0;
    bool carcass = false;
};

// Reduces a full product line to the few numbers a sale is made from, so that Book can drop the
// line once it has been read.
ProductFacts FactsOf(const QStringList &product, const ProductFields &fields)
{
    ProductFacts facts;
    facts.plu = int(FieldNumber(product, 0));
    if (fields.department >= 0) {
        const int department = int(FieldNumber(product, fields.department));
        // 900 becomes 0 and other departments stay as they are: 3 gives 3.
        facts.department = department == kAllDepartments ? 0 : department;
    }
    facts.group = int(FieldNumber(product, fields.group));
    // The last digit is the VAT code that indexes kVatRates: 14 gives code 4, a rate of 22. A
    // family without the field gets code 0, hence no tax.
    facts.vat = fields.vat >= 0 ? int(FieldNumber(product, fields.vat) % 10) : 0;
    // Unit 0 means sold by weight; a line too short to hold the unit reads as 0 and is weighed as
    // well.
    facts.weighed = FieldNumber(product, fields.unit) == 0;
    facts.price = FieldNumber(product, fields.price);
    facts.second = FieldNumber(product, fields.second);
    facts.third = FieldNumber(product, fields.third);
    facts.promoPeriod = int(FieldNumber(product, fields.promoPeriod));
    facts.carcass = FieldNumber(product, fields.carcass) != 0;
    return facts;
}

// Rounds halves up by adding half the denominator before dividing: 5 / 2 gives (5 + 1) / 2 = 3.
// This works for numerators from 0 up; for negative values callers negate before and after.
qint64 Rounded(qint64 numerator, qint64 denominator)
{
    return (numerator + denominator / 2) / denominator;
}

// The message is taken from the query that failed, so that same query must be passed, before it is
// used again.
[[noreturn]] void Fail(const QString &operation, const QSqlQuery &query)
{
    throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
}

} // namespace

SalesBook::SalesBook(SimulatorStore &store)
    : m_store(store)
{
    QSqlQuery query(m_store.Database());
    if (!query.exec(kCreate))
        Fail(QStringLiteral("creazione delle vendite"), query);
    // SQLite has no "IF NOT EXISTS" for adding a column, so the table is asked first. The count
    // comes back as one row even when it is 0.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Sale') WHERE name = 'Event'")) || !query.next())
        Fail(QStringLiteral("lettura delle colonne delle vendite"), query);
    if (query.value(0).toInt() == 0 && !query.exec(kAddEvent))
        Fail(QStringLiteral("aggiunta degli eventi alle vendite"), query);
}

// Books n sales on each scale of the network, or on the one given by only, dated today. Returns
// one status line per scale handled; a scale without products gets a line saying so and the run
// goes on.
QStringList SalesBook::Book(const NetworkDescription &network, int n, std::optional<int> only)
{
    QRandomGenerator &random = *QRandomGenerator::global();
    QStringList lines;
    QSqlQuery insert = InsertQuery(QStringLiteral("registrazione di una vendita"));
    for (const SimulatedScale &scale : network.Scales()) {
        if (only && scale.id != *only)
            continue;
        const ProductFields *fields = FieldsOf(scale.family);
        const Holder holder{scale.id, QString(), 0};
        const QString record = fields ? QString::fromLatin1(fields->record) : QString();
        // Counted under the same holder and record as the later pass, since the drawn numbers are
        // positions in that pass.
        const qsizetype count = fields ? m_store.CountRows(holder, record) : 0;
        if (count == 0) {
            lines.append(QStringLiteral("bilancia %1: nessun prodotto, nessuna vendita").arg(scale.id));
            continue;
        }
        // The products are drawn first and then read in one pass, keeping of
        // the drawn ones only what their sales need: a scale of any size is
        // booked without holding its products.
        std::vector<quint32> drawn(std::size_t(std::max(n, 0)));
        // The upper bound is excluded, so the positions run from 0 to count - 1, matching the
        // counter of the pass below.
        for (quint32 &product : drawn)
            product = random.bounded(quint32(count));
        // Keyed by position, so a product drawn several times is read once and shared by its
        // sales.
        std::unordered_map<quint32, ProductFacts> facts;
        for (const quint32 product : drawn)
            facts.emplace(product, ProductFacts());
        // Advances on every row, drawn or not, because it is the row's position; moving the
        // increment inside the branch would pair sales with the wrong products.
        quint32 at = 0;
        m_store.ForEachRow(holder, record, [&](const HeldRow &row) {
            if (const auto found = facts.find(at++); found != facts.end())
                found->second = FactsOf(row.fields, *fields);
        });
        // PLU codes of the drawn products, used to pass over the customer variants of the others.
        std::unordered_set<int> plus;
        for (const auto &[product, fact] : facts)
            plus.insert(fact.plu);
        // A sale is made by an operator the scale was sent: a slot of the
        // operator table with a name (a send fills the empty slots too); a
        // scale that holds none sells without an operator (0).
        std::vector<int> operators;
        m_store.ForEachRow(holder, QStringLiteral("32"), [&](const HeldRow &row) {
            // Field 1 holds the name; the row key, the record's first field, is the operator's
            // code.
            if (!row.fields.value(1).trimmed().isEmpty())
                operators.push_back(row.key.toInt());
        });
        if (operators.empty())
            operators = {0};
        // The customer variants of the drawn products, in key order.
        std::unordered_map<int, std::vector<int>> variants;
        m_store.ForEachRow(holder, QStringLiteral("151"), [&](const HeldRow &row) {
            if (const int plu = int(FieldNumber(row.fields, 0)); plus.contains(plu))
                variants[plu].push_back(int(FieldNumber(row.fields, 1)));
        });
        // Worked out once per scale: a family without a department in its product line takes it
        // from the machine's group instead.
        const int t422Department = fields->department >= 0 ? 0 : T422Department(network, scale.id);
        const QDate today = QDate::currentDate();
        for (const quint32 drawnProduct : drawn) {
            const ProductFacts &product = facts.at(drawnProduct);
            Sale sale;
            sale.scale = scale.id;
            sale.family = scale.family;
            sale.host = scale.host;
            sale.slot = scale.slot;
            sale.plu = product.plu;
            sale.department = fields->department >= 0 ? product.department : t422Department;
            // A coin is tossed for each variant and a later hit replaces an earlier one. With two
            // variants the second is taken half of the time, the first a quarter, and a quarter of
            // the sales have no customer.
            if (const auto found = variants.find(sale.plu); found != variants.end()) {
                for (const int customer : found->second) {
                    if (random.bounded(2) == 0)
                        sale.customer = customer;
                }
            }
            sale.operatorCode = operators[random.bounded(quint32(operators.size()))];
            sale.localGroup = product.group;
            // Gives hours from 7 to 20, as the upper bound is excluded.
            sale.hour = int(random.bounded(7, 21));
            sale.vat = product.vat;
            sale.prepacked = random.bounded(3) == 0;
            sale.weighed = product.weighed;
            sale.price = fields->kinds[random.bounded(quint32(fields->kinds.size()))];
            qint64 price = sale.price == PriceKind::Second ? product.second
                : sale.price == PriceKind::Third           ? product.third
                                                           : product.price;
            // A product without a usable price is given a round one, from 100 to 2900 in steps of
            // 100, so that the sale has a value above 0.
            if (price <= 0)
                price = 100 * random.bounded(1, 30);
            // An overridden price is a tenth lower, cut to a whole number: 1255 gives 11295 / 10 =
            // 1129.
            if (sale.price == PriceKind::Override)
                price = price * 9 / 10;
            if (sale.weighed) {
                // The price is for 1000 units of weight: 1250 at a weight of 350 gives 437.5,
                // rounded to 438. Items stays untouched, as weight does for a sale by the piece.
                sale.weight = random.bounded(50, 2000);
                sale.value = Rounded(price * sale.weight, 1000);
            } else {
                sale.items = random.bounded(1, 6);
                sale.value = price * sale.items;
            }
            const int rate = kVatRates[std::size_t(sale.vat)];
            // The value includes the tax, so the tax is rate / (100 + rate) of it: 1220 at 22
            // percent holds 1220 * 22 / 122 = 220.
            sale.tax = Rounded(sale.value * rate, 100 + rate);
            // About one VELDRA sale in three is a promotion. The reduction is noted beside the
            // sale and not taken off its value.
            if (scale.family == QLatin1String("VELDRA") && random.bounded(3) == 0) {
                sale.promo = product.promoPeriod;
                // Promotion 0 means none, as BookAgain tests it, so a product without a period
                // uses 1.
                if (sale.promo == 0)
                    sale.promo = 1;
                sale.promoReduction = sale.value / 10;
            }
            // Two carcasses per product are possible, for PLU 12 "C12-1" and "C12-2". Sales
            // without a carcass text are left out of the carcass reading.
            if (product.carcass)
                sale.carcass = QStringLiteral("C%1-%2").arg(sale.plu).arg(random.bounded(1, 3));
            // Built from the hour already drawn, so that the Hour and At columns agree.
            sale.at = QDateTime(today, QTime(sale.hour, int(random.bounded(60))));
            Insert(insert, sale);
        }
        lines.append(QStringLiteral("bilancia %1: %2 vendite").arg(scale.id).arg(n));
    }
    return lines;
}

// Books n negative rows on each chosen scale, their wording and amounts set by event. One sale is
// picked per scale and serves all n rows, while the amount of a return or void is drawn anew for
// each row.
QStringList SalesBook::BookReturns(const NetworkDescription &network, int n, std::optional<int> only, Event event)
{
    QRandomGenerator &random = *QRandomGenerator::global();
    const bool discount = IsDiscount(event);
    const QString what = event == Event::Void ? QStringLiteral("annullamenti")
        : discount                             ? QStringLiteral("sconti")
                                               : QStringLiteral("resi");
    const QString none = event == Event::Void ? QStringLiteral("nessun annullamento")
        : discount                             ? QStringLiteral("nessuno sconto")
                                               : QStringLiteral("nessun reso");
    QStringList lines;
    QSqlQuery insert = InsertQuery(QStringLiteral("registrazione di un reso"));
    for (const SimulatedScale &scale : network.Scales()) {
        if (only && scale.id != *only)
            continue;
        // The sale taken back: drawn among the scale's sales still open,
        // else among all of its sales; returns, voids and discounts are
        // never taken back.
        Sale open, any;
        // These counts make the draw fair in one pass without keeping the sales: the k-th sale
        // seen replaces the choice with a chance of 1 in k. Of three sales the first survives with
        // 1 * 1/2 * 2/3 = 1/3, like the others.
        int openSeen = 0;
        int anySeen = 0;
        // The conditions leave out returns (negative weight or items), voids and discounts (Event
        // not 0) and rows without a positive value.
        Select(kColumns + QStringLiteral(" WHERE Scale = %1 AND Weight >= 0 AND Items >= 0 AND Event = 0 AND Value > 0 "
                                         "ORDER BY Id")
                              .arg(scale.id),
               [&](const Sale &sale) {
                   if (random.bounded(++anySeen) == 0)
                       any = sale;
                   if (sale.salesOpen && random.bounded(++openSeen) == 0)
                       open = sale;
               });
        if (anySeen == 0) {
            lines.append(QStringLiteral("bilancia %1: nessuna vendita, %2").arg(scale.id).arg(none));
            continue;
        }
        for (int i = 0; i < n; ++i) {
            Sale taken = openSeen > 0 ? open : any;
            // The id is not bound by Insert, nor are the open flags copied from the sale: the new
            // row gets its own id and starts open even if that sale was cleared.
            taken.id = 0;
            taken.event = event;
            // A discount is a negative value with neither weight nor items: a sale of 1220 gives
            // -122, and one of 5, whose tenth is 0, gives -1.
            if (discount) {
                // A tenth off its value, nothing taken back.
                taken.value = -std::max<qint64>(taken.value / 10, 1);
                taken.weight = 0;
                taken.items = 0;
            } else if (taken.weighed) {
                const qint64 weight = std::max<qint64>(taken.weight, 1);
                // Between half and the whole weight goes back: for 1000, from 500 to 1000. The
                // bounds also hold for a weight of 1, where 1 goes back.
                const qint64 back = random.bounded(std::max<qint64>(weight / 2, 1), weight + 1);
                // The value follows the weight in proportion: of 438 for 350, taking back 200
                // gives 250. At least 1 is taken back so that the row has a negative value.
                taken.value = -std::max<qint64>(Rounded(taken.value * back, weight), 1);
                taken.weight = -back;
            } else {
                const qint64 items = std::max<qint64>(taken.items, 1);
                // From one item to all of them goes back, at the whole value of a single item: of
                // 3 items for 900, taking back 2 gives -600.
                const qint64 back = random.bounded(qint64(1), items + 1);
                taken.value = -std::max<qint64>(taken.value / items, 1) * back;
                taken.items = -back;
            }
            const int rate = kVatRates[std::size_t(taken.vat)];
            // Rounded on the positive amount and negated afterwards, so that a return mirrors its
            // sale: -1220 at 22 percent gives -220, where rounding the negative number directly
            // would give -219.
            taken.tax = -Rounded(-taken.value * rate, 100 + rate);
            // The copied promotion and carcass are dropped; with an empty carcass the row stays
            // out of the carcass reading.
            taken.promo = 0;
            taken.promoReduction = 0;
            taken.carcass.clear();
            // Dated today but at the hour of the sale taken back, so that it falls in the same
            // hourly total.
            taken.at = QDateTime(QDate::currentDate(), QTime(taken.hour, int(random.bounded(60))));
            Insert(insert, taken);
        }
        lines.append(QStringLiteral("bilancia %1: %2 %3").arg(scale.id).arg(n).arg(what));
    }
    return lines;
}

// Repeats up to n of the latest cleared sales of each chosen scale as new, open rows. Rows of
// other events and returns are repeated too, but neither dearer nor swap changes their value.
QStringList SalesBook::BookAgain(const NetworkDescription &network, int n, std::optional<int> only, qint64 dearer,
                                 bool swap)
{
    QStringList lines;
    QSqlQuery insert = InsertQuery(QStringLiteral("registrazione di una vendita ripetuta"));
    for (const SimulatedScale &scale : network.Scales()) {
        if (only && scale.id != *only)
            continue;
        std::vector<Sale> again;
        // Descending order with a limit picks the newest rows; the reversal below puts them back
        // in booking order before they are inserted.
        Select(kColumns + QStringLiteral(" WHERE Scale = %1 AND SalesOpen = 0 ORDER BY Id DESC LIMIT %2")
                              .arg(scale.id)
                              .arg(std::max(n, 0)),
               [&](const Sale &sale) { again.push_back(sale); });
        if (again.empty()) {
            lines.append(QStringLiteral("bilancia %1: nessuna vendita azzerata da ripetere").arg(scale.id));
            continue;
        }
        std::reverse(again.begin(), again.end());
        for (Sale &sale : again) {
            sale.id = 0;
            // A negative value is left as it is, so dearer shifts the totals through plain sales
            // alone.
            if (sale.event == Event::Sale && !sale.Returned())
                sale.value += dearer;
        }
        // The value and the way of selling go together: the counter and
        // pre-packed sums stay as they were.
        // The pair is the first that differs the most: by operator and by
        // hour too where the scale has such, so that the totals of both
        // show the values moved, not only the products'.
        if (swap) {
            // Scores how much the two sales differ: 2 for the operator and 1 for the hour, so a
            // different operator outweighs a different hour and 3 means both.
            const auto apart = [](const Sale &a, const Sale &b) {
                return (a.operatorCode != b.operatorCode ? 2 : 0) + (a.hour != b.hour ? 1 : 0);
            };
            std::optional<std::pair<std::size_t, std::size_t>> pair;
            for (std::size_t i = 0; i < again.size(); ++i) {
                for (std::size_t j = i + 1; j < again.size(); ++j) {
                    const Sale &a = again[i];
                    const Sale &b = again[j];
                    // Sales of the same product or value are passed over: swapping them would
                    // leave the totals per product as they were.
                    if (a.plu == b.plu || a.value == b.value || a.event != Event::Sale || b.event != Event::Sale
                        || a.Returned() || b.Returned())
                        continue;
                    // The strict comparison keeps the earliest pair among equals. Without any
                    // suitable pair nothing is swapped.
                    if (!pair || apart(a, b) > apart(again[pair->first], again[pair->second]))
                        pair = std::pair(i, j);
                }
            }
            if (pair) {
                // With 500 at the counter and 800 pre-packed, the first sale becomes 800
                // pre-packed and the second 500 at the counter. Both sums hold, but the products
                // have exchanged their values.
                std::swap(again[pair->first].value, again[pair->second].value);
                std::swap(again[pair->first].prepacked, again[pair->second].prepacked);
            }
        }
        // A loop of its own, because tax and promotion reduction derive from the value and that is
        // final only after the increase and the swap.
        for (Sale &sale : again) {
            const int rate = kVatRates[std::size_t(sale.vat)];
            // Negative values are rounded as in BookReturns, so a repeated return carries the same
            // tax as before.
            sale.tax = sale.value < 0 ? -Rounded(-sale.value * rate, 100 + rate) : Rounded(sale.value * rate, 100 + rate);
            if (sale.promo != 0)
                sale.promoReduction = sale.value / 10;
            Insert(insert, sale);
        }
        lines.append(QStringLiteral("bilancia %1: %2 vendite ripetute").arg(scale.id).arg(again.size()));
    }
    return lines;
}

// The operation text is used for a failed prepare; failures while inserting are reported by Insert
// with the scale's number.
QSqlQuery SalesBook::InsertQuery(const QString &operation)
{
    // One statement for every sale booked.
    QSqlQuery insert(m_store.Database());
    if (!insert.prepare(kInsert))
        Fail(operation, insert);
    return insert;
}

// Runs the prepared statement for one sale. Each call binds every position anew, so nothing is
// carried over from the sale before.
void SalesBook::Insert(QSqlQuery &query, const Sale &sale)
{
    int at = 0;
    // The list must follow the column order of kInsert. Qt binds a null QString as SQL NULL, which
    // the Carcass column refuses, so a sale without a carcass passes an empty text that is not
    // null.
    for (const QVariant &value :
         QVariantList{sale.scale, sale.family, sale.host, sale.slot, sale.department, sale.plu, sale.customer,
                      sale.operatorCode, sale.localGroup, sale.hour, sale.vat, int(sale.prepacked), int(sale.weighed),
                      int(sale.price), sale.value, sale.weight, sale.items, sale.tax, sale.promo,
                      sale.promoReduction, sale.carcass.isEmpty() ? QStringLiteral("") : sale.carcass, sale.at.toString(kAt),
                      int(sale.event)})
        query.bindValue(at++, value);
    if (!query.exec())
        Fail(QStringLiteral("registrazione della vendita della bilancia %1").arg(sale.scale), query);
}

namespace {

// The family texts are few: every sale shares one of them instead of a copy of its own.
QString SharedFamily(const QString &family)
{
    // Copies of a QString share their text, so returning one of these avoids an allocation kept
    // per sale. A family not listed is returned as it came.
    static const QString kFamilies[] = {QStringLiteral("KL"), QStringLiteral("VELDRA"), QStringLiteral("ZT"),
                                        QStringLiteral("T422")};
    for (const QString &known : kFamilies) {
        if (known == family)
            return known;
    }
    return family;
}

// "yyyy-MM-dd HH:mm" read straight: a reading reads it for every sale. The
// time is the scale's wall clock, kept without a time zone.
QDateTime SaleTime(const QString &text)
{
    // Reads size digits from position at: "09" gives 0 * 10 + 9 = 9. A character that is no digit
    // gives -1.
    const auto number = [&](qsizetype at, qsizetype size) {
        int value = 0;
        for (qsizetype i = at; i < at + size; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    // The length is tested first, since the separators and digits are then read by index.
    if (text.size() == 16 && text[4] == u'-' && text[7] == u'-' && text[10] == u' ' && text[13] == u':') {
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2));
        // UTC here is only a label that spares time zone conversion; "09:30" stays 9:30 and is not
        // to be converted to local time.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    // Text in another form gives an invalid time and does not stop the reading.
    return QDateTime();
}

} // namespace

// Runs a query built on kColumns and hands its rows over one by one, in the order the query gives
// them. Throws StoreError if the query fails to start or breaks off, by which time some rows may
// already have been handed over.
void SalesBook::Select(const QString &sql, const std::function<void(const Sale &)> &each) const
{
    QSqlQuery query(m_store.Database());
    // Rows are read once, in order: no copy of the whole result is kept.
    query.setForwardOnly(true);
    if (!query.exec(sql))
        Fail(QStringLiteral("lettura delle vendite"), query);
    while (query.next()) {
        Sale s;
        int c = 0;
        // Each call moves on one column, so the assignments below must keep the order of kColumns;
        // leaving one out would shift all that follow.
        auto next = [&] { return query.value(c++); };
        s.id = next().toLongLong();
        s.scale = next().toInt();
        s.family = SharedFamily(next().toString());
        s.host = next().toInt();
        s.slot = next().toInt();
        s.department = next().toInt();
        s.plu = next().toInt();
        s.customer = next().toInt();
        s.operatorCode = next().toInt();
        s.localGroup = next().toInt();
        s.hour = next().toInt();
        s.vat = next().toInt();
        s.prepacked = next().toInt() != 0;
        s.weighed = next().toInt() != 0;
        s.price = PriceKind(next().toInt());
        s.value = next().toLongLong();
        s.weight = next().toLongLong();
        s.items = next().toLongLong();
        s.tax = next().toLongLong();
        s.promo = next().toInt();
        s.promoReduction = next().toLongLong();
        s.carcass = next().toString();
        s.at = SaleTime(next().toString());
        s.salesOpen = next().toInt() != 0;
        s.machineOpen = next().toInt() != 0;
        s.carcassOpen = next().toInt() != 0;
        s.event = Event(next().toInt());
        // The sale lives only for this call, while the query is still open: a caller that needs it
        // later must copy it, as BookAgain does.
        each(s);
    }
    // A read cut short is an error, never the end of the sales.
    if (query.lastError().isValid())
        Fail(QStringLiteral("lettura delle vendite"), query);
}

// The three kinds look at separate flags, so a sale cleared for one is still read for the others.
void SalesBook::ForEachOpen(OpenTotals kind, const std::function<void(const Sale &)> &each) const
{
    switch (kind) {
    case OpenTotals::Sales:
        return Select(kOpenSales, each);
    case OpenTotals::Machine:
        return Select(kOpenMachine, each);
    case OpenTotals::Carcass:
        return Select(kOpenCarcass, each);
    }
}

// Marks the given sales as cleared for one kind of total. Working from ids lets a caller close
// just the sales it has read; an empty list changes nothing.
void SalesBook::Close(const std::vector<qint64> &ids, OpenTotals kind)
{
    const QString &sql = kind == OpenTotals::Sales ? kCloseSales : kind == OpenTotals::Machine ? kCloseMachine
                                                                                              : kCloseCarcass;
    QSqlQuery query(m_store.Database());
    if (!query.prepare(sql))
        Fail(QStringLiteral("azzeramento dei totali"), query);
    for (const qint64 id : ids) {
        // The single prepared statement is run once per id, its one placeholder filled anew each
        // time. The first failure throws and the remaining ids are not tried.
        query.addBindValue(id);
        if (!query.exec())
            Fail(QStringLiteral("azzeramento dei totali della vendita %1").arg(id), query);
    }
}

// Prints the whole book, cleared sales included, one line per row in Id order, with flags and
// enumerations as numbers.
void SalesBook::Dump(QTextStream &out) const
{
    Select(kAll, [&out](const Sale &s) {
        // The line is made in three pieces, each filled before they are joined, so the markers
        // start again at %1 in each. Values must keep the order of the markers in their own piece.
        out << (QStringLiteral("vendita %1 bilancia=%2 famiglia=%3 reparto=%4 plu=%5 cliente=%6 operatore=%7"
                                    " gruppo=%8 ora=%9")
                         .arg(s.id)
                         .arg(s.scale)
                         .arg(s.family)
                         .arg(s.department)
                         .arg(s.plu)
                         .arg(s.customer)
                         .arg(s.operatorCode)
                         .arg(s.localGroup)
                         .arg(s.hour)
                     + QStringLiteral(" iva=%1 preconfezionato=%2 pesato=%3 prezzo=%4 valore=%5 peso=%6 pezzi=%7"
                                      " imposta=%8 promozione=%9")
                           .arg(s.vat)
                           .arg(int(s.prepacked))
                           .arg(int(s.weighed))
                           .arg(int(s.price))
                           .arg(s.value)
                           .arg(s.weight)
                           .arg(s.items)
                           .arg(s.tax)
                           .arg(s.promo)
                     + QStringLiteral(" sconto=%1 carcassa=%2 totali=%3 macchina=%4 totalicarcassa=%5 evento=%6")
                           .arg(s.promoReduction)
                           .arg(s.carcass.isEmpty() ? QStringLiteral("-") : s.carcass)
                           .arg(int(s.salesOpen))
                           .arg(int(s.machineOpen))
                           .arg(int(s.carcassOpen))
                           .arg(int(s.event)))
            << '\n';
    });
}

} // namespace vx
