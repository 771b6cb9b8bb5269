#include "platform/locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <cmath>

namespace platform::AppLocale {

namespace {

// Two-digit years up to this value are read in the 2000s, the rest in the 1900s.
constexpr int kTwoDigitYearPivot = 49;

} // namespace

QLocale locale()
{
    return QLocale(QLocale::Italian, QLocale::Italy);
}

void install()
{
    QLocale::setDefault(locale());
}

bool installTranslations()
{
    // One translator for the life of the process; loading twice is harmless.
    static QTranslator translator;
    if (translator.isEmpty()
        && !translator.load(locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

std::optional<double> toDouble(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = locale().toDouble(t, &ok);
    // "inf" and "nan" parse, but no typed quantity may be one.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> toLongLong(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const long long value = locale().toLongLong(t, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString toString(double value, int decimals)
{
    // No thousands dots: the text is what a user would type back.
    QLocale l = locale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'f', decimals);
}

std::optional<QDate> toDate(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString yearText = m.captured(3);
    int year = yearText.toInt();
    if (yearText.size() == 2)
        year += year <= kTwoDigitYearPivot ? 2000 : 1900;
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace platform::AppLocale
