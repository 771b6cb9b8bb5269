/*
 * Cuts one section out of a profile file in two passes. afterHeader() scans the joined text for
 * the header field and returns the raw lines behind it; dataLines() then normalises each line,
 * stops at the section end and drops blanks and comments.
 */
#include "lotrix/profilesection.h"

#include "lotrix/ean128servizio.h"

namespace lotrix::ProfileSection {

namespace {

// The text after the header field, when the header is found: the rest of the
// header's own line after a comma, then the lines that follow.
std::optional<QStringList> afterHeader(const QStringList &lines, const QString &header)
{
    const QString text = lines.join(QLatin1Char('\n'));
    qsizetype pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == QLatin1Char(' '))
            ++pos;
        QString field;
        const bool quoted = pos < text.size() && text[pos] == QLatin1Char('"');
        if (quoted) {
            qsizetype close = text.indexOf(QLatin1Char('"'), pos + 1);
            // An unclosed quote takes the rest of the text as its field; pos then lies past the
            // end and both loops stop.
            if (close < 0)
                close = text.size();
            field = text.mid(pos + 1, close - pos - 1);
            pos = close + 1;
        }
        qsizetype end = pos;
        while (end < text.size() && text[end] != QLatin1Char(',') && text[end] != QLatin1Char('\n'))
            ++end;
        if (!quoted)
            field = text.mid(pos, end - pos);
        // Only the field is put in upper case, so header must arrive in upper case to match.
        if (Ean128Servizio::TrimSpaces(field).toUpper() == header) {
            if (end >= text.size())
                return QStringList();
            // With header HEAD, "HEAD,a" followed by "b" gives "a" and "b"; "HEAD" alone on its
            // line gives just "b".
            return text.mid(end + 1).split(QLatin1Char('\n'));
        }
        pos = end + 1;
    }
    return std::nullopt;
}

} // namespace

bool isSectionEnd(const QString &normalised)
{
    return normalised.startsWith(QLatin1Char('[')) && normalised.endsWith(QLatin1Char(']'));
}

QStringList dataLines(const QString &path, const QString &header)
{
    const std::optional<QStringList> lines = Ean128Servizio::ReadLines(path);
    if (!lines)
        return {};
    const std::optional<QStringList> section = afterHeader(*lines, header);
    if (!section)
        return {};
    QStringList data;
    for (const QString &line : *section) {
        const QString normalised = Ean128Servizio::NormalizeLine(line);
        // Tested after normalising and before the comment filter, so the closing line never
        // becomes data.
        if (isSectionEnd(normalised))
            break;
        if (normalised.isEmpty() || normalised.startsWith(QLatin1Char('\''))
            || normalised.startsWith(QLatin1Char('/')))
            continue;
        data << normalised;
    }
    return data;
}

} // namespace lotrix::ProfileSection
