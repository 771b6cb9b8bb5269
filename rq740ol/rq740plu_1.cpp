#include "rq740ol/rq740plu_1.h"

#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"
#include "rq740ol/scaletext.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rq740ol {

namespace {

constexpr qsizetype kEanDigits = 13;

const QString kFile = QStringLiteral("Command.001");
const QString kFileZT = QStringLiteral("CommandZT.001");
const QString kCode = QStringLiteral("01");
const QString kCodeZT = QStringLiteral("01Z");
const QString kBlankCell = QStringLiteral(" ");

// Product texts this long or shorter are tried first as plain ASCII.
constexpr qsizetype kQuickText = 256;

// text as its bytes at out (room for kQuickText) when it is plain ASCII with
// no character the scale cannot take, with where its first two separators
// stand (-1 when missing). False, out then undefined, for any other text,
// and for an ESC that begins no separator before the second one: those go
// the long way. Every product's text is cut here, sixteen characters a step.
bool QuickLines(QStringView text, char *out, qsizetype (&separators)[2])
{
    separators[0] = separators[1] = -1;
#if defined(__SSE2__)
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    if (size > kQuickText)
        return false;
    __m128i seen = _mm_setzero_si128();     // every character or'ed: ASCII leaves no high bit
    __m128i refused = _mm_setzero_si128();  // bytes the scale cannot take
    qsizetype found = 0;
    const auto take = [&](qsizetype at, unsigned escapes) {
        for (; escapes != 0 && found < 2; escapes &= escapes - 1)
            separators[found++] = at + std::countr_zero(escapes);
    };
    const auto step = [&](qsizetype at, unsigned fresh) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at + 8));
        seen = _mm_or_si128(seen, _mm_or_si128(low, high));
        const __m128i bytes = _mm_packus_epi16(low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at), bytes);
        refused = _mm_or_si128(
            refused,
            _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('|')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_setzero_si128()))));
        if (const unsigned escapes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\x1b')))) & fresh;
            escapes != 0 && found < 2)
            take(at, escapes);
    };
    qsizetype at = 0;
    for (; at + 16 <= size; at += 16)
        step(at, 0xFFFF);
    if (at < size) {
        if (size >= 16) {
            // The last sixteen again, those already seen left out of the search.
            step(size - 16, 0xFFFFU << (16 - (size - at)));
        } else {
            for (; at < size; ++at) {
                const char16_t c = units[at];
                seen = _mm_or_si128(seen, _mm_cvtsi32_si128(int(c)));
                out[at] = char(c);
                refused = _mm_or_si128(refused, _mm_cvtsi32_si128(CommandFile::IsForbiddenByte(char(c)) ? 1 : 0));
                if (c == u'\x1b')
                    take(at, 1);
            }
        }
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(seen, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128()))
            != 0xFFFF
        || _mm_movemask_epi8(_mm_cmpeq_epi8(refused, _mm_setzero_si128())) != 0xFFFF)
        return false;
    static constexpr char kSeparator[] = "\x1b<R>";
    for (const qsizetype separator : separators) {
        if (separator >= 0
            && (size - separator < 4 || std::memcmp(out + separator, kSeparator, 4) != 0))
            return false;
    }
    return true;
#else
    Q_UNUSED(text);
    Q_UNUSED(out);
    return false;
#endif
}

// The size characters at in as bytes at out when all are "0" to "9";
// false otherwise, out then undefined.
bool NarrowDigits(const char16_t *in, qsizetype size, char *out)
{
#if defined(__SSE2__)
    if (size >= 8) {
        // The first eight and the last eight, overlapping when fewer than sixteen.
        const auto digits = [](const char16_t *at) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i digit = _mm_and_si128(_mm_cmpgt_epi16(eight, _mm_set1_epi16('0' - 1)),
                                             _mm_cmplt_epi16(eight, _mm_set1_epi16('9' + 1)));
            return std::pair(_mm_movemask_epi8(digit) == 0xFFFF, _mm_packus_epi16(eight, eight));
        };
        const auto [firstOk, first] = digits(in);
        const auto [lastOk, last] = digits(in + size - 8);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), first);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + size - 8), last);
        return firstOk && lastOk;
    }
#endif
    bool ok = true;
    for (qsizetype i = 0; i < size; ++i) {
        ok &= unsigned(in[i]) - u'0' <= 9;
        out[i] = char(in[i]);
    }
    return ok;
}

// size bytes, at most kQuickText, from in to out in two overlapping moves
// of a fixed size: the lines of a product's text, without a call.
void CopyLine(char *out, const char *in, qsizetype size)
{
    if (size >= 16 && size <= 32) {
        std::memcpy(out, in, 16);
        std::memcpy(out + size - 16, in + size - 16, 16);
    } else if (size >= 8 && size < 16) {
        std::memcpy(out, in, 8);
        std::memcpy(out + size - 8, in + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        std::memcpy(out, in, 4);
        std::memcpy(out + size - 4, in + size - 4, 4);
    } else {
        std::memcpy(out, in, std::size_t(size));
    }
}

// Whether text begins with prefix, compared here: a short separator, looked
// for in every product's text.
bool StartsWith(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.cbegin(), prefix.cend(), text.cbegin());
}

} // namespace

QStringList Rq740Plu_1::Defaults()
{
    QStringList fields(kFields, QStringLiteral("0"));
    fields[FCodPlu - 1] = QStringLiteral("1");
    fields[FPriceMultiple - 1] = QStringLiteral("1");
    for (const int text : {FText1, FText2, FText3})
        fields[text - 1] = QString();
    return fields;
}

Rq740Plu_1::Rq740Plu_1()
    : PropertyRecord(kCode, Defaults())
{
    NewPlu();
}

void Rq740Plu_1::PluText(const QString &value)
{
    static const QString separator = ScaleText::LineSeparator();
    // The usual text, plain ASCII, read once and its lines copied.
    char bytes[kQuickText + 16];
    qsizetype separators[2];
    if (QuickLines(value, bytes, separators)) {
        const qsizetype size = value.size();
        const qsizetype end1 = separators[0] >= 0 ? separators[0] : size;
        const qsizetype start2 = std::min(end1 + separator.size(), size);
        const qsizetype end2 = separators[1] >= 0 ? separators[1] : size;
        CopyLine(TextRoom(FText1, end1), bytes, end1);
        CopyLine(TextRoom(FText2, end2 - start2), bytes + start2, end2 - start2);
        const qsizetype start3 = std::min(end2 + separator.size(), size);
        if (start3 < size)
            CopyLine(TextRoom(FText3, size - start3), bytes + start3, size - start3);
        return;
    }
    // Each line encoded straight into its field up to the separator's first
    // character, in one pass: every product of a send comes here.
    QStringView rest = value;
    for (const int line : {FText1, FText2}) {
        qsizetype at = SetFieldUntil(line, rest, separator.front().unicode());
        if (at < rest.size() && !StartsWith(rest.sliced(at), separator)) {
            // That character alone is text: the line is looked for whole.
            at = ScaleText::IndexOfSeparator(rest);
            if (at < 0)
                at = rest.size();
            SetField(line, rest.left(at));
        }
        rest = at < rest.size() ? rest.sliced(at + separator.size()) : QStringView();
    }
    if (!rest.isEmpty())
        SetField(FText3, rest);
}

void Rq740Plu_1::PluTextLine(QString &text)
{
    QString rest;
    const QStringList rows = ScaleText::Lines(text, &rest);
    if (rows.size() > 3) {
        const QString reason = QStringLiteral("il testo ha %1 righe, la bilancia ne riceve al massimo 3").arg(rows.size());
        throw RefusedRecord(QStringLiteral("Prodotto ZT: ") + reason, reason);
    }
    m_cellsSet = true;
    for (qsizetype row = 0; row < std::min<qsizetype>(rows.size(), kZtRows); ++row) {
        const QStringList cells = ScaleText::Cells(rows[row], kZtCells);
        for (qsizetype cell = 0; cell < cells.size(); ++cell)
            m_cells[std::size_t(row)][std::size_t(cell)] = cells[cell];
    }
    text = rest;
}

void Rq740Plu_1::EAN(const QString &value)
{
    // The usual code, up to 13 digits and nothing else, straight into its field.
    const qsizetype size = value.size();
    if (size >= 1 && size <= kEanDigits) {
        char digits[kEanDigits];
        std::memset(digits, '0', sizeof digits);
        if (NarrowDigits(QStringView(value).utf16(), size, digits + kEanDigits - size)) {
            std::memcpy(TextRoom(FEAN, kEanDigits), digits, sizeof digits);
            return;
        }
    }
    const QStringView digits = QStringView(value).trimmed();
    // As a number: 13 digits at least, leading zeros beyond them gone.
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == u'0')
        ++first;
    const QStringView significant = digits.sliced(first);
    // A number is written as its digits, zeros in front: the same text as
    // the number under its mask, at any length, without reading it.
    bool other = digits.isEmpty();
    for (const QChar c : significant)
        other |= unsigned(c.unicode()) - u'0' > 9;
    if (other)
        SetField(FEAN, value);
    else
        SetDigits(FEAN, significant, kEanDigits);
}

void Rq740Plu_1::CarcassPLU(const QVariant &value)
{
    CarcassPLU(!value.isNull() && value.toBool());
}

void Rq740Plu_1::BlankCells()
{
    for (auto &row : m_cells)
        row.fill(kBlankCell);
    m_cellsSet = false;
}

void Rq740Plu_1::UpdatePlu()
{
    UpdateRecord();
}

void Rq740Plu_1::UpdatePluZT()
{
    const QStringList &f = Fields();
    QStringList line = f.mid(0, FCodNetWeight);
    line << m_cells[0][0] << f[FDepartment - 1] << f[FCarcass - 1] << f[FCodPromoTimePeriod - 1] << m_cells[1][0]
         << f[FText3 - 1] << f[FNetWeightValue - 1] << f[FDiscountFlag - 1] << f[FDiscount - 1];
    for (std::size_t cell = 1; cell < kZtCells; ++cell)
        line << m_cells[1][cell];
    WriteRecord(line);
}

void Rq740Plu_1::OpenPlu(int iRep, int /*iMax*/, int fMode)
{
    Open(kFile, kCode, iRep, fMode);
}

void Rq740Plu_1::OpenPluZT(int iRep, int /*iMax*/, int fMode)
{
    Open(kFileZT, kCodeZT, iRep, fMode);
}

void Rq740Plu_1::Open(const QString &fileName, const QString &recordCode, int iRep, int fMode)
{
    // Product lines write 900 for department 0 whatever the family.
    m_department = QString::number(DepartmentCode::ForStreamOpen(iRep, ScaleFamily::KL));
    if (InBatch(fileName, fMode)) {
        ContinueFile(fileName, recordCode);
    } else {
        AddJob(fileName, fMode, recordCode);
        StartFile(std::nullopt);
    }
    SetDefault(FDepartment, m_department);
    SetField(FDepartment, m_department);
}

void Rq740Plu_1::SendPlu(int iAct)
{
    SendStream(iAct);
}

} // namespace rq740ol
