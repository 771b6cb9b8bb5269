#pragma once
// Scambo's command line, read from the argument list as the shell split it.
// A switch is an argument "/X", X one of the letters below in either case;
// its value is every argument that follows it up to the next switch, joined
// by one blank and kept as typed, so that paths keep their "/" and their
// letter case. Commands, type codes and yes/no values compare without case.
//
// Every refusal happens here, before anything is opened: an unknown command,
// a switch given twice or without a value, a required switch missing, a date
// that is no date. A switch the command does not take, whatever its letter,
// is left aside (see CommandRegistry).
#include "platform/error.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace ulvo::scambo {

// A command line that cannot run; the message says what is wrong with it.
class BadArguments : public Error
{
public:
    using Error::Error;
};

// What a switch's value is; decides how it is checked and compared.
enum class SwitchKind {
    Text,      // as typed (configuration, command code, store name)
    Path,      // a file, as typed
    YesNo,     // "SI" in any case means yes, any other value no
    Date,      // a date as ReadDate reads it
    TypeCode,  // a configuration type code, compared upper-cased
};

struct SwitchSpec
{
    char letter;  // upper case: 'F' for "/F"
    SwitchKind kind;
    bool required = false;
};

// The letters the commands take, in the order the help lists them.
inline constexpr char kSwitchLetters[] = "AFCTSEPRLVNOZD";

// The switches of one command line, keyed by upper-case letter, without "/A".
class Arguments
{
public:
    bool has(char letter) const { return m_values.contains(letter); }
    // The value as typed; empty when absent.
    QString value(char letter) const { return m_values.value(letter); }
    // A yes/no switch: true only for "SI", whatever its case.
    bool yes(char letter) const;
    // A date switch; none when absent (the parser refused any other date).
    std::optional<QDate> date(char letter) const;
    bool isEmpty() const { return m_values.isEmpty(); }
    QList<char> letters() const { return m_values.keys(); }

    void set(char letter, const QString &value) { m_values.insert(letter, value); }

private:
    QMap<char, QString> m_values;
};

// The command line split into the command and its switches, before the
// command's own checks.
struct ParsedLine
{
    bool hasCommand = false;  // "/A" given
    QString command;          // upper-cased
    Arguments arguments;
};

// The arguments after the program name. A refusal throws BadArguments.
ParsedLine SplitCommandLine(const QStringList &args);

// A date as the command line takes it: day, month and year separated by
// "/", "-" or ".", the year of two digits (00-29 this century, 30-99 the
// last) or four; or "yyyy-mm-dd". None when text is no date.
std::optional<QDate> ReadDate(const QString &text);
// A date as ReadDate reads it and a time of day after it ("17/12/2027
// 10:00:02", "2027-12-17 10:00:02"); none when text is no such moment.
std::optional<QDateTime> ReadDateTime(const QString &text);

} // namespace ulvo::scambo
