#pragma once
// The application is Italian whatever the machine's locale: decimal comma,
// dd/mm/yyyy. Every parse of typed numbers and dates goes through here.
#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

namespace AppLocale {
QLocale locale();                 // Italian, Italy
void install();                   // makes it the default QLocale of the process
// Loads Qt's own Italian texts (standard dialogs, "Sì"/"No" buttons) into the
// running application; false when the translation file is not installed.
bool installTranslations();
std::optional<double> toDouble(const QString &text);    // "1.234,5" and "1234,5"; blanks trimmed
std::optional<long long> toLongLong(const QString &text);
QString toString(double value, int decimals);
std::optional<QDate> toDate(const QString &text);       // "dd/mm/yyyy" or "dd/mm/yy"
}

} // namespace platform
