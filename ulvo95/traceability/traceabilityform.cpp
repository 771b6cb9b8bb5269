/*
 * Gives the editors three independent helpers: finding the row behind a tree node, naming the
 * first fault of a numbered text, and printing a report under a dated title. They keep no state
 * between calls and do not call one another.
 */
#include "ulvo95/traceability/traceabilityform.h"

#include "platform/locale.h"
#include "resources/strings/ids/traceability.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/widgets/scaletextrule.h"

#include <QDate>
#include <QTreeWidgetItem>

namespace ulvo::traceability {

// A key such as "/3" names row 3; a key without the slash reads as row 0. The count is tested
// first, so 0 is given only when there is a first row.
std::optional<int> rowOfTreeNode(const QTreeWidgetItem *node, int count)
{
    if (!node || count == 0)
        return std::nullopt;
    const QString key = node->data(0, Qt::UserRole).toString();
    if (!key.startsWith(QLatin1Char('/')))
        return 0;
    bool ok = false;
    const int row = key.mid(1).toInt(&ok);
    // With five rows "/4" is the last one accepted; "/5", "/" and "/x" give nothing.
    if (!ok || row < 0 || row >= count)
        return std::nullopt;
    return row;
}

namespace {

using namespace ulvo::strings::traceability;

} // namespace

std::optional<QString> checkNumberedText(const QString &code, qint64 max, const QString &text, const QString &field,
                                         int rangeMessage)
{
    // Whole numbers only: "2,5" would be stored as another code.
    if (!platform::AppLocale::toLongLong(code) || !UlvoConstant::IsInRange(code, 1, double(max)))
        return LoadResString(rangeMessage);
    if (QString refused = ScaleTextRule::refusalText(text, field); !refused.isEmpty())
        return refused;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return LoadResString(kStrLineBreak);
    return std::nullopt;
}

bool PrintTitled(reports::ReportControl &control, const char *reportFile, const QString &title,
                 const QString &selection, int destination)
{
    const reports::ReportContext &context = control.context();
    // Comes before the settings because the selection below is skipped when empty and so would not
    // overwrite one left by an earlier print.
    reports::UlvoReport::ResetReport(control);
    control.ReportFileName(
        reports::UlvoReport::ReportPath(context.reportFolder, QString::fromLatin1(reportFile), context.currency));
    control.DataFiles(0, context.dataFile);
    // Both values go into one arg call, so a "%2" inside the title is not taken for the date's
    // place. Nothing is put between them: a title must bring its own blank.
    control.Formulas(0, QStringLiteral("00_Titolo='%1%2'")
                            .arg(title, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    if (!selection.isEmpty())
        control.SelectionFormula(selection);
    control.Destination(destination);
    return control.Action(1);
}

} // namespace ulvo::traceability
