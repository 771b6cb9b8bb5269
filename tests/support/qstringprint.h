#pragma once
// Texts in failure messages as text, the escape character shown as "␛".
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    QString shown = text;
    shown.replace(QChar(0x1B), QChar(0x241B));
    *os << '"' << shown.toStdString() << '"';
}
