/*
 * Drives the product editor through PluEditor: it opens and closes inputs, fills in a new
 * product's defaults, checks the boxes and saves. An option chosen goes through optionChosen to
 * ApplyOption, which calls the Enable methods; while fLoading is set ApplyOption does nothing, so
 * the loading path calls them itself in applyLoaded. optionsOf turns stored values into buttons,
 * and readRecord turns buttons, boxes and lists back into a PluRecord. SaveRecord runs its checks
 * first, then readRecord and PluStore::save, and finally has the editor show the stored product.
 */
#include "ulvo95/products/plurules.h"

#include "ulvo95/products/optionrules.h"

#include "ulvo95/products/fieldchecks.h"
#include "ulvo95/products/plutext.h"

#include "platform/locale.h"
#include "platform/richtext.h"
#include "resources/strings/ids/products.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/core/savefailure.h"
#include "ulvo95/transmission/desplu.h"
#include "ulvo95/widgets/scaletextrule.h"

#include <QFont>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>
#include <stdexcept>

namespace ulvo::products {

namespace {

using namespace ulvo::strings::products;
using namespace ulvo::strings::shell;
// The title of a refused text line, as the window shows it when the line is left.

Q_LOGGING_CATEGORY(lcProducts, "ulvo.products")

// The option groups: one button of each is selected.
const QList<QList<int>> kOptionGroups = {
    {Option::Active, Option::ToDelete, Option::NotActive},
    {Option::Counter, Option::Prepack},
    {Option::OpenPrice, Option::ClosedPrice},
    {Option::ByWeight, Option::Packaged},
    {Option::PerKg, Option::PerHg},
    {Option::PositivePrice, Option::NegativePrice},
    {Option::PromoNone, Option::PromoPrice, Option::PromoDiscount, Option::PromoFreeWeight,
     Option::PromoFreePieces, Option::PromoPeriod, Option::PromoCustomer},
    {Option::MessageAlways, Option::MessageInPromo},
    {Option::BarCodeNo, Option::BarCodeYes},
    {Option::PackingNone, Option::PackingDays, Option::PackingMonths, Option::PackingHour},
    {Option::ExpiryNone, Option::ExpiryDays, Option::ExpiryMonths, Option::ExpiryHour},
    {Option::CarcassNo, Option::CarcassYes},
};

// Holds the same options as the promotion group above; EnablePromo ignores an index that is not in
// it, so a new promotion has to be added to both.
const QList<int> kPromoOptions = {Option::PromoNone,       Option::PromoPrice,  Option::PromoDiscount,
                                  Option::PromoFreeWeight, Option::PromoFreePieces, Option::PromoPeriod,
                                  Option::PromoCustomer};

// The promotion end a chosen promotion starts with: 1 January 2100 at 22.00.
const QDate kNoEnd(2100, 1, 1);
// Begins with a space because it is appended directly to the formatted date.
const QString kPromoEndTime = QStringLiteral(" 22.00");
constexpr double kTextPointSize = 12;

// The checks of the boxes, each with its range, message and display format;
// a price's range is in the scales' price units.
const BoxRule kRules[] = {
    {Box::Code, Check::Number, 1, PluStore::kMaxCode, kStrCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Quantity, Check::Number, 1, 99, kStrQuantity, Empty::Refused, Shown::AsTyped, -1},
    {Box::Price, Check::Price, 0, 999999, kStrPrice, Empty::Zero, Shown::Price, Box::PriceCopy},
    {Box::SubDepartment, Check::Number, 0, 9, kStrSubDepartment, Empty::Accepted, Shown::AsTyped, -1},
    {Box::Cost, Check::Number, 0, 999999, kStrPrice, Empty::Zero, Shown::Price, Box::CostCopy},
    {Box::Margin, Check::Number, 0, 999, kStrPercent, Empty::Zero, Shown::Percent, -1},
    {Box::PromoPrice1, Check::Price, 0, 999999, kStrPrice, Empty::Refused, Shown::Price, Box::PromoPrice1Copy},
    {Box::PromoPrice2, Check::Price, 0, 999999, kStrPrice, Empty::Refused, Shown::Price, Box::PromoPrice2Copy},
    {Box::FreeWeight, Check::Number, 0, 99999, kStrWeight, Empty::Refused, Shown::Grams, -1},
    {Box::FreePieces, Check::Number, 0, 999, kStrPieces, Empty::Refused, Shown::AsTyped, -1},
    {Box::WeightThreshold1, Check::Number, 0, 99999, kStrWeight, Empty::Refused, Shown::Grams, -1},
    {Box::WeightThreshold2, Check::Number, 0, 99999, kStrWeight, Empty::Refused, Shown::Grams, -1},
    {Box::PieceThreshold1, Check::Number, 0, 999, kStrPieces, Empty::Refused, Shown::AsTyped, -1},
    {Box::PieceThreshold2, Check::Number, 0, 999, kStrPieces, Empty::Refused, Shown::AsTyped, -1},
    {Box::PackingDuration, Check::Number, 0, 999, kStrDuration, Empty::Refused, Shown::AsTyped, -1},
    {Box::ExpiryDuration, Check::Number, 0, 999, kStrDuration, Empty::Refused, Shown::AsTyped, -1},
    {Box::Ean, Check::Ean, 0, 0, kStrEan, Empty::Refused, Shown::Ean, -1},
    {Box::ActiveUntil, Check::Date, 0, 0, kStrDate, Empty::Accepted, Shown::Date, -1},
    {Box::PromoEnd, Check::DateTime, 0, 0, kStrDate, Empty::Refused, Shown::DateTime, -1},
    {Box::PeriodPrice, Check::Price, 0, 999999, kStrPrice, Empty::Refused, Shown::Price, Box::PeriodPriceCopy},
    {Box::CustomerPrice, Check::Price, 0, 999999, kStrPrice, Empty::Refused, Shown::Price,
     Box::CustomerPriceCopy},
};

// Both sets use the same rules and prices and differ in the EAN padding alone. They are built
// once, on first use, and handed out by reference.
const FieldChecks &checks(EanPadding padding)
{
    static const PriceBoxes prices{Box::Price, Box::PriceCopy, Box::Cost, Box::CostCopy, Box::Margin,
                                   kStrPriceTooHigh};
    static const FieldChecks front(kRules, prices, EanPadding::Front);
    static const FieldChecks back(kRules, prices, EanPadding::Back);
    return padding == EanPadding::Front ? front : back;
}

double priceOf(const QString &text)
{
    return UlvoConstant::RoundPrice(numberOf(text));
}

int wholeOf(const QString &text)
{
    return UlvoConstant::IsNullLng(QVariant(text.trimmed()));
}

// The code of a list's choice; no choice is none (0).
int codeOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Read as a long long so that a number above the int range is recognised and refused instead
    // of wrapping. The exception ends readRecord, and SaveRecord reports it as a failed save.
    const std::optional<long long> v = platform::AppLocale::toLongLong(t);
    if (!v || *v < 0 || *v > std::numeric_limits<int>::max())
        throw std::invalid_argument("not a code: " + text.toStdString());
    return int(*v);
}

// The number a code text begins with; 0 when it begins with none.
int leadingCodeOf(const QString &text)
{
    // At most nine digits are taken, so the value always fits an int. A text such as "12 Offer"
    // gives 12 and "Offer" gives 0.
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})"));
    const QRegularExpressionMatch m = digits.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The option of a stored promotion type; an unknown type is none.
int promoOption(int tipoPromo)
{
    // The position in this array is the stored promotion number, so its order must not be changed
    // to match the option group: 3 is free pieces and 4 is free weight, the other way round from
    // the buttons.
    const int options[] = {Option::PromoNone,       Option::PromoPrice,      Option::PromoDiscount,
                           Option::PromoFreePieces, Option::PromoFreeWeight, Option::PromoPeriod,
                           Option::PromoCustomer};
    return tipoPromo >= 0 && tipoPromo < int(std::size(options)) ? options[tipoPromo] : Option::PromoNone;
}

// The option of a stored date kind, counted from the group's "Nessuna";
// an unknown kind is none.
int dateOption(int kind, int none)
{
    // Relies on the buttons of a group being consecutive: for the expiry group, whose none is 18,
    // kind 1 gives 18 + 1 + 1 = 20, ExpiryMonths.
    return kind >= stored(DateKind::Days) && kind <= stored(DateKind::Hour) ? none + 1 + kind : none;
}

// The plain text of a line box, its line breaks as carriage returns.
QString plainText(const QTextDocument &line)
{
    QString text = line.toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

} // namespace

PluRules::PluRules(Database &db, PluEditor &editor, const PluFamily &family, PluDepartment department)
    : m_editor(editor)
    , m_db(db)
    , m_family(family)
    , m_department(std::move(department))
{
}

QString PluRules::format(double value, const QString &pattern)
{
    return formatted(value, pattern);
}

int PluRules::NewCodice() const
{
    return PluStore::NewCodice(m_db, m_department.codReparto);
}

void PluRules::switchInput(Input input, bool on)
{
    m_editor.EnableField(input, on);
}

// Keeps one button selected per group by clearing the others before setting this one. The rule of
// the option runs only when the button was off, so a caller that needs the rule in any case must
// call it as well, as EnablePeso and applyLoaded do.
void PluRules::selectOption(int index)
{
    for (const QList<int> &group : kOptionGroups) {
        if (!group.contains(index))
            continue;
        for (const int other : group) {
            if (other != index)
                m_editor.setOption(other, false);
        }
    }
    // Has to be read before the button is set, or the option would always look as if it had been
    // selected already.
    const bool wasOn = m_editor.option(index);
    m_editor.setOption(index, true);
    // Selecting from code reacts like a click when the selection changes.
    if (!wasOn)
        optionChosen(index);
}

// Switching off clears this one button and runs no rule. It selects nothing in its place, so the
// group stays without a choice until another of its options is selected.
void PluRules::setFromCode(int index, bool on)
{
    if (on)
        selectOption(index);
    else
        m_editor.setOption(index, false);
}

// The change is marked even when ApplyOption returned early because of a load.
void PluRules::optionChosen(int index)
{
    ApplyOption(index);
    m_editor.MarkChanged();
}

void PluRules::ApplyOption(int index)
{
    // The loading test comes first, so during a load the shared rules do not run either. An option
    // the shared rules have dealt with does not reach the switch below.
    if (m_editor.fLoading || applySharedOption(m_editor, *this, index, {kStrActive, kStrToDelete, kStrNotActive}))
        return;
    switch (index) {
    case Option::OpenPrice:
        EnablePrezzo(false);
        break;
    case Option::ClosedPrice:
        EnablePrezzo(true);
        break;
    case Option::PromoNone:
        EnablePromo(index);
        m_editor.setBoxText(Box::PromoEnd, QString());
        break;
    case Option::PromoPrice:
    case Option::PromoDiscount:
    case Option::PromoFreeWeight:
    case Option::PromoFreePieces:
    case Option::PromoPeriod:
    case Option::PromoCustomer:
        EnablePromo(index);
        // Replaces whatever end the box held. A stored end survives a load only because this point
        // is not reached while fLoading is set.
        m_editor.setBoxText(Box::PromoEnd, kNoEnd.toString(kDatePattern) + kPromoEndTime);
        break;
    default:
        break;
    }
}

// Switching on without a given code proposes format 1. The 0 passed when switching off is never
// shown, since the other overload writes the list only when on.
void PluRules::EnableBarCode(bool on)
{
    EnableBarCode(on, on ? 1 : 0);
}

// A closed price opens price, cost and margin and leaves their contents alone. An open price shuts
// them and sets them to 0, so a price typed before the switch is lost.
void PluRules::EnablePrezzo(bool closed)
{
    for (const int b : {Box::Price, Box::Cost, Box::Margin})
        switchInput(box(b), closed);
    if (closed)
        return;
    // The cost's copy too, so that no stale value is shown beside a zero cost.
    for (const int b : {Box::Price, Box::PriceCopy, Box::Cost, Box::Margin, Box::CostCopy})
        m_editor.setBoxText(b, QStringLiteral("0"));
}

// When switched off, the list keeps the choice it showed. That choice is not saved, because
// readRecord reads the list only while BarCodeYes is selected.
void PluRules::EnableBarCode(bool on, int code)
{
    switchInput(list(List::BarCode), on);
    if (on)
        m_editor.setListValue(List::BarCode, QString::number(code));
}

// Packing and expiry are switched independently, each by its own four options. Only the access to
// the box changes: the number in it stays, and readRecord reads it whatever the date kind.
void PluRules::EnableDurata(int index)
{
    switch (index) {
    case Option::PackingNone:
        switchInput(box(Box::PackingDuration), false);
        break;
    case Option::PackingDays:
    case Option::PackingMonths:
    case Option::PackingHour:
        switchInput(box(Box::PackingDuration), true);
        break;
    case Option::ExpiryNone:
        switchInput(box(Box::ExpiryDuration), false);
        break;
    case Option::ExpiryDays:
    case Option::ExpiryMonths:
    case Option::ExpiryHour:
        switchInput(box(Box::ExpiryDuration), true);
        break;
    default:
        break;
    }
}

void PluRules::EnableFinoA(bool on)
{
    switchInput(box(Box::ActiveUntil), on);
}

// Weight inputs and piece inputs are opened in opposition: tare and weight thresholds for a
// weighed product, quantity, fixed weight and piece thresholds for a packaged one. Where the
// family has no second thresholds, those boxes and the free weight stay shut in both cases.
void PluRules::EnablePeso(bool weighed)
{
    const bool kl = m_family.secondThresholds;
    // The family has either a list or a box for the fixed weight, and just that one is switched.
    const Input fixedWeight =
        m_family.fixedWeight == FixedWeightInput::List ? list(List::FixedWeight) : box(Box::FixedWeight);
    m_editor.setOptionAvailable(Option::PerKg, weighed);
    switchInput(list(List::Tare), weighed);
    switchInput(box(Box::WeightThreshold1), weighed);
    switchInput(box(Box::WeightThreshold2), kl && weighed);
    switchInput(box(Box::FreeWeight), kl && weighed);
    m_editor.setOptionAvailable(Option::PositivePrice, !weighed);
    m_editor.setOptionAvailable(Option::NegativePrice, !weighed);
    switchInput(box(Box::Quantity), !weighed);
    switchInput(fixedWeight, !weighed);
    switchInput(box(Box::PieceThreshold1), !weighed);
    switchInput(box(Box::PieceThreshold2), kl && !weighed);
    m_editor.setOptionAvailable(Option::PromoFreeWeight, m_family.freeOptions && weighed);
    m_editor.setOptionAvailable(Option::PromoFreePieces, m_family.freeOptions && !weighed);
    if (weighed)
        m_editor.setBoxText(Box::Quantity, QStringLiteral("1"));
    // The promotion goes back to none, and its rule runs even when none was
    // selected already, so that no promotion input stays open.
    const bool wasNone = m_editor.option(Option::PromoNone);
    // Together with the test below this runs the rule for none exactly once: selectOption runs it
    // when another promotion was selected, and the direct call when none already was. It also
    // shuts the free weight box that may have been opened above.
    selectOption(Option::PromoNone);
    if (wasNone)
        optionChosen(Option::PromoNone);
}

// Switches the inputs of every promotion on each call, not just those of the chosen one, so moving
// from one promotion to another closes what the former had open.
void PluRules::EnablePromo(int index)
{
    if (!kPromoOptions.contains(index))
        return;
    const bool discount = index == Option::PromoDiscount;
    // Switched in this order; the percent editor has one discount input
    // where the others have two lists.
    QList<std::pair<Input, bool>> inputs = {
        {box(Box::PromoPrice1), index == Option::PromoPrice},
        {box(Box::PromoPrice2), index == Option::PromoPrice && m_family.secondPromoPrice},
    };
    // With a percent box there are no discount lists to switch, and the other way round; listsOf
    // in plulookups.cpp leaves the lists out by the same family setting.
    if (m_family.discount == DiscountInput::Percent)
        inputs.append({box(Box::DiscountPercent), discount});
    else
        inputs.append({{list(List::Discount1), discount}, {list(List::Discount2), discount}});
    inputs.append({
        {box(Box::FreeWeight), index == Option::PromoFreeWeight},
        {box(Box::FreePieces), index == Option::PromoFreePieces},
        {box(Box::PeriodPrice), index == Option::PromoPeriod},
        {list(List::Period), index == Option::PromoPeriod},
        {box(Box::CustomerPrice), index == Option::PromoCustomer},
    });
    for (const auto &[input, on] : inputs)
        switchInput(input, on);
    const struct
    {
        int copy;
        bool on;
    } copies[] = {
        {Box::PromoPrice1Copy, index == Option::PromoPrice},
        {Box::PromoPrice2Copy, index == Option::PromoPrice && m_family.secondPromoPrice},
        {Box::PeriodPriceCopy, index == Option::PromoPeriod},
        {Box::CustomerPriceCopy, index == Option::PromoCustomer},
    };
    for (const auto &c : copies) {
        // The copies are switched apart from their boxes. A copy that goes off is set to 0, while
        // the text of the price box itself is not changed here.
        m_editor.setBoxEnabled(c.copy, c.on);
        if (!c.on)
            m_editor.setBoxText(c.copy, QStringLiteral("0"));
    }
}

void PluRules::SetDefaults()
{
    SetDefaults(NewCodice());
}

// The article code starts equal to the product code; it has a box of its own and is saved
// separately.
void PluRules::SetNewCode(int newCode)
{
    const QString code = QString::number(newCode);
    m_editor.setBoxText(Box::Code, code);
    m_editor.setBoxText(Box::Article, code);
}

// Boxes come first, then the options with their rules. setFromCode runs a rule only when the
// button was off and no load is in progress, so the Enable methods that set the starting state are
// also called directly.
void PluRules::SetDefaults(int newCode)
{
    const QString zero = QStringLiteral("0");
    SetNewCode(newCode);
    m_editor.setBoxText(Box::Description, QString());
    m_editor.setBoxText(Box::Quantity, QStringLiteral("1"));
    for (const int b : {Box::Price, Box::PriceCopy, Box::Cost, Box::CostCopy})
        m_editor.setBoxText(b, zero);
    m_editor.setBoxText(Box::Margin, formatted(0, kPercentPattern));
    for (const int b : {Box::PromoPrice1, Box::PromoPrice1Copy, Box::PromoPrice2, Box::PromoPrice2Copy,
                        Box::FreeWeight, Box::FreePieces, Box::WeightThreshold1, Box::WeightThreshold2,
                        Box::PieceThreshold1, Box::PieceThreshold2})
        m_editor.setBoxText(b, zero);
    m_editor.setBoxText(Box::ActiveUntil, QString());
    for (const int b : {Box::PackingDuration, Box::ExpiryDuration, Box::Ean, Box::SubDepartment,
                        Box::CustomerPrice, Box::CustomerPriceCopy, Box::PeriodPrice, Box::PeriodPriceCopy})
        m_editor.setBoxText(b, zero);
    // Further boxes that start at 0, as the family lists them.
    for (const int b : m_family.zeroBoxes)
        m_editor.setBoxText(b, zero);
    m_editor.setListValue(List::Period, zero);

    setFromCode(Option::PromoPeriod, false);
    setFromCode(Option::PromoCustomer, false);
    for (const int l : {List::Group, List::Vat1, List::Vat2, List::PromoMessage, List::Label,
                        List::LabelMessage1, List::LabelMessage2})
        m_editor.setListValue(l, zero);

    setFromCode(Option::Active, true);
    EnableFinoA(true);
    // Emptied once more after the state rules have run, so the box ends up empty whatever they put
    // in it.
    m_editor.setBoxText(Box::ActiveUntil, QString());

    setFromCode(Option::ByWeight, true);
    // Also sets the quantity to 1 and takes the promotion back to none, in line with the defaults
    // around it.
    EnablePeso(true);

    setFromCode(Option::Counter, true);
    setFromCode(Option::ClosedPrice, true);
    setFromCode(Option::PromoNone, true);
    setFromCode(Option::MessageInPromo, true);
    setFromCode(Option::BarCodeNo, true);

    setFromCode(Option::PackingNone, true);
    EnableBarCode(false, 0);
    EnableDurata(Option::PackingNone);
    setFromCode(Option::ExpiryNone, true);
    EnableDurata(Option::ExpiryNone);

    setFromCode(Option::PerKg, true);
    setFromCode(Option::PositivePrice, true);
    setFromCode(Option::CarcassNo, true);

    m_editor.setTextFormat(kTextPointSize, Qt::AlignLeft);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(kTextPointSize);
    // Each line is emptied and given the default font, which applies to text that carries no font
    // of its own.
    for (int line = 0; line < 3; ++line) {
        QTextDocument &doc = m_editor.textLine(line);
        doc.clear();
        doc.setDefaultFont(font);
    }
}

// Gives one button for each choice a row stores. pzKgPos is read according to the sale unit: with
// the value 1 a weighed product gets PerHg and a packaged one NegativePrice. Values outside the
// known ones fall to the last choice of their test, so a row with an unexpected state shows as not
// active.
QList<int> PluRules::optionsOf(const PluOptions &o)
{
    const bool weighed = o.pesoConfezione == stored(SaleUnit::ByWeight);
    return {
        o.fAttivo == stored(PluState::Active)     ? Option::Active
        : o.fAttivo == stored(PluState::ToDelete) ? Option::ToDelete
                                                  : Option::NotActive,
        o.bancoPrepak == 0 ? Option::Counter : Option::Prepack,
        o.openClose == 1 ? Option::OpenPrice : Option::ClosedPrice,
        weighed ? Option::ByWeight : Option::Packaged,
        weighed ? (o.pzKgPos == 0 ? Option::PerKg : Option::PerHg)
                : (o.pzKgPos == 0 ? Option::PositivePrice : Option::NegativePrice),
        promoOption(o.tipoPromo),
        o.fMsgPromo == 0 ? Option::MessageAlways : Option::MessageInPromo,
        o.fBarcode ? Option::BarCodeYes : Option::BarCodeNo,
        dateOption(o.tipoData1, Option::PackingNone),
        dateOption(o.tipoData2, Option::ExpiryNone),
        o.fCarcassPlu ? Option::CarcassYes : Option::CarcassNo,
    };
}

// Opens the inputs that match a stored row. Call it with fLoading set: otherwise selecting the
// row's promotion would go through ApplyOption and replace the stored end with the one a new
// promotion starts with.
void PluRules::applyLoaded(const PluOptions &o, int codBarCode)
{
    EnableBarCode(o.fBarcode != 0, codBarCode);
    // A stored value other than 0 or 1 leaves the price inputs as they are.
    if (o.openClose == 1 || o.openClose == 0)
        EnablePrezzo(o.openClose == 0);
    EnableFinoA(o.fAttivo == stored(PluState::Active));
    EnablePeso(o.pesoConfezione == stored(SaleUnit::ByWeight));
    // The sale-unit rule selects "Nessuna": the row's own promotion is
    // selected again, or the next save would drop it.
    const int promo = promoOption(o.tipoPromo);
    selectOption(promo);
    // Called directly because selectOption runs no rule during a load. It must follow EnablePeso,
    // which may have shut the inputs this promotion needs.
    EnablePromo(promo);
    EnableDurata(dateOption(o.tipoData1, Option::PackingNone));
    EnableDurata(dateOption(o.tipoData2, Option::ExpiryNone));
}

void PluRules::applyEmpty()
{
    EnableDurata(Option::PackingNone);
    EnableDurata(Option::ExpiryNone);
}

// Returns the id of the message to show, or 0 when the text is accepted. The text is only judged,
// so no editor box changes.
int PluRules::refusal(int index, const QString &text)
{
    return checks(EanPadding::Front).refusal(index, text);
}

void PluRules::notify(int message, int box)
{
    refuse(m_editor, message, box);
}

void PluRules::showPrice(int box, int copy, double price)
{
    FieldChecks::showPrice(m_editor, box, copy, price);
}

// Works on the editor's box with the family's own EAN padding, unlike refusal, which just judges a
// text.
void PluRules::ValidateField(int index)
{
    checks(m_family.eanPadding).validate(m_editor, index);
}

// Goes through the boxes in the order of kRules and stops at the first refused one, setting the
// message only then; -1 means that none was refused. Closed boxes are checked as well, so they too
// must hold an acceptable text, which is why the defaults write 0 into them.
int PluRules::firstRefusedBox(int *message) const
{
    for (const BoxRule &rule : kRules) {
        // The code of a stored product is not written, and an empty promotion
        // end is stored empty.
        if (rule.box == Box::Code && !m_editor.fNewRecord)
            continue;
        const QString text = m_editor.boxText(rule.box);
        // Leaving the box empty is refused by its rule in kRules, but a save must accept it, since
        // a product without a promotion has no end.
        if (rule.box == Box::PromoEnd && text.trimmed().isEmpty())
            continue;
        if (const int m = refusal(rule.box, text)) {
            *message = m;
            return rule.box;
        }
    }
    return -1;
}

void PluRules::readCode(PluRecord &r) const
{
    // For a stored product the code comes from the editor's current position and not from the box,
    // so text in the code box cannot direct the save to another product.
    r.codPlu = m_editor.fNewRecord ? wholeOf(m_editor.boxText(Box::Code)) : m_editor.currentCode();
    r.codArticolo = m_editor.boxText(Box::Article);
}

// Collects the inputs into a record without changing the editor. It expects the box checks to have
// passed and throws std::invalid_argument for a date or a code it cannot read. Values that do not
// belong to the chosen options keep the record's defaults, 0 or std::nullopt.
PluRecord PluRules::readRecord() const
{
    const PluEditor &e = m_editor;
    PluRecord r;
    r.codSettore = m_department.codSettore;
    r.codReparto = m_department.codReparto;
    readCode(r);

    QTextDocument &line1 = m_editor.textLine(0);
    QTextDocument &line2 = m_editor.textLine(1);
    QTextDocument &line3 = m_editor.textLine(2);
    // The rich form builds the description from the three formatted lines; the other form takes
    // the plain text of the first two.
    r.desPlu = m_family.textForm == TextForm::Rich ? transmission::BuildDesPlu(line1, line2, line3)
                                                   : transmission::BuildDesPluZt(line1.toPlainText(), line2.toPlainText());
    r.desPluRtf1 = platform::RichText::toRtf(line1);
    r.desPluRtf2 = platform::RichText::toRtf(line2);
    r.desPluRtf3 = platform::RichText::toRtf(line3);
    r.desPluShort = UlvoConstant::FirstLine(plainText(line1), 30);

    r.quantita = wholeOf(e.boxText(Box::Quantity));
    // Amounts stored as their boxes show them and the scales receive them:
    // rounded once, to the currency's decimals (the margin to its own two).
    r.pzUnita = priceOf(e.boxText(Box::Price));
    r.costoIniziale = priceOf(e.boxText(Box::Cost));
    r.pcMargine = UlvoConstant::RoundAmount(numberOf(e.boxText(Box::Margin)), decimalsOf(kPercentPattern));
    // Provisional: the period and customer promotions below overwrite this value with their own
    // price, so they must be read after it.
    r.pzPrimoPromo = priceOf(e.boxText(Box::PromoPrice1));
    r.pzSecondoPromo = priceOf(e.boxText(Box::PromoPrice2));
    r.pesoLibero = wholeOf(e.boxText(Box::FreeWeight));
    r.pezziLiberi = wholeOf(e.boxText(Box::FreePieces));
    r.sogliaPeso1 = wholeOf(e.boxText(Box::WeightThreshold1));
    r.sogliaPeso2 = wholeOf(e.boxText(Box::WeightThreshold2));
    r.sogliaPezzi1 = wholeOf(e.boxText(Box::PieceThreshold1));
    r.sogliaPezzi2 = wholeOf(e.boxText(Box::PieceThreshold2));

    const QString promoEnd = e.boxText(Box::PromoEnd);
    // A blank box leaves the value at std::nullopt, whereas a text that is no date stops the save.
    if (!promoEnd.trimmed().isEmpty()) {
        r.promoDataA = dateTimeOf(promoEnd);
        if (!r.promoDataA)
            throw std::invalid_argument("not a date: " + promoEnd.toStdString());
    }
    r.durataData1 = wholeOf(e.boxText(Box::PackingDuration));
    r.durataData2 = wholeOf(e.boxText(Box::ExpiryDuration));
    // A typed EAN is stored as its box shows it once left: 13 digits. The
    // VELDRA code box holds what its format made of the article number.
    r.ean = m_family.articleEan ? e.boxText(Box::Ean).trimmed() : paddedEan(e.boxText(Box::Ean), m_family.eanPadding);
    if (m_family.articleEan)
        r.eanArticle = e.boxText(Box::ArticleEan).trimmed();
    // Blank and 0 are kept apart here: a blank box gives std::nullopt, a typed 0 gives
    // sub-department 0.
    if (const QString sub = e.boxText(Box::SubDepartment); !sub.trimmed().isEmpty())
        r.codSubRep = wholeOf(sub);
    const QString activeUntil = e.boxText(Box::ActiveUntil);
    // A product without an end date is stored as active until 1 January 2100, because dataAttivoA
    // has no empty state of its own in the record.
    if (noEndDate(activeUntil)) {
        r.dataAttivoA = kNoEnd;
    } else {
        const std::optional<QDate> date = platform::AppLocale::toDate(activeUntil);
        if (!date)
            throw std::invalid_argument("not a date: " + activeUntil.toStdString());
        r.dataAttivoA = *date;
    }

    r.codGruppo = codeOf(e.listValue(List::Group));
    r.codIva1 = codeOf(e.listValue(List::Vat1));
    r.codIva2 = codeOf(e.listValue(List::Vat2));
    r.codEtichP = codeOf(e.listValue(List::Label));
    // These three lists are read by the number their value begins with. Text without one counts as
    // no choice, where codeOf would throw and stop the save.
    r.codMsg1 = leadingCodeOf(e.listValue(List::LabelMessage1));
    r.codMsg2 = leadingCodeOf(e.listValue(List::LabelMessage2));
    r.codPromoTimePeriod = leadingCodeOf(e.listValue(List::Period));

    PluOptions &o = r.options;
    // One button of each pair is asked and the other is taken as selected when it is off. The
    // values are those optionsOf reads back, so the two methods must change together.
    o.bancoPrepak = e.option(Option::Counter) ? 0 : 1;
    o.openClose = e.option(Option::OpenPrice) ? 1 : 0;
    r.codMesPromo = codeOf(e.listValue(List::PromoMessage));
    o.fMsgPromo = e.option(Option::MessageAlways) ? 0 : 1;
    // Without the barcode option both values stay 0, even if the list still shows a format.
    if (e.option(Option::BarCodeYes)) {
        r.codBarCode = codeOf(e.listValue(List::BarCode));
        o.fBarcode = 1;
    }

    // Only the values of the chosen sale unit are read. A weighed product gets its tare and no
    // fixed weight; a packaged one gets a fixed weight, by code or typed according to the family,
    // and tare 0.
    if (e.option(Option::ByWeight)) {
        o.pzKgPos = e.option(Option::PerKg) ? 0 : 1;
        r.codTara = codeOf(e.listValue(List::Tare));
        o.pesoConfezione = stored(SaleUnit::ByWeight);
    } else {
        o.pzKgPos = e.option(Option::PositivePrice) ? 0 : 1;
        if (m_family.fixedWeight == FixedWeightInput::List)
            r.codPesoFix = codeOf(e.listValue(List::FixedWeight));
        else
            r.pesoFissoVal = wholeOf(e.boxText(Box::FixedWeight));
        o.pesoConfezione = stored(SaleUnit::Packaged);
    }

    o.fAttivo = stored(e.option(Option::Active)     ? PluState::Active
                       : e.option(Option::ToDelete) ? PluState::ToDelete
                                                    : PluState::NotActive);

    PromoType promo = PromoType::None;
    if (e.option(Option::PromoPrice)) {
        promo = PromoType::Price;
    } else if (e.option(Option::PromoDiscount)) {
        promo = PromoType::Discount;
        // A typed 7.256 is rounded to 7.26 and becomes 726. The outer rounding is needed because
        // 7.26 * 100 need not be a whole number in binary. Other families store the codes of two
        // lists instead.
        if (m_family.discount == DiscountInput::Percent) {
            // Percent with two decimals, stored as a whole number of hundredths.
            r.totale1 = std::round(UlvoConstant::RoundAmount(numberOf(e.boxText(Box::DiscountPercent)), 2) * 100);
        } else {
            r.codSconto1 = codeOf(e.listValue(List::Discount1));
            r.codSconto2 = codeOf(e.listValue(List::Discount2));
        }
    } else if (e.option(Option::PromoFreePieces)) {
        promo = PromoType::FreePieces;
    } else if (e.option(Option::PromoFreeWeight)) {
        promo = PromoType::FreeWeight;
    } else if (e.option(Option::PromoPeriod)) {
        // The period price shares pzPrimoPromo with the first promotion price; the stored type
        // tells which of them the column holds.
        promo = PromoType::ByPeriod;
        r.pzPrimoPromo = priceOf(e.boxText(Box::PeriodPrice));
    } else if (e.option(Option::PromoCustomer)) {
        promo = PromoType::RegularCustomer;
        r.pzPrimoPromo = priceOf(e.boxText(Box::CustomerPrice));
    }
    o.tipoPromo = stored(promo);

    // Hour is what remains when none of the three buttons passed in is selected, so it needs no
    // parameter.
    const auto dateKind = [&e](int none, int days, int months) {
        return stored(e.option(none)     ? DateKind::None
                      : e.option(days)   ? DateKind::Days
                      : e.option(months) ? DateKind::Months
                                         : DateKind::Hour);
    };
    o.tipoData1 = dateKind(Option::PackingNone, Option::PackingDays, Option::PackingMonths);
    o.tipoData2 = dateKind(Option::ExpiryNone, Option::ExpiryDays, Option::ExpiryMonths);
    o.fCarcassPlu = e.option(Option::CarcassYes) ? 1 : 0;
    return r;
}

// Returns true only when the product was stored and shown again. On a refusal or a failure the
// user gets a message and the editor is left as it was typed. fSaving is cleared before each
// message appears, so a new way out of this method has to clear it too.
bool PluRules::SaveRecord()
{
    m_editor.fSaving = true;
    int message = 0;
    // Tested with >= 0 because 0 is a valid answer: it is the code box.
    if (const int refused = firstRefusedBox(&message); refused >= 0) {
        m_editor.fSaving = false;
        notify(message, refused);
        return false;
    }
    // A control character pasted into the article code is refused as the
    // import refuses it (the text lines are checked below).
    for (const auto &[box, caption] : {std::pair{int(Box::Article), 307}, std::pair{int(Box::ArticleEan), 4729}}) {
        // The caption serves as the field's name in the message, so a closing colon is cut off:
        // "Code:" becomes "Code".
        QString field = LoadResString(caption);
        if (field.endsWith(QLatin1Char(':')))
            field.chop(1);
        if (const QString refused = ScaleTextRule::controlRefusal(m_editor.boxText(box), field);
            !refused.isEmpty()) {
            m_editor.fSaving = false;
            Notifier::current().message(Notifier::Kind::Warning, refused, LoadResString(kStrAttention));
            m_editor.focusBox(box);
            return false;
        }
    }
    // Applica reached by its key leaves a text line unchecked by the focus.
    for (int line = 0; line < 3; ++line) {
        if (const QString refused =
                PluText::refusalText(m_editor.textLine(line).toPlainText(), m_family.textForm, PluText::caption(line));
            !refused.isEmpty()) {
            m_editor.fSaving = false;
            Notifier::current().message(Notifier::Kind::Warning, refused, LoadResString(kStrAttention));
            return false;
        }
    }
    // A product is sent by its text: without one no scale could show it.
    if (m_editor.textLine(0).toPlainText().trimmed().isEmpty()) {
        m_editor.fSaving = false;
        Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrNoDescription),
                                    LoadResString(kStrAttention));
        return false;
    }
    // Declared outside the try block because the code is needed after the save to show the
    // product.
    int codPlu = 0;
    try {
        const PluRecord record = readRecord();
        codPlu = record.codPlu;
        // std::nullopt stands for a new product; otherwise the current code names the row to
        // update.
        PluStore::save(m_db, record, m_editor.fNewRecord ? std::nullopt : std::optional<int>(m_editor.currentCode()),
                       m_family.changeMark, m_editor.fNonPriceChanged, QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        // Catches a text readRecord could not read as well as a failed write; the detail goes to
        // the log and SaveFailure makes the user's message.
        qCWarning(lcProducts) << "product save failed:" << e.what();
        m_editor.fSaving = false;
        Notifier::current().message(Notifier::Kind::Warning, SaveFailure(e));
        return false;
    }
    m_editor.fSaving = false;
    // Set before showStored, so that anything it sets off already finds the tree marked as out of
    // date.
    m_editor.fTreeDirty = true;
    m_editor.showStored(codPlu);
    return true;
}

} // namespace ulvo::products
