#include "scambo/app/arguments.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"

#include <QRegularExpression>

#include <cstring>


namespace ulvo::scambo {

namespace {

using namespace ulvo::strings::scambo;

// "/x" alone: a switch, known or not. Anything longer is a value.
bool isSwitch(const QString &arg)
{
    return arg.size() == 2 && arg.at(0) == QLatin1Char('/') && arg.at(1).isLetter();
}

// "/Ftot.txt": a switch a command takes with its value glued to it, as the
// earlier release read it. No path is written so (a path goes on with
// another "/"), and taken as a word of another switch's value it would
// name a file never meant: it is refused, saying how to write it.
bool gluedValue(const QString &arg)
{
    return arg.size() > 2 && arg.at(0) == QLatin1Char('/') && arg.at(1).isLetter()
        && std::strchr(kSwitchLetters, arg.at(1).toUpper().toLatin1()) != nullptr && arg.indexOf(QLatin1Char('/'), 1) < 0;
}

} // namespace

bool Arguments::yes(char letter) const
{
    return value(letter).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

std::optional<QDate> Arguments::date(char letter) const
{
    if (!has(letter))
        return std::nullopt;
    return ReadDate(value(letter));
}

std::optional<QDate> ReadDate(const QString &text)
{
    // The same separator twice; the ISO form first, its year leading.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression italian(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    const QString trimmed = text.trimmed();
    QDate d;
    if (const QRegularExpressionMatch m = iso.match(trimmed); m.hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (const QRegularExpressionMatch it = italian.match(trimmed); it.hasMatch()) {
        int year = it.captured(4).toInt();
        if (it.captured(4).size() == 2)
            year += year < 30 ? 2000 : 1900;
        d = QDate(year, it.captured(3).toInt(), it.captured(1).toInt());
    }
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDateTime> ReadDateTime(const QString &text)
{
    const QString trimmed = text.simplified();
    const std::optional<QDate> day = ReadDate(trimmed.section(QLatin1Char(' '), 0, 0));
    const QTime time = QTime::fromString(trimmed.section(QLatin1Char(' '), 1), QStringLiteral("H:mm:ss"));
    if (!day || !time.isValid())
        return std::nullopt;
    return QDateTime(*day, time);
}

ParsedLine SplitCommandLine(const QStringList &args)
{
    ParsedLine line;
    QList<char> seen;
    char current = 0;
    QStringList words;
    const auto finish = [&] {
        if (current == 0)
            return;
        const QString value = words.join(QLatin1Char(' ')).trimmed();
        if (value.isEmpty())
            throw BadArguments(LoadResString(kStrNoValue).arg(QStringLiteral("/%1").arg(QLatin1Char(current))));
        if (current == 'A') {
            line.hasCommand = true;
            line.command = value.toUpper();
        } else {
            line.arguments.set(current, value);
        }
        words.clear();
    };
    for (const QString &arg : args) {
        if (gluedValue(arg))
            throw BadArguments(
                LoadResString(kStrGluedValue).arg(arg, QStringLiteral("/%1").arg(arg.at(1).toUpper()), arg.mid(2)));
        if (!isSwitch(arg)) {
            if (current == 0)
                throw BadArguments(LoadResString(kStrStrayArgument).arg(arg));
            words.append(arg);
            continue;
        }
        finish();
        const char letter = arg.at(1).toUpper().toLatin1();
        if (letter < 'A' || letter > 'Z')
            throw BadArguments(LoadResString(kStrUnknownSwitch).arg(arg));
        if (seen.contains(letter))
            throw BadArguments(LoadResString(kStrRepeatedSwitch).arg(arg.toUpper()));
        seen.append(letter);
        current = letter;
    }
    finish();
    return line;
}

} // namespace ulvo::scambo
