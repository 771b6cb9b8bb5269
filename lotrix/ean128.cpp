/*
 * Turns label records into fixed-layout lines, steered by the tables of the profile. Create runs
 * the steps in a set order: the overwrite check before the output is opened, the tables before the
 * check of their layouts, and the input last. ProcessInput joins the formatted input lines into
 * one record, DecodeRecord looks in it for the code of each output field, fieldText turns the
 * value found into text, and WriteOutput appends the finished line. The decoding methods read
 * m_tables, so LoadTables must have run before them.
 */
#include "lotrix/ean128.h"

#include "lotrix/codetable.h"
#include "lotrix/ean128servizio.h"
#include "lotrix/error.h"
#include "lotrix/tabformatin.h"
#include "lotrix/tabformatout.h"
#include "lotrix/tabopzioni.h"
#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/locale.h"
#include "platform/newfile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace lotrix {

namespace {

const QString kNoProfile = QStringLiteral("ERRORE 01: File di profilo non trovato");
const QString kNoInput = QStringLiteral("ERRORE 02: File di input non trovato");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
// What an empty date picture writes: the short date of the Italian settings.
const QString kShortDate = QStringLiteral("dd/mm/yyyy");

// Canonical paths see through links and relative spellings. A file that does not exist yet matches
// nothing, so a new output passes.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// A field text written over the line from start on, cut to the field's
// length and to the line; a field outside the line is not written.
void writeField(QString &line, qint32 start, qint32 len, const QString &text)
{
    if (start < 1 || start > line.size() || len < 0)
        return;
    // start counts from 1: in a line of 10, start 8 leaves 3 places, so a text of 5 with len 4 is
    // cut to 3. As many characters go in as come out, which keeps the line's length fixed.
    const qsizetype count = std::min({qsizetype(len), text.size(), line.size() - start + 1});
    line.replace(start - 1, count, text.left(count));
}

bool isProcessorCode(const QString &code)
{
    return code.size() == 4 && code.startsWith(QLatin1String("703")) && code[3].isDigit();
}

// Accepts 3100 to 3105, so weightText can rely on a last digit from 0 to 5.
bool isWeightCode(const QString &code)
{
    return code.size() == 4 && code.startsWith(QLatin1String("310")) && code[3] >= QLatin1Char('0')
        && code[3] <= QLatin1Char('5');
}

} // namespace

struct Ean128::Tables
{
    TabOpzioni options;
    TabCountry countries;
    TabRazze breeds;
    TabCategorie categories;
    TabFormatOut formatOut;
    TabFormatIn formatIn;
};

Ean128::Ean128() = default;

// Defined here, where Tables and NewFile are complete types, because the unique_ptr members need
// that to delete them.
Ean128::~Ean128() = default;

void Ean128::Create()
{
    // An installation file: found whatever the letter case of its name.
    if (!m_profile.isEmpty()) {
        const QFileInfo profile(m_profile);
        m_profile = platform::FileNames::resolve(profile.path(), profile.fileName());
    }
    // The profile name must be settled by now, since the comparison has to see the path that will
    // be read.
    refuseOverwrite();
    if (CheckFiles()) {
        LoadTables();
        checkLayouts();
        ProcessInput();
    }
    // Reached after a refusal by CheckFiles too, because its error line also has to get to the
    // disk.
    if (!m_output->file().flush())
        throw Error(QStringLiteral("Impossibile scrivere il file di output \"%1\": %2")
                        .arg(m_fileOutput, m_output->file().errorString()));
}

// Opening the output empties it: it must not be one of the files read.
void Ean128::refuseOverwrite() const
{
    if (sameFile(m_fileOutput, m_fileInput))
        throw Error(QStringLiteral("Il file di output \"%1\" è il file di input.").arg(m_fileOutput));
    if (sameFile(m_fileOutput, m_profile))
        throw Error(QStringLiteral("Il file di output \"%1\" è il file di profilo.").arg(m_fileOutput));
}

bool Ean128::CheckFiles()
{
    // Put in place empty at once: the lines written before a failure stay.
    m_output = std::make_unique<platform::NewFile>(m_fileOutput);
    if (m_fileOutput.isEmpty() || !m_output->open() || !m_output->commit())
        throw Error(QStringLiteral("Impossibile generare file di output \"%1\": %2")
                        .arg(m_fileOutput, m_output->errorString()));
    // The profile is tested first, so when both files are missing only error 01 is written. The
    // output is already open here, which lets the message go into it.
    if (Ean128Servizio::FileExists(m_profile).isEmpty()) {
        WriteOutput(kNoProfile);
        return false;
    }
    if (Ean128Servizio::FileExists(m_fileInput).isEmpty()) {
        WriteOutput(kNoInput);
        return false;
    }
    return true;
}

void Ean128::LoadTables()
{
    m_tables = std::make_unique<Tables>();
    m_tables->options.Load(m_profile);
    m_tables->countries.Load(m_profile);
    m_tables->breeds.Load(m_profile);
    m_tables->categories.Load(m_profile);
    m_tables->formatOut.Load(m_profile);
    m_tables->formatIn.Load(m_profile);
}

// A record of no line would never advance through the input, and a huge
// layout would only exhaust the memory.
void Ean128::checkLayouts() const
{
    const qint32 count = m_tables->formatIn.RecordCount();
    if (count < 1 || count > TabFormatIn::kMaxRecordCount)
        throw Error(QStringLiteral("File di profilo \"%1\", sezione [TRACCIATO INPUT]: NUM_MAX_RECORD vale %2, "
                                   "deve essere da 1 a %3.")
                        .arg(m_profile)
                        .arg(count)
                        .arg(TabFormatIn::kMaxRecordCount));
    if (m_tables->formatOut.MaxLen() > kMaxLineLength)
        throw Error(QStringLiteral("File di profilo \"%1\", sezione [TRACCIATO OUTPUT]: il record di output "
                                   "supera i %2 caratteri.")
                        .arg(m_profile)
                        .arg(kMaxLineLength));
}

void Ean128::ProcessInput()
{
    QFile input(m_fileInput);
    if (!input.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Impossibile aprire il file di input \"%1\": %2")
                        .arg(m_fileInput, input.errorString()));
    qint64 lineNumber = 0;
    while (!input.atEnd()) {
        QString record;
        const qint32 count = m_tables->formatIn.RecordCount();
        // Line i of a record goes through input layout i. The end of the input is normal between
        // records but an error inside one: with count 3 and 7 input lines, the seventh opens a
        // third record and i = 2 throws, reporting 1 line instead of 3. The two records before it
        // are already written.
        for (qint32 i = 1; i <= count; ++i) {
            if (input.atEnd())
                throw Error(QStringLiteral("File di input \"%1\": l'ultimo record finisce alla riga %2, "
                                           "invece di %3 righe ne ha %4.")
                                .arg(m_fileInput)
                                .arg(lineNumber)
                                .arg(count)
                                .arg(i - 1));
            QByteArray bytes = input.readLine();
            // A failed read gives an empty array, which would pass for a blank line, so the error
            // state is asked after each read.
            if (input.error() != QFileDevice::NoError)
                throw Error(QStringLiteral("Impossibile leggere il file di input \"%1\": %2")
                                .arg(m_fileInput, input.errorString()));
            ++lineNumber;
            // The line feed goes first, so that a carriage return before it becomes the last byte
            // and can be dropped in turn.
            if (bytes.endsWith('\n'))
                bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            // Caught and thrown again so that the message names the file and the line, counted
            // from 1 over the whole input and not within the record.
            try {
                record += Ean128Servizio::TrimSpaces(
                    m_tables->formatIn.FormatRecord(i, platform::Cp1252::decode(bytes)));
            } catch (const Error &e) {
                throw Error(QStringLiteral("File di input \"%1\", riga %2: %3")
                                .arg(m_fileInput)
                                .arg(lineNumber)
                                .arg(e.message()));
            }
        }
        // A record whose parts are all empty after trimming gives no output line, so the output
        // can have fewer lines than the input has records.
        if (!record.isEmpty())
            WriteOutput(DecodeRecord(record));
    }
}

// Gives the text between the first occurrence of tag and the next start separator. With "(" and
// ")" as separators, the record "(01)123(10)AB(" and the tag "(10)" give "AB". A missing tag and
// an empty value both give an empty text, and DecodeRecord skips the field for either.
QString Ean128::ExtractValue(const QString &record, const QString &tag) const
{
    const qsizetype at = record.indexOf(tag);
    if (at < 0)
        return {};
    const qsizetype from = at + tag.size();
    const qsizetype end = record.indexOf(m_tables->options.SepStart(), from);
    return record.mid(from, end < 0 ? -1 : end - from);
}

// The output layout drives the loop, not the record: codes the layout does not list are ignored,
// and a field without a value keeps its blanks. Where two fields overlap, the later one in the
// layout overwrites the earlier.
QString Ean128::DecodeRecord(const QString &record) const
{
    const TabFormatOut &layout = m_tables->formatOut;
    QString line(std::max(layout.MaxLen(), 0), QLatin1Char(' '));
    // The last value ends like the others.
    const QString text = record + m_tables->options.SepStart();
    const qint32 count = layout.Count();
    for (qint32 i = 1; i <= count; ++i) {
        const QString code = layout.GetCode(i);
        const QString value =
            ExtractValue(text, m_tables->options.SepStart() + code + m_tables->options.SepEnd());
        if (value.isEmpty())
            continue;
        if (const std::optional<QString> field = fieldText(code, value))
            writeField(line, layout.GetStart(code), layout.GetLen(code), *field);
    }
    return line;
}

// An unknown code gives an empty text, so that callers can join the result to others without a
// test.
QString Ean128::country(const QString &code) const
{
    return m_tables->countries.GetDescription(code).value_or(QString());
}

// Chooses by code how a value becomes text. nullopt leaves the field blank, and a code with no
// case here ends the same way.
std::optional<QString> Ean128::fieldText(const QString &code, const QString &value) const
{
    const QLatin1Char blank(' ');
    if (code == QLatin1String("01") || code == QLatin1String("10") || code == QLatin1String("251"))
        return value;
    if (code == QLatin1String("11"))
        return dateText(value);
    if (isWeightCode(code))
        return weightText(code, value);
    if (code == QLatin1String("422") || code == QLatin1String("424") || code == QLatin1String("425")
        || code == QLatin1String("426"))
        return country(value);
    if (code == QLatin1String("423")) {
        // One or more countries; a group shorter than three is left out.
        QString text;
        // "380250" gives the names of 380 and 250, each with a blank before it; "3802" gives only
        // the first, because at = 3 would need 6 characters.
        for (qsizetype at = 0; at + 3 <= value.size(); at += 3)
            text += blank + country(value.mid(at, 3));
        return text;
    }
    // The first three characters are the country and the rest is copied: "380AB12" gives the name
    // for 380, a blank and "AB12".
    if (isProcessorCode(code))
        return country(value.left(3)) + blank + value.mid(3);
    // In "1ABCD23" the breed is "ABC", the category "D" and the copied part "23". The blanks
    // between the parts are written even when a name is unknown.
    if (code == QLatin1String("90")) {
        // Breed, category and two characters as they stand; the first is not used.
        return m_tables->breeds.GetDescription(value.mid(1, 3)).value_or(QString()) + blank
            + m_tables->categories.GetDescription(value.mid(4, 1)).value_or(QString()) + blank + value.mid(5, 2);
    }
    return std::nullopt;
}

// YYMMDD, years 00 to 29 in the 2000s; anything that is no date stays blank.
std::optional<QString> Ean128::dateText(const QString &value) const
{
    const QString digits = value.left(6);
    // toInt would also take a sign or leading blanks, so each character is tested first. Anything
    // behind the sixth character is ignored.
    if (digits.size() < 6
        || !std::all_of(digits.cbegin(), digits.cend(),
                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return std::nullopt;
    const int yy = digits.left(2).toInt();
    // "250630" gives 30 June 2025 and "991231" gives 31 December 1999. A day of 00 makes the date
    // invalid, so the field stays blank.
    const QDate date(yy <= 29 ? 2000 + yy : 1900 + yy, digits.mid(2, 2).toInt(), digits.mid(4, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    QString picture = m_tables->options.FormatData();
    if (picture.isEmpty())
        picture = kShortDate;
    // Qt takes only "MM" as the month, so "dd/mm/yyyy" has to become "dd/MM/yyyy" before it is
    // used.
    return date.toString(picture.replace(QLatin1String("mm"), QLatin1String("MM")));
}

// The last digit of the AI gives the decimals; the field's length gives the
// mask: every integer place it leaves is a zero written, the decimals exact.
std::optional<QString> Ean128::weightText(const QString &code, const QString &value) const
{
    const int decimals = code.back().digitValue();
    const qint32 len = m_tables->formatOut.GetLen(code);
    // The field must hold at least the decimals and their point. Code 3102 therefore needs 3
    // places, which leaves none for the integer part: 0.25 is written as the point and "25".
    if (len < decimals + 1)
        return std::nullopt;
    const double weight = Ean128Servizio::ReadValue(value) / std::pow(10.0, decimals);
    // A value such as "1E999" reads as infinite and has no digits to print.
    if (!std::isfinite(weight))
        return std::nullopt;
    // Code 3103 with length 7 and value "001250" gives 1250 / 1000 = 1.25, printed as "1.250". The
    // integer part gets 7 - 3 - 1 = 3 places, so the text is "001", the locale's decimal point and
    // "250".
    const qsizetype integerPlaces = decimals == 0 ? len : len - decimals - 1;
    const QString digits = QString::number(std::fabs(weight), 'f', decimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? digits : digits.left(point);
    if (integer == QLatin1String("0") && integerPlaces == 0)
        integer.clear();
    QString text = integer.rightJustified(integerPlaces, QLatin1Char('0'));
    if (point >= 0)
        text += platform::AppLocale::locale().decimalPoint() + digits.mid(point + 1);
    // The sign is added after the padding, so the zeros stand behind it. A number that rounds to
    // zero gets none: -0.4 without decimals is written as plain zeros.
    if (weight < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c > QLatin1Char('0'); }))
        text.prepend(QLatin1Char('-'));
    return text;
}

// CheckFiles sends its error lines through here as well, so every line of the output is
// Windows-1252 and ends in CR LF. m_output must already be open.
void Ean128::WriteOutput(const QString &line)
{
    const QByteArray bytes = platform::Cp1252::encode(line) + kLineEnd;
    if (!m_output->write(bytes))
        throw Error(QStringLiteral("Impossibile scrivere il file di output \"%1\": %2")
                        .arg(m_fileOutput, m_output->errorString()));
}

} // namespace lotrix
