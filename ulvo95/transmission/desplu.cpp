#include "ulvo95/transmission/desplu.h"

#include "ulvo95/scaletext/scaletext.h"

#include <QTextDocument>

namespace ulvo::transmission {

namespace {

// The wrap width of a ZT product line.
constexpr int kZtWidth = 200;
// The wrap width of a T422 text box.
constexpr int kT422Width = 100;

// Each text wrapped to width, each group followed by the row separator.
QString wrapped(const QStringList &texts, int width)
{
    QString text;
    for (const QString &t : texts) {
        text += scaletext::WrapLines(t, width);
        text += scaletext::ScaleCode::rowSeparator();
    }
    return text;
}

} // namespace

QString BuildDesPlu(const QTextDocument &line1, const QTextDocument &line2, const QTextDocument &line3)
{
    QString text = scaletext::RichTextToScale(line1, true);
    for (const QTextDocument *line : {&line2, &line3}) {
        if (line->isEmpty())
            continue;
        text += scaletext::ScaleCode::rowSeparator();
        text += scaletext::RichTextToScale(*line, false);
    }
    return CutScaleText(text, kMaxLength);
}

QString BuildDesPluZt(const QString &line1, const QString &line2)
{
    return wrapped({line1, line2}, kZtWidth);
}

QString BuildDesPluT422(const QStringList &texts)
{
    return wrapped(texts, kT422Width);
}

QString CutScaleText(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype cut = length;
    const qsizetype escape = cut > 0 ? text.lastIndexOf(scaletext::ScaleCode::kEscape, cut - 1) : -1;
    if (escape >= 0) {
        const qsizetype close = text.indexOf(u'>', escape);
        if (close < 0 || close >= cut)
            cut = escape;
    }
    return text.left(cut);
}

} // namespace ulvo::transmission
