/*
 * Rules behind the T422 product windows: they fill the boxes of a PluEditor from a stored row or
 * from defaults, switch boxes on and off as options change, check what was typed, and build the
 * T422Plu record that is saved. The same class serves a base product and its customer variants;
 * isVariant() picks the path, and a new variant starts as a copy of the base window. The editor
 * holds the values on screen, so a save goes from boxes through refused() and readRecord() to
 * T422Store, and back through the editor's showStored(). Apart from that, the rules remember
 * stored option values the window cannot show, so that a save does not change them. The constant
 * tables at the top drive both the checks and the option groups.
 */
#include "ulvo95/t422/t422rules.h"

#include "platform/locale.h"
#include "platform/richtext.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/t422.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/core/savefailure.h"
#include "ulvo95/products/fieldchecks.h"
#include "ulvo95/products/optionrules.h"
#include "ulvo95/products/plurow.h"
#include "ulvo95/t422/t422inputs.h"
#include "ulvo95/transmission/desplu.h"
#include "ulvo95/scaletext/scaletext.h"
#include "ulvo95/widgets/scaletextrule.h"

#include <QFont>
#include <QLoggingCategory>
#include <QSqlRecord>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ulvo::t422 {

namespace {

using products::BoxRule;
using products::Check;
using products::Empty;
using products::Shown;

using namespace ulvo::strings::t422;
using ulvo::strings::shell::kStrCannotSave;
using ulvo::strings::shell::kStrTooManyLines;

// The shared option reactions work on the same indexes as the other product windows.
static_assert(Option::Active == products::Option::Active && Option::ToDelete == products::Option::ToDelete
              && Option::NotActive == products::Option::NotActive && Option::ByWeight == products::Option::ByWeight
              && Option::Packaged == products::Option::Packaged && Option::PackingNone == products::Option::PackingNone
              && Option::PackingMonths == products::Option::PackingMonths
              && Option::ExpiryNone == products::Option::ExpiryNone
              && Option::ExpiryMonths == products::Option::ExpiryMonths
              && Option::BarCodeNo == products::Option::BarCodeNo && Option::BarCodeYes == products::Option::BarCodeYes);
static_assert(Box::State == products::Box::State && Box::ActiveUntil == products::Box::ActiveUntil
              && Box::PackingDuration == products::Box::PackingDuration
              && Box::ExpiryDuration == products::Box::ExpiryDuration);

Q_LOGGING_CATEGORY(lcT422, "ulvo.t422")

// The captions of the four text boxes, which a refusal names.
const int kTextCaptions[kTextBoxes] = {681, 682, 683, 652};
// The wrap width of a text box and the lines a text may hold.
constexpr int kTextWidth = 100;
// Counted after wrapping to kTextWidth, so a text with few but very long lines can reach the limit
// too.
constexpr int kMaxLines = 100;
// The shortest row length a text is re-wrapped to.
constexpr int kMinRowLength = 5;
constexpr double kTextPointSize = 14;
// What an empty Fino a box stores, and what its "0" stores.
const QDate kNoEnd(2100, 1, 1);
const QDate kDayZero(1899, 12, 30);

// Options of one group exclude each other. select() finds an option's siblings here, and
// SetDefaults() copies a base product's options by walking these groups, so an option missing here
// is neither cleared nor copied.
const QList<QList<int>> kOptionGroups = {
    {Option::Active, Option::ToDelete, Option::NotActive},
    {Option::ByWeight, Option::Packaged},
    {Option::PackingNone, Option::PackingDays, Option::PackingMonths},
    {Option::ExpiryNone, Option::ExpiryDays, Option::ExpiryMonths},
    {Option::CheckNone, Option::CheckRefuseInside, Option::CheckRefuseOutside, Option::CheckFixedOrRefuse,
     Option::CheckFixedOrWeight},
    {Option::Slow, Option::Medium, Option::Fast},
    {Option::BarCodeNo, Option::BarCodeYes},
    {Option::CarcassNo, Option::CarcassYes},
};

// The options of the groups whose stored value may be none of them, by
// group, with the stored value of each option.
struct Offered
{
    int option;
    int value;
};
// Indexed by int(Group): packing date, expiry date, weight check, conveyor speed. The order of the
// rows must follow that enum. The date groups have no option for 2, for example, so a stored 2 is
// kept as an unoffered value instead of being shown as one of the options.
const QList<QList<Offered>> kOffered = {
    {{Option::PackingDays, 0}, {Option::PackingMonths, 1}, {Option::PackingNone, 3}},
    {{Option::ExpiryDays, 0}, {Option::ExpiryMonths, 1}, {Option::ExpiryNone, 3}},
    {{Option::CheckNone, 0}, {Option::CheckRefuseInside, 1}, {Option::CheckRefuseOutside, 2},
     {Option::CheckFixedOrRefuse, 3}, {Option::CheckFixedOrWeight, 4}},
    {{Option::Slow, 0}, {Option::Medium, 1}, {Option::Fast, 2}},
};

// The checks of the base and variant boxes when they lose the focus.
const BoxRule kRules[] = {
    {Box::Code, Check::Number, 1, T422Store::kMaxCode, kStrCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Tare, Check::Number, 0, 99999, kStrTareOrWeight, Empty::Refused, Shown::AsTyped, -1},
    {Box::FixedWeight, Check::Number, 0, 99999, kStrTareOrWeight, Empty::Refused, Shown::AsTyped, -1},
    {Box::Price, Check::Price, 0, 999999, kStrPrice, Empty::Zero, Shown::Price, Box::PriceCopy},
    {Box::BarCode, Check::Number, 1, 9, kStrBarCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Cost, Check::Number, 0, 999999, kStrPrice, Empty::Zero, Shown::Price, Box::CostCopy},
    {Box::Margin, Check::Number, 0, 999, kStrPercent, Empty::Zero, Shown::Percent, -1},
    {Box::LabelFormat, Check::Number, 1, 255, kStrLabel, Empty::Refused, Shown::AsTyped, -1},
    {Box::LabelSubCode, Check::Number, 0, 255, kStrLabelSub, Empty::Refused, Shown::AsTyped, -1},
    {Box::LabelPosition, Check::Number, 1, 255, kStrPosition, Empty::Refused, Shown::AsTyped, -1},
    {Box::PlungerForce, Check::Number, 1, 255, kStrPosition, Empty::Refused, Shown::AsTyped, -1},
    {Box::ConveyorStop, Check::Number, 0, 3, kStrStop, Empty::Refused, Shown::AsTyped, -1},
    {Box::PrintProgram, Check::Number, 0, 999, kStrProgram, Empty::Refused, Shown::AsTyped, -1},
    // Seven digits are taken, whatever the message says.
    {Box::CheckLow, Check::Number, 0, 9999999, kStrWeightLimits, Empty::Refused, Shown::AsTyped, -1},
    {Box::CheckFixed, Check::Number, 0, 9999999, kStrWeightLimits, Empty::Refused, Shown::AsTyped, -1},
    {Box::CheckUpper, Check::Number, 0, 9999999, kStrWeightLimits, Empty::Refused, Shown::AsTyped, -1},
    {Box::PackingDuration, Check::Number, 0, 999, kStrDuration, Empty::Refused, Shown::AsTyped, -1},
    {Box::ExpiryDuration, Check::Number, 0, 999, kStrDuration, Empty::Refused, Shown::AsTyped, -1},
    {Box::Ean, Check::Ean, 0, 0, kStrEan, Empty::Refused, Shown::Ean, -1},
    {Box::Total1, Check::Number, 0, T422Store::kMaxCode, kStrTotalCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Total2, Check::Number, 0, T422Store::kMaxCode, kStrTotalCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Total3, Check::Number, 0, T422Store::kMaxCode, kStrTotalCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Total5, Check::Number, 0, T422Store::kMaxCode, kStrTotalCode, Empty::Refused, Shown::AsTyped, -1},
};

// The checks of the weight-range window.
const BoxRule kRangeRules[] = {
    {RangeBox::Low, Check::Number, 0, 99999, kStrRangeWeight, Empty::Refused, Shown::AsTyped, -1},
    {RangeBox::Upper, Check::Number, 0, 99999, kStrRangeWeight, Empty::Refused, Shown::AsTyped, -1},
    {RangeBox::LabelFormat, Check::Number, 1, 255, kStrLabel, Empty::Refused, Shown::AsTyped, -1},
    {RangeBox::LabelSubCode, Check::Number, 0, 255, kStrLabelSub, Empty::Refused, Shown::AsTyped, -1},
};

// The check set of the base and variant windows. It is built on the first call and shared by all
// later ones, so refusal() while typing and refused() at save time apply the same limits.
const products::FieldChecks &checks()
{
    static const products::FieldChecks c(
        kRules, {Box::Price, Box::PriceCopy, Box::Cost, Box::CostCopy, Box::Margin, kStrPriceTooHigh},
        products::EanPadding::Back);
    return c;
}

const products::FieldChecks &rangeChecks()
{
    // This window has no price, cost or margin box, hence -1 for each of those indexes.
    static const products::FieldChecks c(kRangeRules, {-1, -1, -1, -1, -1, kStrPriceTooHigh},
                                         products::EanPadding::Back);
    return c;
}

// A box's whole number, read in the Italian form and rounded half to even.
int wholeOf(const QString &text)
{
    // May throw on text that is not a number, as rowLengthOf() expects of numberOf(). Within a
    // save this is caught in SaveRecord().
    return UlvoConstant::IsNullLng(QVariant(products::numberOf(text)));
}

// The code of a lookup's choice; none is 0.
int codeOf(const QString &text)
{
    return text.trimmed().isEmpty() ? 0 : wholeOf(text);
}

// The plain text of a text box, its paragraphs ended by line feeds.
QString plainOf(const QTextDocument &doc)
{
    return doc.toPlainText();
}

} // namespace

// A variant needs the base editor: SetDefaults() dereferences m_base whenever isVariant() holds.
T422Rules::T422Rules(Database &db, PluEditor &editor, products::PluDepartment department, PluEditor *base)
    : m_editor(editor)
    , m_db(db)
    , m_department(std::move(department))
    , m_base(base)
{
}

int T422Rules::NewCodice() const
{
    return T422Store::NewCodice(m_db, m_department.codReparto);
}

void T422Rules::switchBox(int box, bool on)
{
    m_editor.EnableField(products::box(box), on);
}

// Sets one option and clears its siblings: select(PackingMonths) turns PackingNone and PackingDays
// off. It does not call ApplyOption(), so a caller must switch the dependent boxes itself, as
// showStored() and showEmpty() do. An index in no group changes nothing.
void T422Rules::select(int index)
{
    for (const QList<int> &group : kOptionGroups) {
        if (!group.contains(index))
            continue;
        for (const int other : group)
            m_editor.setOption(other, other == index);
    }
}

void T422Rules::optionChosen(int index)
{
    ApplyOption(index);
    m_editor.MarkChanged();
}

// Carries out what an option means for the other boxes. While fLoading is set it does nothing,
// because the loading code sets boxes and switches itself. The reactions shared with the other
// product windows come first; only an option they leave unhandled reaches the switch, which deals
// with the weight check.
void T422Rules::ApplyOption(int index)
{
    if (m_editor.fLoading || products::applySharedOption(m_editor, *this, index, {kStrActive, kStrToDelete, kStrNotActive}))
        return;
    switch (index) {
    case Option::CheckNone:
        EnablePesoCheck(false, false, false);
        break;
    // Refusing by weight needs the two limits only. The fixed weight has no part in it, and
    // readRecord() stores 0 for it in these modes.
    case Option::CheckRefuseInside:
    case Option::CheckRefuseOutside:
        EnablePesoCheck(true, true, false);
        break;
    // Both modes use the fixed weight inside the limits, so all three boxes are needed; they
    // differ only in what happens outside.
    case Option::CheckFixedOrRefuse:
    case Option::CheckFixedOrWeight:
        EnablePesoCheck(true, true, true);
        break;
    default:
        break;
    }
}

// The arguments run low, upper, fixed. They are plain bools, so a swap would compile and switch
// the wrong box.
void T422Rules::EnablePesoCheck(bool low, bool upper, bool fixed)
{
    switchBox(Box::CheckLow, low);
    switchBox(Box::CheckUpper, upper);
    switchBox(Box::CheckFixed, fixed);
}

void T422Rules::EnableBarCode(bool on)
{
    switchBox(Box::BarCode, on);
}

// Takes the chosen option, not a flag: the None option switches the duration box off, days or
// months switch it on. Packing and expiry are independent, so a full refresh needs one call for
// each.
void T422Rules::EnableDurata(int index)
{
    switch (index) {
    case Option::PackingNone:
    case Option::PackingDays:
    case Option::PackingMonths:
        switchBox(Box::PackingDuration, index != Option::PackingNone);
        break;
    case Option::ExpiryNone:
    case Option::ExpiryDays:
    case Option::ExpiryMonths:
        switchBox(Box::ExpiryDuration, index != Option::ExpiryNone);
        break;
    default:
        break;
    }
}

void T422Rules::EnableFinoA(bool on)
{
    switchBox(Box::ActiveUntil, on);
}

// Exactly one of the two boxes is on: the tare for goods sold by weight, the fixed weight for
// packaged ones. readRecord() follows the same split and stores 0 for the other.
void T422Rules::EnablePeso(bool weighed)
{
    switchBox(Box::Tare, weighed);
    switchBox(Box::FixedWeight, !weighed);
}

// Brings the four texts to one font and left alignment. It has to run after a text is loaded or
// cleared, since text read from RTF brings formats of its own.
void T422Rules::InitTextFont()
{
    m_editor.setTextFormat(kTextPointSize, Qt::AlignLeft);
    QFont font(QStringLiteral("Courier New"));
    // A monospace font where Courier New is missing.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(kTextPointSize);
    QTextCharFormat chars;
    chars.setFont(font);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignLeft);
    for (int box = 0; box < kTextBoxes; ++box) {
        QTextDocument &doc = m_editor.textLine(box);
        // The default font covers text without a format of its own, including what is later put in
        // by setPlainText(); the merge below covers the text already there.
        doc.setDefaultFont(font);
        QTextCursor cursor(&doc);
        cursor.select(QTextCursor::Document);
        // The format was made from a whole QFont, so the merge also overrides weight, slant and
        // underline of the loaded text. Properties outside the font, such as a colour, stay.
        cursor.mergeCharFormat(chars);
        cursor.mergeBlockFormat(block);
    }
}

void T422Rules::SetDefaults()
{
    // The 0 for a variant is never used, because the variant branch returns before SetNewCode().
    // It spares the database query for a free code.
    SetDefaults(isVariant() ? 0 : NewCodice());
}

// The article code starts equal to the product code: for 125 both boxes show 125. The user may
// change the article afterwards, as readCode() reads it from its own box.
void T422Rules::SetNewCode(int newCode)
{
    const QString code = QString::number(newCode);
    m_editor.setBoxText(Box::Code, code);
    m_editor.setBoxText(Box::Article, code);
}

// Fills the window for a new record. A variant copies the base window as it stands on screen,
// including values not yet saved there; a base product starts from showEmpty() with the given
// code.
void T422Rules::SetDefaults(int newCode)
{
    const QString zero = QStringLiteral("0");
    if (isVariant()) {
        PluEditor &base = *m_base;
        // A new variant has to be given its customer, so the list is opened. "0" stands for no
        // choice until then, as codeOf() also returns 0 for an empty list.
        m_editor.EnableField(products::list(List::Customer), true);
        m_editor.setListValue(List::Customer, zero);
        for (const int b : {Box::Price, Box::PriceCopy, Box::Cost, Box::CostCopy, Box::Margin, Box::Ean,
                            Box::PackingDuration, Box::ExpiryDuration, Box::BarCode, Box::FlagNumber, Box::CheckLow,
                            Box::CheckUpper, Box::CheckFixed, Box::LabelFormat, Box::LabelSubCode, Box::PrintProgram,
                            Box::LabelPosition, Box::PlungerForce, Box::ConveyorStop, Box::State, Box::Tare,
                            Box::FixedWeight})
            m_editor.setBoxText(b, base.boxText(b));
        // The total codes are not inherited from the base product; a new variant starts with 0 in
        // each.
        for (const int b : {Box::Total1, Box::Total2, Box::Total3, Box::Total5})
            m_editor.setBoxText(b, zero);
        m_editor.setListValue(List::Group, base.listValue(List::Group));
        for (const QList<int> &group : kOptionGroups) {
            if (group.contains(Option::CarcassNo))
                continue;  // no carcass group in the variant window
            for (const int option : group)
                m_editor.setOption(option, base.option(option));
        }
        // setOption() above does not switch any box, so each dependent box is switched here
        // according to the base options. The end date is written after its switch, so that it ends
        // up with the base's text whatever the switch does to the box.
        EnableFinoA(base.option(Option::Active));
        m_editor.setBoxText(Box::ActiveUntil, base.boxText(Box::ActiveUntil));
        EnablePeso(base.option(Option::ByWeight));
        EnableBarCode(base.option(Option::BarCodeYes));
        for (const int option : {Option::PackingNone, Option::PackingDays, Option::PackingMonths, Option::ExpiryNone,
                                 Option::ExpiryDays, Option::ExpiryMonths}) {
            if (base.option(option))
                EnableDurata(option);
        }
        // Any mode but CheckNone uses the two limits; the fixed weight belongs to the two fixed
        // modes alone.
        const bool limits = !base.option(Option::CheckNone);
        EnablePesoCheck(limits, limits,
                        base.option(Option::CheckFixedOrRefuse) || base.option(Option::CheckFixedOrWeight));
        for (int box = 0; box < kTextBoxes; ++box)
            platform::RichText::fromRtf(platform::RichText::toRtf(base.textLine(box)), m_editor.textLine(box));
        InitTextFont();
        m_editor.setBoxText(Box::RowLength, base.boxText(Box::RowLength));
        return;
    }

    // showEmpty() must come first: it clears the code and article boxes that SetNewCode() then
    // fills, and it sets the margin to a plain "0" that the last line replaces by the percent
    // form.
    showEmpty();
    SetNewCode(newCode);
    m_editor.setBoxText(Box::Margin, products::formatted(0, products::kPercentPattern));
}

// Returns the id of the message that refuses the text, or 0 when the text is accepted.
int T422Rules::refusal(int index, const QString &text)
{
    return checks().refusal(index, text);
}

void T422Rules::ValidateField(int index)
{
    checks().validate(m_editor, index);
}

// The text for the scales is made from plain text, so formatting is lost here; the RTF columns
// keep it. The order of the boxes is the order of the texts, so it must not change.
QString T422Rules::BuildDesPlu()
{
    QStringList texts;
    for (int box = 0; box < kTextBoxes; ++box)
        texts << plainOf(m_editor.textLine(box));
    return transmission::BuildDesPluT422(texts);
}

// Re-wraps paragraph by paragraph and keeps the existing line ends, blank lines included. The
// result uses line feeds only and ends in one: "abc" at length 10 becomes "abc" plus a line feed,
// and an empty text becomes a single line feed.
QString T422Rules::wrapText(const QString &text, int rowLength)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // With a line end guaranteed, the last piece of the split is always empty and can be dropped
    // without losing text: "ab", line feed, "cd" splits into "ab", "cd" and an empty piece.
    // Without it, removeLast() would drop "cd".
    if (!t.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\n');
    QStringList lines = t.split(QLatin1Char('\n'));
    lines.removeLast();  // what follows the final line end
    QString wrapped;
    // A line of exactly rowLength characters is left alone; only a longer one goes to WordWrap().
    // Lines are compared without their line end.
    for (const QString &line : lines)
        wrapped += line.size() > rowLength ? scaletext::WordWrap(line, rowLength) : line + QStringLiteral("\r\n");
    wrapped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return wrapped;
}

// Replaces the text of the boxes, so their character formats and undo history are lost. The length
// is not checked here: callers have to pass a real width, since 0 passes rowLengthRefusal() and
// would send every non-empty line to WordWrap().
void T422Rules::WrapTexts(int rowLength)
{
    for (int box = 0; box < kTextBoxes; ++box) {
        QTextDocument &doc = m_editor.textLine(box);
        const QString text = plainOf(doc);
        // A blank box stays as it is; wrapText() would otherwise put a line end into an empty one.
        if (text.trimmed().isEmpty())
            continue;
        doc.setPlainText(wrapText(text, rowLength));
    }
}

// Never throws and never returns a negative: unreadable text and "-3" both give 0. lround() rounds
// halves away from zero, so "12,5" gives 13.
int T422Rules::rowLengthOf(const QString &text)
{
    try {
        return std::max(0, int(std::lround(products::numberOf(text))));
    } catch (const std::exception &) {
        return 0;
    }
}

QString T422Rules::textCaption(int box)
{
    // The index is clamped, so a number outside the four boxes yields the first or last caption
    // instead of reading past the array.
    return LoadResString(kTextCaptions[std::clamp(box, 0, kTextBoxes - 1)]);
}

// Returns the message that refuses the text, empty when it is accepted. The characters are checked
// before the length, so a text failing both gets the message about its characters.
QString T422Rules::textRefusal(int box, const QString &text)
{
    if (QString refused = ScaleTextRule::refusalText(text, textCaption(box)); !refused.isEmpty())
        return refused;
    // Exactly 100 wrapped lines still pass; 101 are refused.
    if (scaletext::CountLines(scaletext::WrapLines(text, kTextWidth)) > kMaxLines)
        return LoadResString(kStrTooManyLines);
    return {};
}

int T422Rules::rangeRefusal(int index, const QString &text)
{
    return rangeChecks().refusal(index, text);
}

// Refuses negative lengths and those from 1 up to, but not including, 5: "-1", "3" and "4,6" are
// refused, "0" and "5" pass. The fraction is compared as typed, before any rounding. Text that is
// no number is not refused here.
int T422Rules::rowLengthRefusal(const QString &text)
{
    const std::optional<double> n = platform::AppLocale::toDouble(text);
    return n && (*n < 0 || (*n >= 1 && *n < kMinRowLength)) ? kStrRowLength : 0;
}

// The article text of one weight range, built by the same function as the product's own texts, but
// from a single text.
QString T422Rules::rangeDesPlu(const QString &text)
{
    return transmission::BuildDesPluT422({text});
}

// Runs all checks before a save and stops at the first failure, so the user sees one message at a
// time. True means that the message has been shown and nothing may be stored. The boxes are
// checked in the order of kRules, then the flag number, then the texts.
bool T422Rules::refused()
{
    // Returns true in every case, so that a check can show its message and leave with one return.
    // A negative box number leaves the focus where it is, which the text boxes use.
    const auto report = [this](const QString &text, int box) {
        Notifier::current().message(Notifier::Kind::Warning, text);
        if (box >= 0)
            m_editor.focusBox(box);
        return true;
    };
    for (const BoxRule &rule : kRules) {
        // The code is written for a new base product only; a switched-off
        // barcode box holds 0.
        if (rule.box == Box::Code && (isVariant() || !m_editor.fNewRecord))
            continue;
        // The rule allows 1 to 9, so the 0 of a product without barcode would be refused and block
        // every save of it.
        if (rule.box == Box::BarCode && !m_editor.option(Option::BarCodeYes))
            continue;
        if (const int message = refusal(rule.box, m_editor.boxText(rule.box)))
            return report(products::refusalText(message), rule.box);
    }
    // The flag number goes to the scales as text: its own message for "|"
    // and line breaks, then the one check of scale texts.
    const QString flags = m_editor.boxText(Box::FlagNumber);
    if (flags.contains(QLatin1Char('|')) || flags.contains(QLatin1Char('\r')) || flags.contains(QLatin1Char('\n')))
        return report(LoadResString(kStrFlagNumber), Box::FlagNumber);
    if (QString refused = ScaleTextRule::refusalText(flags, LoadResString(kStrFlagCaption)); !refused.isEmpty())
        return report(refused, Box::FlagNumber);
    for (int box = 0; box < kTextBoxes; ++box) {
        if (const QString refused = textRefusal(box, plainOf(m_editor.textLine(box))); !refused.isEmpty())
            return report(refused, -1);
    }
    return false;
}

// An existing base product keeps the code it was loaded with, whatever its box shows, so an edited
// box cannot redirect the save to another product. A new one, and a variant, take the code from
// the box. The article is read from its box in each case.
void T422Rules::readCode(T422Plu &r) const
{
    const PluEditor &e = m_editor;
    r.codPlu = isVariant() || e.fNewRecord ? wholeOf(e.boxText(Box::Code)) : e.currentCode();
    r.codArticolo = e.boxText(Box::Article);
}

// Builds the record from the boxes alone, without showing messages. It expects refused() to have
// passed, and it may still throw on a number or date it cannot read; SaveRecord() calls it inside
// its try block for that reason.
T422Plu T422Rules::readRecord()
{
    const PluEditor &e = m_editor;
    T422Plu r;
    r.codSettore = m_department.codSettore;
    r.codReparto = m_department.codReparto;
    if (isVariant())
        r.codCustomer = codeOf(e.listValue(List::Customer));
    readCode(r);
    r.desPlu = BuildDesPlu();
    // Box 3 goes to msgVal, the others to the three RTF fields. showStored() reads the columns
    // back in the same order, so both places have to change together.
    r.desPluRtf1 = platform::RichText::toRtf(m_editor.textLine(0));
    r.desPluRtf2 = platform::RichText::toRtf(m_editor.textLine(1));
    r.desPluRtf3 = platform::RichText::toRtf(m_editor.textLine(2));
    r.msgVal = platform::RichText::toRtf(m_editor.textLine(3));
    QString first = plainOf(m_editor.textLine(0));
    // Line ends are handed to FirstLine() as carriage returns, with 30 as the longest result.
    // showStored() derives the description box in the same way, so the box shows what is stored as
    // the short text.
    first.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    r.desPluShort = UlvoConstant::FirstLine(first, 30);
    r.lenTextRow = wholeOf(e.boxText(Box::RowLength));
    // Stored as the boxes show them and the machines receive them: rounded
    // once, to the currency's decimals (the margin to its own two).
    r.pzUnita = UlvoConstant::RoundPrice(products::numberOf(e.boxText(Box::Price)));
    r.costoIniziale = UlvoConstant::RoundPrice(products::numberOf(e.boxText(Box::Cost)));
    r.pcMargine = UlvoConstant::RoundAmount(products::numberOf(e.boxText(Box::Margin)),
                                            products::decimalsOf(products::kPercentPattern));
    r.codGruppo = codeOf(e.listValue(List::Group));
    r.durataData1 = wholeOf(e.boxText(Box::PackingDuration));
    r.durataData2 = wholeOf(e.boxText(Box::ExpiryDuration));
    r.ean = e.boxText(Box::Ean).trimmed();
    r.flagNumber = e.boxText(Box::FlagNumber);
    r.etichVal = wholeOf(e.boxText(Box::LabelFormat));
    r.etichValSub = wholeOf(e.boxText(Box::LabelSubCode));
    // The digit and the yes/no flag are stored separately, so a product without barcode still
    // keeps the digit in its box.
    r.barCodeVal = wholeOf(e.boxText(Box::BarCode));
    r.fBarcode = e.option(Option::BarCodeYes) ? 1 : 0;
    r.printLabPrg = wholeOf(e.boxText(Box::PrintProgram));
    r.printLabPos = wholeOf(e.boxText(Box::LabelPosition));
    r.printPlungerFor = wholeOf(e.boxText(Box::PlungerForce));
    r.printStopPos = wholeOf(e.boxText(Box::ConveyorStop));
    r.totale1 = wholeOf(e.boxText(Box::Total1));
    r.totale2 = wholeOf(e.boxText(Box::Total2));
    r.totale3 = wholeOf(e.boxText(Box::Total3));
    r.totale5 = wholeOf(e.boxText(Box::Total5));

    // Empty: no end; "0", as "Da cancellare" leaves it: the day-zero date.
    const QString until = e.boxText(Box::ActiveUntil).trimmed();
    if (until.isEmpty()) {
        r.dataAttivoA = kNoEnd;
    } else if (until == QLatin1String("0")) {
        r.dataAttivoA = kDayZero;
    } else {
        // A date that cannot be read ends the save through the exception. Falling back to a
        // default would silently change how long the product stays active.
        const std::optional<QDate> date = platform::AppLocale::toDate(until);
        if (!date)
            throw std::invalid_argument("not a date: " + until.toStdString());
        r.dataAttivoA = *date;
    }

    const bool weighed = e.option(Option::ByWeight);
    r.pesoConfezione = stored(weighed ? SaleUnit::ByWeight : SaleUnit::Packaged);
    // Only the weight that fits the sale unit is stored. With tare 12 and fixed weight 500 in the
    // boxes, a product sold by weight stores 12 and 0, a packaged one 0 and 500.
    r.taraVal = weighed ? wholeOf(e.boxText(Box::Tare)) : 0;
    r.pesoFissoVal = weighed ? 0 : wholeOf(e.boxText(Box::FixedWeight));
    // Not active is the fallback when neither of the other two options is set.
    r.fAttivo = stored(e.option(Option::Active)     ? PluState::Active
                       : e.option(Option::ToDelete) ? PluState::ToDelete
                                                    : PluState::NotActive);
    const auto dateKind = [&e](int days, int months) {
        return stored(e.option(days) ? DateKind::Days : e.option(months) ? DateKind::Months : DateKind::None);
    };
    // A kept value wins over the options. A row loaded with TipoData1 = 2 shows no packing option
    // and is saved as 2 again, until the user picks one; then the picked option counts.
    r.tipoData1 = unoffered(Group::PackingDate).value_or(dateKind(Option::PackingDays, Option::PackingMonths));
    r.tipoData2 = unoffered(Group::ExpiryDate).value_or(dateKind(Option::ExpiryDays, Option::ExpiryMonths));

    const WeightCheckMode mode = e.option(Option::CheckRefuseInside)    ? WeightCheckMode::RejectInside
                                 : e.option(Option::CheckRefuseOutside) ? WeightCheckMode::RejectOutside
                                 : e.option(Option::CheckFixedOrRefuse) ? WeightCheckMode::FixedInsideRejectOutside
                                 : e.option(Option::CheckFixedOrWeight) ? WeightCheckMode::FixedInsideWeighedOutside
                                                                        : WeightCheckMode::None;
    const std::optional<int> keptMode = unoffered(Group::WeightCheck);
    r.pesoCheckMode = keptMode.value_or(stored(mode));
    // A mode the options do not offer keeps the limits as they are shown.
    const bool limits = keptMode || mode != WeightCheckMode::None;
    const bool fixed = keptMode || mode == WeightCheckMode::FixedInsideRejectOutside
                       || mode == WeightCheckMode::FixedInsideWeighedOutside;
    // Limits the mode does not use are stored as 0, even if their boxes still hold numbers. With
    // 100, 200 and a fixed 150, a refusing mode stores 100, 200 and 0, and no check stores three
    // zeros.
    r.pesoCheckLow = limits ? wholeOf(e.boxText(Box::CheckLow)) : 0;
    r.pesoCheckUpper = limits ? wholeOf(e.boxText(Box::CheckUpper)) : 0;
    r.pesoCheckFix = fixed ? wholeOf(e.boxText(Box::CheckFixed)) : 0;
    r.printConvSpeed = unoffered(Group::ConveyorSpeed)
                           .value_or(stored(e.option(Option::Medium) ? ConveyorSpeed::Medium
                                            : e.option(Option::Fast) ? ConveyorSpeed::Fast
                                                                     : ConveyorSpeed::Slow));
    r.fCarcassPlu = e.option(Option::CarcassYes) ? 1 : 0;
    return r;
}

// The stored value of a group that none of its options can show, or nothing once an option is set.
// The entry stays in the map after a pick; the options are asked each time, so it simply stops
// counting.
std::optional<int> T422Rules::unoffered(Group group) const
{
    const auto kept = m_unoffered.constFind(int(group));
    if (kept == m_unoffered.cend())
        return std::nullopt;
    for (const Offered &o : kOffered.at(int(group))) {
        if (m_editor.option(o.option))
            return std::nullopt;  // the user picked one
    }
    return *kept;
}

// Shows a stored row. The plain boxes are filled first and the options and switches follow; where
// a switch follows a text, the text is read before and written back after, so the stored value
// stays in the box.
void T422Rules::showStored(const QSqlRecord &record)
{
    const products::PluRow r{record};
    PluEditor &e = m_editor;
    // Must be emptied before the groups are read, or a value kept from the record shown before
    // could be saved into this one.
    m_unoffered.clear();
    const char *rtf[kTextBoxes] = {"DesPluRTF1", "DesPluRTF2", "DesPluRTF3", "MsgVal"};
    for (int box = 0; box < kTextBoxes; ++box)
        platform::RichText::fromRtf(r.text(rtf[box]), e.textLine(box));
    InitTextFont();
    e.setBoxText(Box::RowLength, QString::number(r.whole("LenTextRow")));
    if (!isVariant()) {
        e.setBoxText(Box::Code, QString::number(r.whole("CodPlu")));
        e.setBoxText(Box::Article, r.text("CodArticolo"));
        QString first = plainOf(e.textLine(0));
        first.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        e.setBoxText(Box::Description, UlvoConstant::FirstLine(first, 30));
    } else {
        e.setListValue(List::Customer, QString::number(r.whole("CodCustomer")));
    }
    products::FieldChecks::showPrice(e, Box::Price, Box::PriceCopy, r.number("PzUnita"));
    products::FieldChecks::showPrice(e, Box::Cost, Box::CostCopy, r.number("CostoIniziale"));
    e.setBoxText(Box::Margin, products::formatted(r.number("PcMargine"), products::kPercentPattern));
    const std::pair<int, const char *> texts[] = {
        {Box::Ean, "EAN"},
        {Box::PackingDuration, "DurataData1"},
        {Box::ExpiryDuration, "DurataData2"},
        {Box::FlagNumber, "FlagNumber"},
        {Box::CheckLow, "PesoCheckLow"},
        {Box::CheckUpper, "PesoCheckUpper"},
        {Box::CheckFixed, "PesoCheckFix"},
        {Box::LabelFormat, "EtichVal"},
        {Box::LabelSubCode, "EtichVal_sub"},
        {Box::PrintProgram, "PrintLabPrg"},
        {Box::LabelPosition, "PrintLabPos"},
        {Box::PlungerForce, "PrintPlungerFor"},
        {Box::ConveyorStop, "PrintStopPos"},
        {Box::Total1, "Totale1"},
        {Box::Total2, "Totale2"},
        {Box::Total3, "Totale3"},
        {Box::Total5, "Totale5"},
    };
    // These columns are shown as the database returns them, without formatting, so a column added
    // here needs no more than its box and name.
    for (const auto &[b, column] : texts) {
        // A Null shows as 0, an empty flag number as nothing.
        const QVariant v = r.v(column);
        e.setBoxText(b, v.isNull() ? (b == Box::FlagNumber ? QString() : QStringLiteral("0")) : v.toString());
    }
    // Only the first ten characters are read, so a time part is ignored: "2031-05-20 00:00:00"
    // gives 20 May 2031. The no-end date is shown as an empty box, which readRecord() turns back
    // into the same date. A date that cannot be read shows empty too.
    const QDate until = QDate::fromString(r.text("DataAttivoA").left(10), Qt::ISODate);
    e.setBoxText(Box::ActiveUntil, !until.isValid() || until == kNoEnd ? QString() : until.toString(products::kDatePattern));
    e.setListValue(List::Group, QString::number(r.whole("CodGruppo")));

    const int fAttivo = r.whole("fAttivo");
    const int state = fAttivo == stored(PluState::Active)     ? Option::Active
                      : fAttivo == stored(PluState::ToDelete) ? Option::ToDelete
                                                              : Option::NotActive;
    // select() does not run the option's reaction, so the state text and the end date box are set
    // by hand below. Any stored state other than active or to delete is shown as not active.
    select(state);
    e.setBoxText(Box::State, LoadResString(state == Option::Active     ? kStrActive
                                          : state == Option::ToDelete ? kStrToDelete
                                                                      : kStrNotActive));
    const QString untilShown = e.boxText(Box::ActiveUntil);
    EnableFinoA(state == Option::Active);
    if (state == Option::Active)
        e.setBoxText(Box::ActiveUntil, untilShown);

    const bool weighed = r.whole("Peso-Confezione") == stored(SaleUnit::ByWeight);
    select(weighed ? Option::ByWeight : Option::Packaged);
    e.setBoxText(weighed ? Box::Tare : Box::FixedWeight,
                 QString::number(r.whole(weighed ? "TaraVal" : "PesoFissoVal")));
    EnablePeso(weighed);

    // The groups: the stored value's option, or none of them and the value kept.
    const auto group = [this, &r, &e](Group g, const char *column) -> std::optional<int> {
        const int value = r.whole(column);
        for (const Offered &o : kOffered.at(int(g))) {
            if (o.value == value) {
                select(o.option);
                return o.option;
            }
        }
        // All options must be off for a value the group does not offer. If one stayed on from the
        // previous record, unoffered() would take it for the user's choice and the save would
        // replace the stored value.
        for (const Offered &o : kOffered.at(int(g)))
            e.setOption(o.option, false);
        m_unoffered.insert(int(g), value);
        return std::nullopt;
    };
    const QString packing = e.boxText(Box::PackingDuration);
    const QString expiry = e.boxText(Box::ExpiryDuration);
    // With an unoffered date kind the box is switched on, as if days were chosen, so the stored
    // duration stays visible; the kind itself is still saved unchanged.
    EnableDurata(group(Group::PackingDate, "TipoData1").value_or(Option::PackingDays));
    EnableDurata(group(Group::ExpiryDate, "TipoData2").value_or(Option::ExpiryDays));
    // A duration box switched on shows the stored duration.
    if (!e.option(Option::PackingNone))
        e.setBoxText(Box::PackingDuration, packing);
    if (!e.option(Option::ExpiryNone))
        e.setBoxText(Box::ExpiryDuration, expiry);

    const QString low = e.boxText(Box::CheckLow);
    const QString upper = e.boxText(Box::CheckUpper);
    const QString fixed = e.boxText(Box::CheckFixed);
    const std::optional<int> check = group(Group::WeightCheck, "PesoCheckMode");
    // An unoffered mode switches all three boxes on, because it is not known which ones it uses.
    // readRecord() matches this by storing all three as shown.
    const bool limits = !check || *check != Option::CheckNone;
    const bool fixedOn = !check || *check == Option::CheckFixedOrRefuse || *check == Option::CheckFixedOrWeight;
    EnablePesoCheck(limits, limits, fixedOn);
    if (limits) {
        e.setBoxText(Box::CheckLow, low);
        e.setBoxText(Box::CheckUpper, upper);
    }
    if (fixedOn)
        e.setBoxText(Box::CheckFixed, fixed);
    // No box depends on the speed, so the result is not needed. The call still sets the option or
    // keeps an unoffered value.
    group(Group::ConveyorSpeed, "PrintConvSpeed");

    const bool barcode = r.whole("fBarcode") != 0;
    select(barcode ? Option::BarCodeYes : Option::BarCodeNo);
    EnableBarCode(barcode);
    // Shown after the switch: a product without barcode still shows its code.
    e.setBoxText(Box::BarCode, QString::number(r.whole("BarCodeVal")));
    if (!isVariant())
        select(r.whole("fCarcassPLU") != 0 ? Option::CarcassYes : Option::CarcassNo);
}

// The window without a record: the start of a new base product, and a variant window that has no
// variants. Kept values are dropped here too, so none of them reaches a new record.
void T422Rules::showEmpty()
{
    PluEditor &e = m_editor;
    m_unoffered.clear();
    for (int box = 0; box < kTextBoxes; ++box)
        e.textLine(box).clear();
    InitTextFont();
    const QString zero = QStringLiteral("0");
    if (!isVariant()) {
        for (const int b : {Box::Code, Box::Article, Box::Description})
            e.setBoxText(b, QString());
    }
    // Boxes whose rule starts at 1 get a starting value within it: label format 1, label position
    // 47 and plunger force 75, all allowed up to 255. The barcode may start at 0, because
    // refused() skips it while BarCodeNo is set.
    const std::pair<int, const char *> shown[] = {
        {Box::RowLength, "0"},    {Box::Price, "0"},       {Box::PriceCopy, "0"},     {Box::Cost, "0"},
        {Box::CostCopy, "0"},     {Box::Margin, "0"},      {Box::PackingDuration, "0"}, {Box::ExpiryDuration, "0"},
        {Box::BarCode, "0"},      {Box::FlagNumber, "0"},  {Box::CheckLow, "0"},      {Box::CheckUpper, "0"},
        {Box::CheckFixed, "0"},   {Box::LabelFormat, "1"}, {Box::LabelSubCode, "0"},  {Box::PrintProgram, "1"},
        {Box::LabelPosition, "47"}, {Box::PlungerForce, "75"}, {Box::ConveyorStop, "0"}, {Box::Tare, "0"},
        {Box::FixedWeight, "0"},  {Box::Total1, "0"},      {Box::Total2, "0"},        {Box::Total3, "0"},
        {Box::Total5, "0"},
    };
    for (const auto &[b, value] : shown)
        e.setBoxText(b, QString::fromLatin1(value));
    // A variant window without variants shows no EAN.
    e.setBoxText(Box::Ean, isVariant() ? QString() : zero);
    e.setBoxText(Box::State, LoadResString(kStrActive));
    e.setListValue(List::Group, zero);
    // One option from each group in kOptionGroups, so no group is left without a choice. The
    // switches below follow by hand, since select() does not touch the boxes.
    for (const int option : {Option::Active, Option::ByWeight, Option::BarCodeNo, Option::PackingNone,
                             Option::ExpiryNone, Option::Slow, Option::CheckNone, Option::CarcassNo})
        select(option);
    EnableFinoA(false);
    e.setBoxText(Box::ActiveUntil, QString());
    EnablePeso(true);
    EnableBarCode(false);
    EnableDurata(Option::PackingNone);
    EnableDurata(Option::ExpiryNone);
    EnablePesoCheck(false, false, false);
}

// Checks, reads and stores the record, then shows it again from the database side of the editor.
// False means that nothing was shown anew and the user has already been told why; the typed values
// stay in the boxes.
bool T422Rules::SaveRecord()
{
    // Each return below has to clear this flag again, the failing ones included, or the editor
    // would go on as if a save were running.
    m_editor.fSaving = true;
    if (refused()) {
        m_editor.fSaving = false;
        return false;
    }
    // Declared outside the try block because the record itself is gone when the editor needs the
    // code to show the saved product.
    int codPlu = 0;
    try {
        // Read inside the try block, so that a value that cannot be converted is reported like a
        // failed save and nothing is written.
        const T422Plu record = readRecord();
        codPlu = record.codPlu;
        if (isVariant())
            T422Store::saveVariant(m_db, record, m_editor.fNewRecord, QDateTime::currentDateTime());
        else
            T422Store::saveBase(m_db, record, m_editor.fNewRecord, QDateTime::currentDateTime());
    } catch (const T422Store::DuplicateKey &e) {
        // A taken key has its own handler because the exception brings a message meant for the
        // user; the technical detail goes to the log only.
        qCWarning(lcT422) << "T422 product save refused:" << e.detail();
        m_editor.fSaving = false;
        Notifier::current().message(Notifier::Kind::Warning, e.message());
        return false;
    } catch (const std::exception &e) {
        qCWarning(lcT422) << "T422 product save failed:" << e.what();
        m_editor.fSaving = false;
        Notifier::current().message(Notifier::Kind::Warning, SaveFailure(e));
        return false;
    }
    m_editor.fSaving = false;
    // Reached only after the store call returned without an exception, so a failed save neither
    // marks the tree for a refresh nor reloads the boxes.
    m_editor.fTreeDirty = true;
    m_editor.showStored(codPlu);
    return true;
}

} // namespace ulvo::t422
