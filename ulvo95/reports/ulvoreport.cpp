/*
 * Clears a report control between prints and works out which report file a print uses. ReportPath
 * gets the file name from CurrencyFileName, which decides by two fixed lists of base names
 * compared without regard to letter case. A report needs to be in one of them to get a currency
 * variant.
 */
#include "ulvo95/reports/ulvoreport.h"

#include "ulvo95/reports/reportcontrol.h"

#include <QStringList>

namespace ulvo::reports::UlvoReport {

namespace {

// Reports printed in the reference currency: plain for lire, "Euro" for euro.
const QStringList &currencyVariants()
{
    static const QStringList names = {
        "Reparto", "Plu", "Orario", "Operatore", "Gran", "GruppoMerc", "Macchina", "Hand",
        "SubReparto", "SubPlu", "SubGruppoMerc", "SubOperatore", "SubOrario", "SubMacchina"};
    return names;
}

// Reports that exist only as their euro file.
const QStringList &euroOnly()
{
    static const QStringList names = {"SubCarcassa", "Carcassa", "FornPlu"};
    return names;
}

} // namespace

void ResetReport(ReportControl &control)
{
    for (int i = 0; i < ReportControl::kFormulaCount; ++i)
        control.Formulas(i, QString());
    control.ReportFileName(QString());
    control.DataFiles(0, QString());
    control.SelectionFormula(QString());
}

QString CurrencyFileName(const QString &name, int currency)
{
    const bool slash = name.startsWith(u'\\') || name.startsWith(u'/');
    const QString bare = slash ? name.mid(1) : name;
    const QString ext = QStringLiteral(".rpt");
    if (!bare.endsWith(ext, Qt::CaseInsensitive))
        return name;
    QString base = bare.chopped(ext.size());
    // An "Euro" already there is dropped before the lookup, so "SubPluEuro.rpt" becomes
    // "SubPlu.rpt" for lire and does not end as "SubPluEuroEuro.rpt" for euro.
    if (base.endsWith(QStringLiteral("Euro"), Qt::CaseInsensitive))
        base.chop(4);
    const auto listed = [&](const QStringList &names) { return names.contains(base, Qt::CaseInsensitive); };
    const bool euro = listed(euroOnly()) || (listed(currencyVariants()) && currency == 1);
    if (!listed(euroOnly()) && !listed(currencyVariants()))
        return name;
    // The leading slash is put back as it was given, but the extension comes out as ".rpt" even if
    // it was written ".RPT".
    return name.left(slash ? 1 : 0) + base + (euro ? QStringLiteral("Euro") : QString()) + ext;
}

QString ReportPath(const QString &reportFolder, const QString &name, int currency)
{
    QString file = CurrencyFileName(name, currency);
    // The leading slash goes, as one is added in the join: "C:\Rep\" and "\SubPlu.rpt" for euro
    // give "C:\Rep/SubPluEuro.rpt".
    if (file.startsWith(u'\\') || file.startsWith(u'/'))
        file.remove(0, 1);
    QString folder = reportFolder;
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    return folder + u'/' + file;
}

} // namespace ulvo::reports::UlvoReport
