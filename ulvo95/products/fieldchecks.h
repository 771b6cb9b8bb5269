#pragma once
// The checks of a product editor's boxes when they lose the focus, one row a
// box: its range, its message, what an empty box counts as and how an
// accepted value is shown; and the rule that keeps price, cost and margin
// consistent. Each family of editors gives its own rows; the code that
// applies them is this one.
#include "ulvo95/products/plueditor.h"
#include "ulvo95/products/plufamily.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <span>

namespace ulvo::products {

// Price: a number from min whose price, rounded to the options' currency,
// fits max price units (the scales' six-digit price field).
enum class Check { Number, Price, Ean, Date, DateTime };
enum class Empty { Refused, Zero, Accepted };
enum class Shown { AsTyped, Price, Percent, Grams, Ean, Date, DateTime };

struct BoxRule
{
    int box;
    Check check;
    double min;
    double max;
    int message;
    Empty empty;
    Shown shown;
    int copy;  // second-currency box of a price, -1 for none
};

// The boxes of price, cost and margin with the second-currency copies, and
// the message of a computed price too high for the price box.
struct PriceBoxes
{
    int price;
    int priceCopy;
    int cost;
    int costCopy;
    int margin;
    int priceTooHigh;
};

class FieldChecks
{
public:
    FieldChecks(std::span<const BoxRule> rules, const PriceBoxes &prices, EanPadding padding);

    std::span<const BoxRule> rules() const { return m_rules; }
    const BoxRule *ruleOf(int box) const;
    // The message id that refuses text in box, 0 when the box has no rule
    // or accepts it.
    int refusal(int box, const QString &text) const;
    // The check of a box that lost the focus: a refused value is reported
    // and the focus goes back; an accepted one is shown in its format, and a
    // price, cost or margin moves the other two. Nothing while loading.
    void validate(PluEditor &editor, int box) const;
    // A price in its box and its second-currency copy, in the options' formats.
    static void showPrice(PluEditor &editor, int box, int copy, double price);

private:
    std::span<const BoxRule> m_rules;
    PriceBoxes m_prices;
    EanPadding m_padding;
};

inline const QString kPercentPattern = QStringLiteral("#0.00");
inline const QString kGramsPattern = QStringLiteral("##,##0");
inline const QString kDatePattern = QStringLiteral("dd/MM/yyyy");
inline const QString kDateTimePattern = QStringLiteral("dd/MM/yyyy HH:mm");

// A number as a display pattern writes it ("###,###,##0.00", "##,##0",
// "#0.00"): rounded once to the digits after its point (UlvoConstant::
// RoundAmount, as the value is stored), thousands dots where it has a comma.
QString formatted(double value, const QString &pattern);
// The digits after a display pattern's point.
int decimalsOf(const QString &pattern);
// A box's number in the Italian form; an empty box is 0. Throws
// std::invalid_argument for a text that is no number.
double numberOf(const QString &text);
// A date with an optional time: "1/2/24", "01/02/2024 10:30", and the
// "dd/mm/yyyy 22.00" form the promotion rule writes.
std::optional<QDateTime> dateTimeOf(const QString &text);
// The active-until box holds "0" while the state closes it: no end date.
bool noEndDate(const QString &text);
// The text of a refusal's message, with the limit it names filled in.
QString refusalText(int message);
// Reports a refused value and puts the focus back into its box.
void refuse(PluEditor &editor, int message, int box);

} // namespace ulvo::products
