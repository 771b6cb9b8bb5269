/*
 * Turns the profile's input layout into a table of field slots and rewrites input lines through
 * it. Load fills m_layout, where records and slots both count from 1 and index 0 stays blank. The
 * lookups and the formatting reach that table through record(), which throws for a number it does
 * not hold, so before a successful Load they all throw. FormatRecord asks HasVarFields which
 * reading a record needs: formatFixed looks at set positions, while formatFloating consumes the
 * line from its head.
 */
#include "lotrix/tabformatin.h"

#include "lotrix/ean128servizio.h"
#include "lotrix/error.h"
#include "lotrix/profilesection.h"

#include <QHash>

#include <algorithm>

namespace lotrix {

namespace {

using Ean128Servizio::NormalizeLine;
using Ean128Servizio::ReadNumber;
using Ean128Servizio::TrimSpaces;

const QString kHeader = QStringLiteral("[TRACCIATO INPUT]");
const QString kCountKey = QStringLiteral("NUM_MAX_RECORD");
const QString kBlockKey = QStringLiteral("RECORD");

// The GS1 elements of fixed length, the AI included: GTIN, production date
// and net weight in kilograms with 0 to 5 decimals.
const std::array<LayoutEntry, 8> kFixedLengths = {{
    {QStringLiteral("01"), 0, 16},
    {QStringLiteral("11"), 0, 8},
    {QStringLiteral("3100"), 0, 10},
    {QStringLiteral("3101"), 0, 10},
    {QStringLiteral("3102"), 0, 10},
    {QStringLiteral("3103"), 0, 10},
    {QStringLiteral("3104"), 0, 10},
    {QStringLiteral("3105"), 0, 10},
}};

// The text after the first "=", or the whole line without one.
QStringView afterEquals(const QString &line)
{
    // Without "=" indexOf gives -1, which the +1 turns into 0, the start of the line. The view
    // points into line, so line must outlive it.
    return QStringView(line).mid(line.indexOf(QLatin1Char('=')) + 1);
}

// Splits a field line at its first "=" and first ",". "10=1,12" has them at 2 and 4, which gives
// code "10", start 1 and length 12.
LayoutEntry fieldOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    LayoutEntry field;
    if (equals >= 0)
        field.Code = line.left(equals);
    QStringView startText;
    if (comma >= 0 && comma > equals)
        startText = QStringView(line).mid(equals + 1, comma - equals - 1);
    const QStringView lenText = QStringView(line).mid(comma + 1);
    // One "*" on either side is enough, and the number on the other side is then dropped:
    // "10=*,12" gives -1 and -1.
    if (startText.startsWith(QLatin1Char('*')) || lenText.startsWith(QLatin1Char('*'))) {
        field.Start = -1;
        field.Len = -1;
    } else {
        // A number that cannot be read becomes 0 and raises no error here. formatFixed refuses a
        // start of 0 when the record is used.
        field.Start = ReadNumber(startText).value_or(0);
        field.Len = ReadNumber(lenText).value_or(0);
    }
    return field;
}

[[noreturn]] void fieldError(qint32 iRec, const QString &code, const QString &what)
{
    // The code comes from the profile, so it goes in together with the message by the two-argument
    // arg(): a "%3" inside it is not taken for a place marker.
    throw Error(QStringLiteral("Tracciato di input, RECORD=%1, campo %2: %3").arg(iRec).arg(code, what));
}

} // namespace

TabFormatIn::TabFormatIn()
    : m_groupSeparator(QChar(29))
{
}

void TabFormatIn::Load(const QString &sFile)
{
    // Cleared before anything is read, so that an early return below leaves no rows of a former
    // profile.
    m_recordCount = 0;
    m_layout.clear();
    const QStringList lines = Ean128Servizio::ReadLines(sFile).value_or(QStringList());
    const auto header = std::find_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return TrimSpaces(line).toUpper() == kHeader;
    });
    if (header == lines.cend())
        return;
    QStringList normalised;
    for (auto it = header + 1; it != lines.cend(); ++it)
        normalised << NormalizeLine(*it);

    // The count is needed first, since it sizes the table. The key may stand anywhere in a line,
    // and the first line holding it settles the count, even when its number cannot be read (0).
    for (const QString &line : normalised) {
        if (line.contains(kCountKey)) {
            m_recordCount = ReadNumber(afterEquals(line)).value_or(0);
            break;
        }
    }
    // Has to come before the assign: a negative count cast to size_t would ask for an enormous
    // table. The count read stays in m_recordCount, but with m_layout empty record() refuses every
    // number.
    if (m_recordCount < 0 || m_recordCount > kMaxRecordCount)
        return;
    // One element more than the count, so that record k sits at index k: NUM_MAX_RECORD=2 makes
    // three elements, the first of them blank.
    m_layout.assign(static_cast<std::size_t>(m_recordCount) + 1, Record());

    // The first block of each number, by the text of its number.
    QHash<QString, qsizetype> blocks;
    for (qsizetype i = 0; i < normalised.size(); ++i) {
        if (!normalised[i].startsWith(kBlockKey))
            continue;
        // Blocks are matched by text and not by value: the lookup below asks for "1", so a block
        // numbered "01" is not found.
        const QString number = TrimSpaces(afterEquals(normalised[i]));
        if (!blocks.contains(number))
            blocks.insert(number, i + 1);
    }
    for (qint32 k = 1; k <= m_recordCount; ++k) {
        const auto block = blocks.constFind(QString::number(k));
        // A record without a block keeps its blank slots, and FormatRecord gives "" for it.
        if (block == blocks.cend())
            continue;
        Record &record = m_layout[static_cast<std::size_t>(k)];
        int slot = 0;
        // slot grows before it is used, so fields fill slots 1 to kMaxFields, the last index of
        // the array. When the RECORD line is the last of the file, i starts at the end and no slot
        // is filled.
        for (qsizetype i = *block; i < normalised.size() && slot < kMaxFields; ++i) {
            const QString &line = normalised[i];
            if (ProfileSection::isSectionEnd(line) || line.startsWith(kBlockKey))
                break;
            if (line.isEmpty() || line.startsWith(QLatin1Char('\'')))
                continue;
            record[static_cast<std::size_t>(++slot)] = fieldOf(line);
        }
    }
}

const TabFormatIn::Record &TabFormatIn::record(qint32 iRec) const
{
    // Tests the size of the table and not m_recordCount, which can be above zero while no layout
    // was built.
    if (iRec < 0 || static_cast<std::size_t>(iRec) >= m_layout.size())
        throw Error(QStringLiteral("Il tracciato di input non ha il record %1.").arg(iRec));
    return m_layout[static_cast<std::size_t>(iRec)];
}

qint32 TabFormatIn::GetStart(qint32 iRec, const QString &sCode) const
{
    // Slot 0 is passed over in the search. The result is -1 for a floating field, and 0 can also
    // mean a start that could not be read.
    const Record &fields = record(iRec);
    const auto it = std::find_if(fields.cbegin() + 1, fields.cend(),
                                 [&](const LayoutEntry &field) { return field.Code == sCode; });
    return it == fields.cend() ? 0 : it->Start;
}

QString TabFormatIn::GetCode(qint32 iRec, qint32 Index) const
{
    const Record &fields = record(iRec);
    // Index 0 is accepted and gives the blank slot; the array has kMaxFields + 1 elements, so
    // kMaxFields itself is in range.
    if (Index < 0 || Index > kMaxFields)
        throw Error(QStringLiteral("Il tracciato di input non ha il campo %1.").arg(Index));
    return fields[static_cast<std::size_t>(Index)].Code;
}

qint32 TabFormatIn::GetFieldLen(const QString &code, qint32 len) const
{
    // A length from the profile is taken as it is; only -1 is looked up, by the exact code. "3103"
    // then gives 10, and "10", absent from the table, gives 0, which tells formatFloating to
    // search for the separator.
    if (len != -1)
        return len;
    const auto it = std::find_if(kFixedLengths.cbegin(), kFixedLengths.cend(),
                                 [&](const LayoutEntry &fixed) { return fixed.Code == code; });
    return it == kFixedLengths.cend() ? 0 : it->Len;
}

bool TabFormatIn::HasVarFields(qint32 iRec) const
{
    // One floating field sends the whole record through formatFloating, where the starts of its
    // other fields are not used.
    const Record &fields = record(iRec);
    return std::any_of(fields.cbegin() + 1, fields.cend(), [](const LayoutEntry &field) { return field.Start == -1; });
}

QString TabFormatIn::FormatRecord(qint32 iRec, const QString &sLine) const
{
    return HasVarFields(iRec) ? formatFloating(iRec, sLine) : formatFixed(iRec, sLine);
}

// Every field is looked for on the whole line at its own place.
QString TabFormatIn::formatFixed(qint32 iRec, const QString &sLine) const
{
    QString text;
    const Record &fields = record(iRec);
    for (auto it = fields.cbegin() + 1; it != fields.cend(); ++it) {
        const QString &code = it->Code;
        if (code.isEmpty())
            continue;
        // Tested before the line is compared, so a bad start throws even when the line does not
        // carry the code. The length below is tested only after a match.
        if (it->Start < 1)
            fieldError(iRec, code, QStringLiteral("la posizione %1 non è valida.").arg(it->Start));
        const qsizetype at = qsizetype(it->Start) - 1;
        if (QStringView(sLine).mid(at, code.size()) != code)
            continue;
        // Without this test a length one short of the code would pass -1 to mid(), which takes the
        // whole rest of the line.
        if (it->Len < code.size())
            fieldError(iRec, code, QStringLiteral("la lunghezza %1 è minore di quella del codice.").arg(it->Len));
        // With "10=1,12" the line "10LOT1234567" gives "(10)LOT1234567": 12 less the 2 of the code
        // leaves 10 characters. A line that ends earlier gives a shorter value, without an error.
        text += QLatin1Char('(') + code + QLatin1Char(')') + sLine.mid(at + code.size(), it->Len - code.size());
    }
    return text;
}

// The line is a GS1 element string read from its head in layout order.
QString TabFormatIn::formatFloating(qint32 iRec, const QString &sLine) const
{
    QString text;
    QString rest = sLine;
    const Record &fields = record(iRec);
    // Each field gets one try, in layout order. One whose code does not head the rest is skipped
    // and not tried again, so elements must follow each other as in the layout.
    for (auto it = fields.cbegin() + 1; it != fields.cend(); ++it) {
        const QString &code = it->Code;
        if (code.isEmpty() || !rest.startsWith(code))
            continue;
        qsizetype len = GetFieldLen(code, it->Len);
        // With floating fields 10 and 3103, in "10AB", GS, "3103001500" the separator is at 4 and
        // len is 5. That gives "(10)AB" once the separator is chopped, and leaves "3103001500",
        // whose fixed length 10 gives "(3103)001500".
        if (len == 0) {
            const qsizetype separator = rest.indexOf(m_groupSeparator);
            // The separator is counted in len so that the cut at the end of the loop steps over
            // it. The last element may lack one and then takes all that is left.
            len = separator < 0 ? rest.size() : separator + 1;
        }
        if (len < code.size())
            fieldError(iRec, code, QStringLiteral("la lunghezza %1 è minore di quella del codice.").arg(len));
        text += QLatin1Char('(') + code + QLatin1Char(')') + rest.mid(code.size(), len - code.size());
        // Drops the separator that ended a value.
        if (text.endsWith(m_groupSeparator))
            text.chop(1);
        rest = rest.mid(len);
    }
    return text;
}

} // namespace lotrix
