#include "scambo/app/arguments.h"

#include "resources/strings/stringtable.h"

#include <QRegularExpression>

#include <cstring>

namespace ulvo::scambo {

namespace {

constexpr int kStrUnknownSwitch = 1500;
constexpr int kStrRepeatedSwitch = 1501;
constexpr int kStrNoValue = 1502;
constexpr int kStrStrayArgument = 1503;

// "/x" alone: a switch, known or not. Anything longer is a value.
bool isSwitch(const QString &arg)
{
    return arg.size() == 2 && arg.at(0) == QLatin1Char('/') && arg.at(1).isLetter();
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
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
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
        if (!isSwitch(arg)) {
            if (current == 0)
                throw BadArguments(LoadResString(kStrStrayArgument).arg(arg));
            words.append(arg);
            continue;
        }
        finish();
        const char letter = arg.at(1).toUpper().toLatin1();
        if (letter == 0 || std::strchr(kSwitchLetters, letter) == nullptr)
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
