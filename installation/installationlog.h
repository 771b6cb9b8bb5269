#pragma once
// "Scambo.log" in the installation folder: the installation's one log, to
// which Scambo's runs and ulvo95's start (the databases carried forward)
// append what they did, a line each.
#include <QString>

namespace ulvo::installation {

inline constexpr char kLogFile[] = "Scambo.log";

// Appends one line to "Scambo.log" in folder: the time, the user, the
// command (or the program), the kind ("info", "avviso", "errore") and the
// text on one line. False when the log cannot be written: why, when given,
// receives the reason, which the caller says in its own words; else
// standard error says it.
bool AppendToLog(const QString &folder, const QString &command, const QString &kind, const QString &text,
                 QString *why = nullptr);

// A message as the log writes it: its lines joined on one line by " / ",
// its paragraphs too (a blank line is no line of its own).
QString OneLine(QString text);

} // namespace ulvo::installation
