#include "ulvo95/t422/t422rules.h"

#include "platform/locale.h"
#include "platform/richtext.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/products/fieldchecks.h"
#include "ulvo95/t422/t422inputs.h"
#include "ulvo95/transmission/desplu.h"
#include "ulvo95/scaletext/scaletext.h"

#include <QFont>
#include <QLoggingCategory>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>

namespace ulvo::t422 {

namespace {

using products::BoxRule;
using products::Check;
using products::Empty;
using products::Shown;

constexpr int kStrActive = 632;
constexpr int kStrToDelete = 634;
constexpr int kStrCode = 684;
constexpr int kStrPriceTooHigh = 686;
constexpr int kStrPrice = 687;
constexpr int kStrPercent = 688;
constexpr int kStrWeightLimits = 690;
constexpr int kStrDuration = 692;
constexpr int kStrEan = 693;
constexpr int kStrLabel = 695;
constexpr int kStrLabelSub = 696;
constexpr int kStrBarCode = 697;
constexpr int kStrTareOrWeight = 698;
constexpr int kStrPosition = 699;
constexpr int kStrStop = 700;
constexpr int kStrProgram = 701;
constexpr int kStrTotalCode = 5390;
constexpr int kStrFlagNumber = 5391;
constexpr int kStrRowLength = 5392;
constexpr int kStrCannotSave = 65521;
constexpr int kStrTooManyLines = 65525;
constexpr int kStrBar = 65526;

Q_LOGGING_CATEGORY(lcT422, "ulvo.t422")

// The largest EAN a box takes, as a number.
constexpr double kEanMax = 100000000000000.0;
// The wrap width of a text box and the lines a text may hold.
constexpr int kTextWidth = 100;
constexpr int kMaxLines = 100;
// The shortest row length a text is re-wrapped to.
constexpr int kMinRowLength = 5;
constexpr double kTextPointSize = 14;
// What an empty Fino a box stores, and what its "0" stores.
const QDate kNoEnd(2100, 1, 1);
const QDate kDayZero(1899, 12, 30);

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

// The checks of the base and variant boxes when they lose the focus.
const BoxRule kRules[] = {
    {Box::Code, Check::Number, 1, T422Store::kMaxCode, kStrCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Tare, Check::Number, 0, 99999, kStrTareOrWeight, Empty::Refused, Shown::AsTyped, -1},
    {Box::FixedWeight, Check::Number, 0, 99999, kStrTareOrWeight, Empty::Refused, Shown::AsTyped, -1},
    {Box::Price, Check::Number, 0, 999999, kStrPrice, Empty::Zero, Shown::Price, Box::PriceCopy},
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
    {Box::Ean, Check::Number, 0, kEanMax, kStrEan, Empty::Refused, Shown::Ean, -1},
    {Box::Total1, Check::Number, 0, T422Store::kMaxCode, kStrTotalCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Total2, Check::Number, 0, T422Store::kMaxCode, kStrTotalCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Total3, Check::Number, 0, T422Store::kMaxCode, kStrTotalCode, Empty::Refused, Shown::AsTyped, -1},
    {Box::Total5, Check::Number, 0, T422Store::kMaxCode, kStrTotalCode, Empty::Refused, Shown::AsTyped, -1},
};

// The checks of the weight-range window.
const BoxRule kRangeRules[] = {
    {RangeBox::Low, Check::Number, 0, 99999, kStrCode, Empty::Refused, Shown::AsTyped, -1},
    {RangeBox::Upper, Check::Number, 0, 99999, kStrCode, Empty::Refused, Shown::AsTyped, -1},
    {RangeBox::LabelFormat, Check::Number, 1, 255, kStrLabel, Empty::Refused, Shown::AsTyped, -1},
    {RangeBox::LabelSubCode, Check::Number, 0, 255, kStrLabelSub, Empty::Refused, Shown::AsTyped, -1},
};

const products::FieldChecks &checks()
{
    static const products::FieldChecks c(
        kRules, {Box::Price, Box::PriceCopy, Box::Cost, Box::CostCopy, Box::Margin, kStrPriceTooHigh},
        products::EanPadding::Back);
    return c;
}

const products::FieldChecks &rangeChecks()
{
    static const products::FieldChecks c(kRangeRules, {-1, -1, -1, -1, -1, kStrPriceTooHigh},
                                         products::EanPadding::Back);
    return c;
}

// A box's whole number, read in the Italian form and rounded half to even.
int wholeOf(const QString &text)
{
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

T422Rules::T422Rules(PluEditor &editor, products::PluDepartment department, PluEditor *base)
    : m_editor(editor)
    , m_department(std::move(department))
    , m_base(base)
{
}

int T422Rules::NewCodice() const
{
    return T422Store::NewCodice(m_department.codReparto);
}

void T422Rules::switchBox(int box, bool on)
{
    m_editor.EnableField(products::box(box), on);
}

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

void T422Rules::ApplyOption(int index)
{
    if (m_editor.fLoading)
        return;
    switch (index) {
    case Option::Active:
        m_editor.setBoxText(Box::State, LoadResString(kStrActive));
        EnableFinoA(true);
        m_editor.setBoxText(Box::ActiveUntil, QString());
        break;
    case Option::ToDelete:
        m_editor.setBoxText(Box::State, LoadResString(kStrToDelete));
        EnableFinoA(false);
        break;
    case Option::ByWeight:
    case Option::Packaged:
        EnablePeso(index == Option::ByWeight);
        break;
    case Option::CheckNone:
        EnablePesoCheck(false, false, false);
        break;
    case Option::CheckRefuseInside:
    case Option::CheckRefuseOutside:
        EnablePesoCheck(true, true, false);
        break;
    case Option::CheckFixedOrRefuse:
    case Option::CheckFixedOrWeight:
        EnablePesoCheck(true, true, true);
        break;
    case Option::PackingNone:
    case Option::ExpiryNone:
        EnableDurata(index);
        break;
    case Option::PackingDays:
    case Option::PackingMonths:
        EnableDurata(index);
        m_editor.setBoxText(Box::PackingDuration, QStringLiteral("0"));
        break;
    case Option::ExpiryDays:
    case Option::ExpiryMonths:
        EnableDurata(index);
        m_editor.setBoxText(Box::ExpiryDuration, QStringLiteral("0"));
        break;
    case Option::BarCodeNo:
    case Option::BarCodeYes:
        EnableBarCode(index == Option::BarCodeYes);
        break;
    default:
        break;
    }
}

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

void T422Rules::EnablePeso(bool weighed)
{
    switchBox(Box::Tare, weighed);
    switchBox(Box::FixedWeight, !weighed);
}

void T422Rules::InitTextFont()
{
    m_editor.setTextFormat(kTextPointSize, Qt::AlignLeft);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(kTextPointSize);
    QTextCharFormat chars;
    chars.setFont(font);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignLeft);
    for (int box = 0; box < kTextBoxes; ++box) {
        QTextDocument &doc = m_editor.textLine(box);
        doc.setDefaultFont(font);
        QTextCursor cursor(&doc);
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(chars);
        cursor.mergeBlockFormat(block);
    }
}

void T422Rules::SetDefaults()
{
    const QString zero = QStringLiteral("0");
    if (isVariant()) {
        PluEditor &base = *m_base;
        m_editor.EnableField(products::list(List::Customer), true);
        m_editor.setListValue(List::Customer, zero);
        for (const int b : {Box::Price, Box::PriceCopy, Box::Cost, Box::CostCopy, Box::Margin, Box::Ean,
                            Box::PackingDuration, Box::ExpiryDuration, Box::BarCode, Box::FlagNumber, Box::CheckLow,
                            Box::CheckUpper, Box::CheckFixed, Box::LabelFormat, Box::LabelSubCode, Box::PrintProgram,
                            Box::LabelPosition, Box::PlungerForce, Box::ConveyorStop, Box::State, Box::Tare,
                            Box::FixedWeight})
            m_editor.setBoxText(b, base.boxText(b));
        for (const int b : {Box::Total1, Box::Total2, Box::Total3, Box::Total5})
            m_editor.setBoxText(b, zero);
        m_editor.setListValue(List::Group, base.listValue(List::Group));
        for (const QList<int> &group : kOptionGroups) {
            if (group.contains(Option::CarcassNo))
                continue;  // no carcass group in the variant window
            for (const int option : group)
                m_editor.setOption(option, base.option(option));
        }
        EnableFinoA(base.option(Option::Active));
        m_editor.setBoxText(Box::ActiveUntil, base.boxText(Box::ActiveUntil));
        EnablePeso(base.option(Option::ByWeight));
        EnableBarCode(base.option(Option::BarCodeYes));
        for (const int option : {Option::PackingNone, Option::PackingDays, Option::PackingMonths, Option::ExpiryNone,
                                 Option::ExpiryDays, Option::ExpiryMonths}) {
            if (base.option(option))
                EnableDurata(option);
        }
        const bool limits = !base.option(Option::CheckNone);
        EnablePesoCheck(limits, limits,
                        base.option(Option::CheckFixedOrRefuse) || base.option(Option::CheckFixedOrWeight));
        for (int box = 0; box < kTextBoxes; ++box)
            platform::RichText::fromRtf(platform::RichText::toRtf(base.textLine(box)), m_editor.textLine(box));
        InitTextFont();
        m_editor.setBoxText(Box::RowLength, base.boxText(Box::RowLength));
        return;
    }

    const QString code = QString::number(NewCodice());
    m_editor.setBoxText(Box::Code, code);
    m_editor.setBoxText(Box::Article, code);
    m_editor.setBoxText(Box::Description, QString());
    m_editor.setBoxText(Box::Margin, products::formatted(0, products::kPercentPattern));
    m_editor.setBoxText(Box::State, LoadResString(kStrActive));
    m_editor.setListValue(List::Group, zero);
    const std::pair<int, const char *> starting[] = {
        {Box::Price, "0"},        {Box::PriceCopy, "0"},    {Box::Cost, "0"},           {Box::CostCopy, "0"},
        {Box::PackingDuration, "0"}, {Box::ExpiryDuration, "0"}, {Box::Ean, "0"},      {Box::FlagNumber, "0"},
        {Box::LabelFormat, "1"},  {Box::LabelSubCode, "0"}, {Box::BarCode, "0"},        {Box::PrintProgram, "1"},
        {Box::LabelPosition, "47"}, {Box::PlungerForce, "75"}, {Box::ConveyorStop, "0"}, {Box::Total1, "0"},
        {Box::Total2, "0"},       {Box::Total3, "0"},       {Box::Total5, "0"},         {Box::Tare, "0"},
        {Box::FixedWeight, "0"},  {Box::CheckLow, "0"},     {Box::CheckUpper, "0"},     {Box::CheckFixed, "0"},
    };
    for (const auto &[b, value] : starting)
        m_editor.setBoxText(b, QString::fromLatin1(value));
    for (const int option : {Option::Active, Option::ByWeight, Option::BarCodeNo, Option::PackingNone,
                             Option::ExpiryNone, Option::Slow, Option::CheckNone, Option::CarcassNo})
        select(option);
    EnableFinoA(false);
    EnablePeso(true);
    EnableBarCode(false);
    EnableDurata(Option::PackingNone);
    EnableDurata(Option::ExpiryNone);
    EnablePesoCheck(false, false, false);
    m_editor.setBoxText(Box::ActiveUntil, QString());
    for (int box = 0; box < kTextBoxes; ++box)
        m_editor.textLine(box).clear();
    InitTextFont();
    m_editor.setBoxText(Box::RowLength, zero);
}

int T422Rules::refusal(int index, const QString &text)
{
    return checks().refusal(index, text);
}

void T422Rules::ValidateField(int index)
{
    checks().validate(m_editor, index);
}

QString T422Rules::BuildDesPlu()
{
    QStringList texts;
    for (int box = 0; box < kTextBoxes; ++box)
        texts << plainOf(m_editor.textLine(box));
    return DesPlu::BuildDesPluT422(texts);
}

QString T422Rules::wrapText(const QString &text, int rowLength)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!t.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\n');
    QStringList lines = t.split(QLatin1Char('\n'));
    lines.removeLast();  // what follows the final line end
    QString wrapped;
    for (const QString &line : lines)
        wrapped += line.size() > rowLength ? Rq740Main::WordWrap(line, rowLength) : line + QStringLiteral("\r\n");
    wrapped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return wrapped;
}

void T422Rules::WrapTexts(int rowLength)
{
    for (int box = 0; box < kTextBoxes; ++box) {
        QTextDocument &doc = m_editor.textLine(box);
        const QString text = plainOf(doc);
        if (text.trimmed().isEmpty())
            continue;
        doc.setPlainText(wrapText(text, rowLength));
    }
}

int T422Rules::textRefusal(const QString &text)
{
    if (text.contains(QLatin1Char('|')))
        return kStrBar;
    if (Rq740Main::CountLines(Rq740Main::WrapLines(text, kTextWidth)) > kMaxLines)
        return kStrTooManyLines;
    return 0;
}

int T422Rules::rangeRefusal(int index, const QString &text)
{
    return rangeChecks().refusal(index, text);
}

int T422Rules::rowLengthRefusal(const QString &text)
{
    const std::optional<double> n = platform::AppLocale::toDouble(text);
    return n && (*n < 0 || (*n >= 1 && *n < kMinRowLength)) ? kStrRowLength : 0;
}

QString T422Rules::rangeDesPlu(const QString &text)
{
    return DesPlu::BuildDesPluT422({text});
}

bool T422Rules::refused()
{
    const auto report = [this](int message, int box) {
        if (box >= 0)
            products::refuse(m_editor, message, box);
        else
            Notifier::current().message(Notifier::Kind::Warning, LoadResString(message));
        return true;
    };
    for (const BoxRule &rule : kRules) {
        // The code is written for a new base product only; a switched-off
        // barcode box holds 0.
        if (rule.box == Box::Code && (isVariant() || !m_editor.fNewRecord))
            continue;
        if (rule.box == Box::BarCode && !m_editor.option(Option::BarCodeYes))
            continue;
        if (const int message = refusal(rule.box, m_editor.boxText(rule.box)))
            return report(message, rule.box);
    }
    const QString flags = m_editor.boxText(Box::FlagNumber);
    if (flags.contains(QLatin1Char('|')) || flags.contains(QLatin1Char('\r')) || flags.contains(QLatin1Char('\n')))
        return report(kStrFlagNumber, Box::FlagNumber);
    for (int box = 0; box < kTextBoxes; ++box) {
        if (const int message = textRefusal(plainOf(m_editor.textLine(box))))
            return report(message, -1);
    }
    return false;
}

T422Plu T422Rules::readRecord()
{
    const PluEditor &e = m_editor;
    T422Plu r;
    r.codSettore = m_department.codSettore;
    r.codReparto = m_department.codReparto;
    if (isVariant()) {
        r.codPlu = wholeOf(e.boxText(Box::Code));
        r.codCustomer = codeOf(e.listValue(List::Customer));
    } else {
        r.codPlu = e.fNewRecord ? wholeOf(e.boxText(Box::Code)) : e.currentCode();
    }
    r.codArticolo = e.boxText(Box::Article);
    r.desPlu = BuildDesPlu();
    r.desPluRtf1 = platform::RichText::toRtf(m_editor.textLine(0));
    r.desPluRtf2 = platform::RichText::toRtf(m_editor.textLine(1));
    r.desPluRtf3 = platform::RichText::toRtf(m_editor.textLine(2));
    r.msgVal = platform::RichText::toRtf(m_editor.textLine(3));
    QString first = plainOf(m_editor.textLine(0));
    first.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    r.desPluShort = UlvoConstant::FirstLine(first, 30);
    r.lenTextRow = wholeOf(e.boxText(Box::RowLength));
    r.pzUnita = products::numberOf(e.boxText(Box::Price));
    r.costoIniziale = products::numberOf(e.boxText(Box::Cost));
    r.pcMargine = products::numberOf(e.boxText(Box::Margin));
    r.codGruppo = codeOf(e.listValue(List::Group));
    r.durataData1 = wholeOf(e.boxText(Box::PackingDuration));
    r.durataData2 = wholeOf(e.boxText(Box::ExpiryDuration));
    r.ean = e.boxText(Box::Ean).trimmed();
    r.flagNumber = e.boxText(Box::FlagNumber);
    r.etichVal = wholeOf(e.boxText(Box::LabelFormat));
    r.etichValSub = wholeOf(e.boxText(Box::LabelSubCode));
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
        const std::optional<QDate> date = platform::AppLocale::toDate(until);
        if (!date)
            throw std::invalid_argument("not a date: " + until.toStdString());
        r.dataAttivoA = *date;
    }

    const bool weighed = e.option(Option::ByWeight);
    r.pesoConfezione = stored(weighed ? SaleUnit::ByWeight : SaleUnit::Packaged);
    r.taraVal = weighed ? wholeOf(e.boxText(Box::Tare)) : 0;
    r.pesoFissoVal = weighed ? 0 : wholeOf(e.boxText(Box::FixedWeight));
    r.fAttivo = stored(e.option(Option::Active)     ? PluState::Active
                       : e.option(Option::ToDelete) ? PluState::ToDelete
                                                    : PluState::NotActive);
    const auto dateKind = [&e](int days, int months) {
        return stored(e.option(days) ? DateKind::Days : e.option(months) ? DateKind::Months : DateKind::None);
    };
    r.tipoData1 = dateKind(Option::PackingDays, Option::PackingMonths);
    r.tipoData2 = dateKind(Option::ExpiryDays, Option::ExpiryMonths);

    const WeightCheckMode mode = e.option(Option::CheckRefuseInside)    ? WeightCheckMode::RejectInside
                                 : e.option(Option::CheckRefuseOutside) ? WeightCheckMode::RejectOutside
                                 : e.option(Option::CheckFixedOrRefuse) ? WeightCheckMode::FixedInsideRejectOutside
                                 : e.option(Option::CheckFixedOrWeight) ? WeightCheckMode::FixedInsideWeighedOutside
                                                                        : WeightCheckMode::None;
    r.pesoCheckMode = stored(mode);
    const bool limits = mode != WeightCheckMode::None;
    const bool fixed =
        mode == WeightCheckMode::FixedInsideRejectOutside || mode == WeightCheckMode::FixedInsideWeighedOutside;
    r.pesoCheckLow = limits ? wholeOf(e.boxText(Box::CheckLow)) : 0;
    r.pesoCheckUpper = limits ? wholeOf(e.boxText(Box::CheckUpper)) : 0;
    r.pesoCheckFix = fixed ? wholeOf(e.boxText(Box::CheckFixed)) : 0;
    r.printConvSpeed = stored(e.option(Option::Medium) ? ConveyorSpeed::Medium
                              : e.option(Option::Fast) ? ConveyorSpeed::Fast
                                                       : ConveyorSpeed::Slow);
    r.fCarcassPlu = e.option(Option::CarcassYes) ? 1 : 0;
    return r;
}

bool T422Rules::SaveRecord()
{
    m_editor.fSaving = true;
    if (refused()) {
        m_editor.fSaving = false;
        return false;
    }
    int codPlu = 0;
    try {
        const T422Plu record = readRecord();
        codPlu = record.codPlu;
        if (isVariant())
            T422Store::saveVariant(record, m_editor.fNewRecord, QDateTime::currentDateTime());
        else
            T422Store::saveBase(record, m_editor.fNewRecord, QDateTime::currentDateTime());
    } catch (const T422Store::DuplicateKey &e) {
        qCWarning(lcT422) << "T422 product save refused:" << e.detail();
        m_editor.fSaving = false;
        Notifier::current().message(Notifier::Kind::Warning, e.message());
        return false;
    } catch (const std::exception &e) {
        qCWarning(lcT422) << "T422 product save failed:" << e.what();
        m_editor.fSaving = false;
        Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrCannotSave));
        return false;
    }
    m_editor.fSaving = false;
    m_editor.fTreeDirty = true;
    m_editor.showStored(codPlu);
    return true;
}

} // namespace ulvo::t422
