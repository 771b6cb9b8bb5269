/*
 * Decides whether the text of a product editor's box is acceptable, rewrites accepted text in its
 * display form and recomputes the figures that depend on it. validate drives the work: it looks up
 * the box's rule, asks refusal for a message id and, on 0, formats the text and lets price, cost
 * and margin adjust one another. The helpers that parse for the check parse again for the display,
 * so a row must pair a check and a shown form that accept the same texts; numberOf throws on a
 * text it cannot read.
 */
#include "ulvo95/products/fieldchecks.h"

#include "platform/locale.h"
#include "resources/strings/ids/products.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace ulvo::products {

namespace {

using namespace ulvo::strings::products;

// The scales' price field: six digits of price units.
constexpr double kPriceUnits = 999999;
// A margin from this value on does not fit the margin box.
constexpr double kMarginLimit = 1000;

// A price as a shop worker types it: digits with at most one decimal comma,
// the thousands points in their places or none; no point as a decimal mark
// ("12.50") and no exponent ("1e3").
bool isTypedAmount(const QString &text)
{
    // "1.234,5", "1234,5", "12," and ",5" match. The lookahead demands a digit somewhere, so ","
    // alone fails, and no sign is allowed, so "-1" fails too.
    static const QRegularExpression amount(
        QStringLiteral("^(?=[0-9,.]*[0-9])([0-9]*|[0-9]{1,3}(\\.[0-9]{3})+)(,[0-9]*)?$"));
    return amount.match(text.trimmed()).hasMatch();
}

bool isEan(const QString &text)
{
    // Up to 14 digits: the padding keeps 13 of them.
    const QString t = text.trimmed();
    return !t.isEmpty() && t.size() <= 14 && FieldCheck::allDigits(t);
}

} // namespace

int decimalsOf(const QString &pattern)
{
    // "#0.00" gives 5 - 2 - 1 = 2 decimals and "##,##0", having no point, gives 0. An empty
    // pattern counts as the two-decimal default, which formatted repeats so that both agree.
    const QString p = pattern.isEmpty() ? QStringLiteral("###,###,##0.00") : pattern;
    const qsizetype point = p.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(p.size() - point - 1);
}

QString formatted(double value, const QString &pattern)
{
    // The pattern is not applied as a mask: what counts is a comma before the point and the number
    // of characters after it. 1234.5 becomes "1.234,50" with the default pattern and "1234,50"
    // with "#0.00".
    const QString p = pattern.isEmpty() ? QStringLiteral("###,###,##0.00") : pattern;
    const qsizetype point = p.indexOf(QLatin1Char('.'));
    const int decimals = decimalsOf(p);
    QLocale locale = platform::AppLocale::locale();
    if (!p.left(point < 0 ? p.size() : point).contains(QLatin1Char(',')))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(UlvoConstant::RoundAmount(value, decimals), 'f', decimals);
}


double numberOf(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> v = platform::AppLocale::toDouble(text);
    if (!v)
        throw std::invalid_argument("not a number: " + text.toStdString());
    return *v;
}

std::optional<QDateTime> dateTimeOf(const QString &text)
{
    // The time is optional as a whole, but once begun it needs two-digit minutes: "1/2/24 9.05"
    // splits into "1/2/24", "9" and "05".
    static const QRegularExpression pattern(
        QStringLiteral("^(\\S+)(?:\\s+(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<QDate> date = platform::AppLocale::toDate(m.captured(1));
    if (!date)
        return std::nullopt;
    // Without a time the result is midnight. The pattern checks digits, not ranges, so "24:00"
    // gets through it and is stopped by isValid.
    QTime time(0, 0);
    if (m.hasCaptured(2)) {
        time = QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.hasCaptured(4) ? m.captured(4).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(*date, time);
}

bool noEndDate(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

QString refusalText(int message)
{
    if (message != kStrPriceOverLimit)
        return LoadResString(message);
    const SharedState &s = shared();
    // The limit goes into the currency's phrase first, and that phrase then fills the message's
    // own placeholder.
    const QString limit = formatted(UlvoConstant::PriceLimit(kPriceUnits), s.gPriceFormat);
    return LoadResString(message).arg(
        LoadResString(s.gValutaRif == CurrencyCode::Lire ? kStrLimitLire : kStrLimitEuro).arg(limit));
}

void refuse(PluEditor &editor, int message, int box)
{
    Notifier::current().message(Notifier::Kind::Warning, refusalText(message));
    editor.focusBox(box);
}

// m_rules is a view of the caller's rows, not a copy, so the rows must outlive this object.
FieldChecks::FieldChecks(std::span<const BoxRule> rules, const PriceBoxes &prices, EanPadding padding)
    : m_rules(rules)
    , m_prices(prices)
    , m_padding(padding)
{
}

const BoxRule *FieldChecks::ruleOf(int box) const
{
    for (const BoxRule &rule : m_rules) {
        if (rule.box == box)
            return &rule;
    }
    return nullptr;
}

int FieldChecks::refusal(int box, const QString &text) const
{
    // A box without a rule is accepted. An empty box counted as zero still goes through the check
    // below, so a price row with min 1 refuses it.
    const BoxRule *rule = ruleOf(box);
    if (!rule)
        return 0;
    QString t = text;
    if (t.trimmed().isEmpty()) {
        if (rule->empty == Empty::Refused)
            return rule->message;
        if (rule->empty == Empty::Accepted)
            return 0;
        t = QStringLiteral("0");
    }
    // This depends on how the box is shown, not on its check, so a Number row shown as a price is
    // held to the same typing rules.
    if (rule->shown == Shown::Price && !isTypedAmount(t))
        return rule->message;
    bool ok = false;
    switch (rule->check) {
    case Check::Number:
        ok = UlvoConstant::IsInRange(t, rule->min, rule->max);
        break;
    case Check::Price: {
        const std::optional<double> v = platform::AppLocale::toDouble(t);
        // isfinite is needed besides the comparison, because a NaN is not less than min and would
        // pass.
        if (!v || *v < rule->min || !std::isfinite(*v))
            return rule->message;
        // The rounded price is compared, since that is what showPrice writes: a value slightly
        // over the limit that rounds down to it is accepted. Exceeding the limit has its own
        // message instead of the row's.
        if (UlvoConstant::RoundPrice(*v) > UlvoConstant::PriceLimit(rule->max))
            return kStrPriceOverLimit;
        return 0;
    }
    case Check::Ean:
        ok = isEan(t);
        break;
    case Check::Date:
        ok = noEndDate(t) || platform::AppLocale::toDate(t).has_value();
        break;
    case Check::DateTime:
        ok = dateTimeOf(t).has_value();
        break;
    }
    return ok ? 0 : rule->message;
}

void FieldChecks::showPrice(PluEditor &editor, int box, int copy, double price)
{
    const SharedState &s = shared();
    // Shown as it is stored and sent: rounded once to the currency's decimals.
    const double stored = UlvoConstant::RoundPrice(price);
    editor.setBoxText(box, formatted(stored, s.gPriceFormat));
    // Converted from the rounded price, so the copy matches what the first box shows and not the
    // digits typed.
    editor.setBoxText(copy, formatted(UlvoConstant::ConvertiValuta(stored), s.gPriceFormat_Sec));
}

void FieldChecks::validate(PluEditor &editor, int index) const
{
    if (editor.fLoading)
        return;
    const BoxRule *rule = ruleOf(index);
    if (!rule)
        return;
    QString text = editor.boxText(index);
    if (const int message = refusal(index, text)) {
        refuse(editor, message, index);
        return;
    }
    // An accepted empty box stays empty and leaves price, cost and margin alone; one that counts
    // as zero goes on as "0".
    if (text.trimmed().isEmpty()) {
        if (rule->empty == Empty::Accepted)
            return;
        text = QStringLiteral("0");
    }

    switch (rule->shown) {
    case Shown::AsTyped:
        break;
    case Shown::Grams:
        editor.setBoxText(index, formatted(numberOf(text), kGramsPattern));
        break;
    case Shown::Ean:
        editor.setBoxText(index, paddedEan(text, m_padding));
        break;
    case Shown::Date:
        // refusal accepts these texts without asking for a date, so the optional must not be
        // dereferenced for them.
        if (!noEndDate(text))
            editor.setBoxText(index, platform::AppLocale::toDate(text)->toString(kDatePattern));
        break;
    case Shown::DateTime:
        editor.setBoxText(index, dateTimeOf(text)->toString(kDateTimePattern));
        break;
    case Shown::Price:
        showPrice(editor, index, rule->copy, numberOf(text));
        break;
    case Shown::Percent:
        editor.setBoxText(index, formatted(numberOf(text), kPercentPattern));
        break;
    }

    // Price, cost and margin stay consistent; a companion box that holds no
    // number leaves the others as they are.
    const PriceBoxes &p = m_prices;
    const auto companion = [&editor](int b) { return platform::AppLocale::toDouble(editor.boxText(b)); };
    // Returns false only for a price over the limit. A price of zero or less writes nothing and
    // still counts as done, so the caller reports no error.
    const auto newPrice = [&](double price) {
        if (price <= 0)
            return true;
        if (UlvoConstant::RoundPrice(price) > UlvoConstant::PriceLimit(kPriceUnits))
            return false;
        showPrice(editor, p.price, p.priceCopy, price);
        return true;
    };
    // With cost 12, a price of 15 gives (15 / 12 - 1) * 100 = 25. A price of 10 gives a negative
    // margin and falls outside the band. A zero cost returns before the division.
    if (index == p.price) {
        const std::optional<double> cost = companion(p.cost);
        if (!cost || *cost == 0)
            return;
        const double margin = (numberOf(text) / *cost - 1) * 100;
        // A price outside the band clears cost and margin without a word.
        if (margin >= kMarginLimit || margin < 0) {
            for (const int b : {p.cost, p.margin, p.costCopy})
                editor.setBoxText(b, QStringLiteral("0"));
        } else {
            editor.setBoxText(p.margin, formatted(margin, kPercentPattern));
        }
    } else if (index == p.cost) {
        // Cost 12 with margin 25 gives 12 + 12 * 25 / 100 = 15. If that price is too high, the
        // typed cost stays in its box and the focus returns to it.
        const double cost = numberOf(text);
        const std::optional<double> margin = companion(p.margin);
        if (cost == 0 || !margin)
            return;
        if (!newPrice(cost + cost * *margin / 100))
            refuse(editor, p.priceTooHigh, index);
    } else if (index == p.margin) {
        const double margin = numberOf(text);
        const std::optional<double> cost = companion(p.cost);
        if (margin == 0 || !cost)
            return;
        if (!newPrice(margin * *cost / 100 + *cost)) {
            // The margin is cleared before the message, so the box no longer holds the value that
            // gave the refused price; a margin of 0 computes no price.
            editor.setBoxText(p.margin, formatted(0, kPercentPattern));
            refuse(editor, p.priceTooHigh, index);
        }
    }
}

} // namespace ulvo::products
