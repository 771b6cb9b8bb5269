#include "rq740ol/recordlayouts.h"

#include <QRegularExpression>

namespace rq740ol {

namespace {

using K = FieldKind;

// Every record the library writes, with each field of a record line in wire
// order; the layout tables above the record classes say what each field holds.
const std::vector<RecordLayout> kLayouts = {
    {"32", FormatLine::CmdInHeader12, {K::Integer, K::Text, K::Integer, K::Integer, K::Integer, K::Text},
     "operatori"},
    {"37", FormatLine::CmdInHeader12, {K::Integer, K::Text, K::DecimalOrEmpty}, "gruppi merceologici"},
    {"40", FormatLine::CmdInHeader12, {K::Integer, K::Text}, "messaggi pubblicitari"},
    {"49", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "sconti"},
    {"51", FormatLine::CmdInHeader1, {K::Integer, K::Integer, K::Integer}, "aliquote IVA"},
    {"54", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "pesi fissi"},
    {"55", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "tare"},
};

struct FormatName
{
    FormatLine format;
    const char *text;
};

const FormatName kFormats[] = {
    {FormatLine::CmdInHeader12, "CSV LEADING CMDinHEADER 1 2"},
    {FormatLine::CmdInHeader1, "CSV LEADING CMDinHEADER 1"},
    {FormatLine::NoHeader1, "CSV NO 1"},
    {FormatLine::CmdInRecord4, "CSV NO CMDinRECORD 4"},
};

bool Matches(const QString &text, const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))).match(text).hasMatch();
}

} // namespace

QString FormatLineText(FormatLine format)
{
    for (const FormatName &f : kFormats) {
        if (f.format == format)
            return QString::fromLatin1(f.text);
    }
    return QString();
}

std::optional<FormatLine> ParseFormatLine(QStringView text)
{
    for (const FormatName &f : kFormats) {
        if (text == QLatin1String(f.text))
            return f.format;
    }
    return std::nullopt;
}

bool HasHeader(FormatLine format)
{
    return format == FormatLine::CmdInHeader12 || format == FormatLine::CmdInHeader1;
}

namespace RecordLayouts {

const RecordLayout *Find(QStringView code)
{
    for (const RecordLayout &layout : kLayouts) {
        if (layout.code == code)
            return &layout;
    }
    return nullptr;
}

const std::vector<RecordLayout> &All()
{
    return kLayouts;
}

int CodeField(FormatLine format)
{
    return format == FormatLine::CmdInRecord4 ? 3 : 0;
}

QString CheckFieldCount(const RecordLayout &layout, const QStringList &fields)
{
    const auto expected = static_cast<qsizetype>(layout.fields.size());
    if (fields.size() == expected)
        return QString();
    return QStringLiteral("%1 campi invece di %2").arg(fields.size()).arg(expected);
}

QString CheckField(FieldKind kind, const QString &text)
{
    switch (kind) {
    case FieldKind::Integer:
        return Matches(text, "-?[0-9]+") ? QString() : QStringLiteral("\"%1\" non è un numero intero").arg(text);
    case FieldKind::DecimalOrEmpty:
        if (text.isEmpty())
            return QString();
        [[fallthrough]];
    case FieldKind::Decimal:
        return Matches(text, "-?[0-9]+(,[0-9]+)?(E[-+][0-9]+)?") ? QString()
                                                                 : QStringLiteral("\"%1\" non è un numero").arg(text);
    case FieldKind::Text:
        return QString();
    }
    return QString();
}

QString CheckRecord(const RecordLayout &layout, const QStringList &fields)
{
    if (QString error = CheckFieldCount(layout, fields); !error.isEmpty())
        return error;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (QString error = CheckField(layout.fields[std::size_t(i)], fields[i]); !error.isEmpty())
            return QStringLiteral("campo %1: %2").arg(i + 1).arg(error);
    }
    return QString();
}

} // namespace RecordLayouts

namespace RecordSyntax {

QString Join(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += QLatin1Char('|') + fields[i] + QLatin1Char('|');
    }
    return line;
}

std::optional<QStringList> Split(QStringView line, QString *error)
{
    QStringList fields;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype number = fields.size() + 1;
        if (pos >= line.size() || line[pos] != QLatin1Char('|')) {
            *error = QStringLiteral("campo %1: manca la barra iniziale").arg(number);
            return std::nullopt;
        }
        const qsizetype close = line.indexOf(QLatin1Char('|'), pos + 1);
        if (close < 0) {
            *error = QStringLiteral("campo %1: manca la barra finale").arg(number);
            return std::nullopt;
        }
        fields.append(line.mid(pos + 1, close - pos - 1).toString());
        pos = close + 1;
        if (pos == line.size())
            return fields;
        if (line[pos] != QLatin1Char(',')) {
            *error = QStringLiteral("campo %1: dopo la barra finale manca la virgola").arg(number);
            return std::nullopt;
        }
        ++pos;
    }
}

} // namespace RecordSyntax

} // namespace rq740ol
