#pragma once
// The sales the simulated scales have made, in "simulator.db" beside the
// held rows: booked at random by "Vx_Relay --book-sales N" on the products
// each scale of "Network.ctl" holds, read by the enquiries, and closed by the
// clearings. A sale keeps three kinds of totals open, each cleared on its own:
// the sales totals (products, departments, groups, operators, hours, grand,
// promotions, manual operations), the machine totals and the carcass totals.
//
// What a sale is made of, by family (field numbers of the held product line):
// | family       | product | price (2nd, 3rd) | weighed when   | group | VAT | carcass | department          |
// |--------------|---------|------------------|----------------|-------|-----|---------|---------------------|
// | KL, VELDRA   | 01      | 8 (21, 22)       | field 9 is 0   | 4     | 2   | 40      | 39, 900 -> 0        |
// | ZT           | 01Z     | 8                | field 9 is 0   | 4     | 2   | 40      | 39, 900 -> 0        |
// | T422         | 101     | 9                | field 10 is 0  | 2     | -   | 72      | the scale's group   |
// Price kinds: KL normal, override, second and third price; VELDRA normal and
// override; T422 and ZT normal only, so that every family's totals add up to
// what was booked the way its reception adds them. VELDRA sales may carry a
// promotion (the product's promotional period, else 1) with a tenth off.
// Each sale goes to one of the operators the scale holds (the named slots of
// record 32), or to no operator (0) on a scale that holds none.
//
// A return ("Vx_Relay --book-returns N") takes back part of a sale of the
// scale whose sales totals are still open (of any earlier sale when none is):
// the same product, department, customer, operator, group, VAT, price kind
// and way of selling, with a weight (weighed goods) or pieces below 0 and the
// value, and its tax, below 0 in proportion; no promotion, no carcass. The
// totals add it up with the sales, so that every figure is the net of the
// day, and the grand, operator, hourly, group and manual-operation totals
// also count the returns apart (value and quantity as amounts above 0).
//
// What the records allow a scale to do beside a sale, booked on request on
// a sale of the scale (one whose sales totals are still open, if any), with
// its product, department, operator, hour, price kind and way of selling:
// | event            | booked by                      | value, quantity      | counted                                        |
// |------------------|--------------------------------|----------------------|------------------------------------------------|
// | return           | --book-returns N               | part of it, below 0  | a transaction everywhere, a return apart       |
// | return           | --book-returns N --uncounted   | part of it, below 0  | as a return, but on no product or department line |
// | void             | --book-voids N                 | part of it, below 0  | a void apart (88, 84, 82), a machine transaction |
// | product discount | --book-discounts N             | a tenth off, none    | a receipt with the discount apart (88, 84, 82) |
// | receipt discount | --book-discounts N --receipt   | a tenth off, none    | a receipt with the discount apart (88, 84, 82) |
// | either discount  | ... --no-receipt               | a tenth off, none    | the discount apart (88, 84, 82), no receipt    |
// Value and quantity are the net of the day on every line of the product:
// a record with no count of its own for the event (products 12 and 112,
// departments 78, groups 80, manual operations 96, machines 86 but for a
// void) changes its figures with no transaction. A discount with no
// receipt of its own is one given on a line already sold: the grand,
// operator and hourly lines then change their value and discount with no
// count moved at all.
//
// A sale booked again ("Vx_Relay --book-again N") repeats one of the scale's
// last N sales whose sales totals a clearing closed, in every field but its
// value: the same product, department, operator, hour, way of selling and
// weight or pieces, so that a cleared scale counts again the transactions it
// counted before, key by key; each may cost more (dearer, price units), and
// two of different products (sold by different operators at different
// hours, where the scale's last sales have such) may swap their values and
// their way of selling, counter or pre-packed (swap), which leaves every
// machine figure as it was.
#include "driver/simulatorstore.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>
#include <vector>

namespace vx {

class NetworkDescription;

enum class PriceKind { Normal = 0, Override = 1, Second = 2, Third = 3 };
enum class OpenTotals { Sales, Machine, Carcass };
// What a booked row is (see the table above); stored as its number.
enum class Event {
    Sale = 0,
    ReturnOffProducts = 1,
    Void = 2,
    PluDiscount = 3,
    ReceiptDiscount = 4,
    PluDiscountNoReceipt = 5,
    ReceiptDiscountNoReceipt = 6,
};
inline bool IsDiscount(Event e)
{
    return e == Event::PluDiscount || e == Event::ReceiptDiscount || e == Event::PluDiscountNoReceipt
        || e == Event::ReceiptDiscountNoReceipt;
}

struct Sale
{
    qint64 id = 0;
    int scale = 0;
    QString family;
    int host = 0;
    int slot = 0;
    int department = 0;  // store department, 0 for the common products
    int plu = 0;
    int customer = 0;
    int operatorCode = 0;
    int localGroup = 0;
    int hour = 0;
    int vat = 0;
    bool prepacked = false;
    bool weighed = false;
    PriceKind price = PriceKind::Normal;
    qint64 value = 0;
    qint64 weight = 0;  // grams, weighed goods
    qint64 items = 0;   // pieces, the other goods
    qint64 tax = 0;
    int promo = 0;      // 0: none
    qint64 promoReduction = 0;
    QString carcass;    // empty: none
    QDateTime at;
    bool salesOpen = true;
    bool machineOpen = true;
    bool carcassOpen = true;
    Event event = Event::Sale;

    qint64 Quantity() const { return weighed ? weight : items; }
    // A return, counted on the product lines or not.
    bool Returned() const { return (event == Event::Sale || event == Event::ReturnOffProducts) && (weight < 0 || items < 0); }
    // A transaction on the product and department lines.
    bool OnProductLines() const { return event == Event::Sale; }
    // A transaction of the grand, operator, hourly and manual-operation totals.
    bool Transaction() const { return event == Event::Sale || event == Event::ReturnOffProducts; }
    bool PluDiscount() const { return event == Event::PluDiscount || event == Event::PluDiscountNoReceipt; }
    bool ReceiptDiscount() const { return event == Event::ReceiptDiscount || event == Event::ReceiptDiscountNoReceipt; }
    // A receipt of the grand, operator and hourly totals: all but a void and
    // a discount given on a line already sold.
    bool Receipt() const
    {
        return event != Event::Void && event != Event::PluDiscountNoReceipt && event != Event::ReceiptDiscountNoReceipt;
    }
    // A transaction of the machine totals (TransactionCount): all but a discount.
    bool MachineTransaction() const { return !IsDiscount(event); }
};

class SalesBook
{
public:
    explicit SalesBook(SimulatorStore &store);

    // n random sales on every scale of the network that holds a product
    // (only: that scale alone); one line a scale saying what was booked.
    QStringList Book(const NetworkDescription &network, int n, std::optional<int> only = std::nullopt);
    // n returns on every scale of the network that has sold (only: that
    // scale alone), or n events of another kind (see the table above); one
    // line a scale saying what was booked.
    QStringList BookReturns(const NetworkDescription &network, int n, std::optional<int> only = std::nullopt,
                            Event event = Event::Sale);
    // The last n sales whose sales totals were cleared booked again on every
    // scale (only: that scale alone), each dearer by dearer, two of them
    // swapping their values with swap; one line a scale saying what was booked.
    QStringList BookAgain(const NetworkDescription &network, int n, std::optional<int> only, qint64 dearer, bool swap);
    // Each sale whose totals of that kind are still open, in booking order,
    // read one at a time: an enquiry adds them up without holding them.
    void ForEachOpen(OpenTotals kind, const std::function<void(const Sale &)> &each) const;
    // Closes the totals of that kind of the sales of these ids.
    void Close(const std::vector<qint64> &ids, OpenTotals kind);
    // One line a sale: "vendita 7 bilancia=3 famiglia=KL reparto=5 ...".
    void Dump(QTextStream &out) const;

private:
    QSqlQuery InsertQuery(const QString &operation);
    void Insert(QSqlQuery &query, const Sale &sale);
    void Select(const QString &sql, const std::function<void(const Sale &)> &each) const;

    SimulatorStore &m_store;
};

} // namespace vx
