// The export commands of Scambo: the product and carcass totals and the
// live subtotals of either. With switches they run in batch; without, they
// open the export window, the subtotal ones after reading the subtotals (or,
// with "/V SI" alone, after asking whether to read and print them).
#include "platform/error.h"
#include "resources/strings/ids/exporting.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/commandregistry.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/jobcontext.h"
#include "scambo/export/exportengine.h"
#include "scambo/export/exportjobs.h"
#include "scambo/export/frmexport.h"
#include "scambo/export/frmsubreportbatch.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/totals/subtotalreports.h"

#include <QApplication>

namespace ulvo::scambo::exporting {

namespace {

using namespace ulvo::strings::exporting;
using namespace ulvo::strings::shell;

void showExport(int kind, bool subtotals)
{
    auto *window = new frmExport(kind, subtotals);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// What the subtotal commands do before their window: ask first, or read the
// subtotals without printing.
void beforeSubtotals(const JobContext &context, int kind)
{
    if (context.arguments.yes('V')) {
        frmSubReportBatch question(kind == kCarcasses ? totals::SubCarcassa : totals::SubPlu);
        question.ShowModal();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ReadSubtotals(context.database(), kind);
    } catch (const Error &e) {
        context.notifier.message(Notifier::Kind::Warning, LoadResString(kStrNotRead).arg(e.message()),
                                 LoadResString(kStrAttention));
    }
    QApplication::restoreOverrideCursor();
}

} // namespace

void registerCommands(CommandRegistry &registry)
{
    registerExportQueries(NamedQueries::global());
    const SwitchSpec file{'F', SwitchKind::Path, true};
    const SwitchSpec name{'C', SwitchKind::Text, true};
    const SwitchSpec type{'T', SwitchKind::TypeCode, true};
    const SwitchSpec append{'P', SwitchKind::YesNo};
    // A full disk leaves the export's file unwritten: its code says so.
    const int diskFull = ExitCode::ExportBadFile;
    registry.add({QStringLiteral("ESPORTA_TOTALI"), 6170,
                  {file, name, type, append, {'S', SwitchKind::Date}, {'E', SwitchKind::Date}}, &BatchExportTotals,
                  [](JobContext &) { showExport(kProducts, false); }, {}, diskFull});
    registry.add({QStringLiteral("ESPORTA_CARCASSA"), 6171, {file, name, type, append}, &BatchExportCarcass,
                  [](JobContext &) { showExport(kCarcasses, false); }, {}, diskFull});
    registry.add({QStringLiteral("SUBTOTALI_PLU"), 6172, {file, name, type, append}, &BatchExportSubtotals,
                  [](JobContext &c) {
                      beforeSubtotals(c, kProducts);
                      showExport(kProducts, true);
                  },
                  {'V'}, diskFull});
    registry.add({QStringLiteral("SUBTOTALI_CARCASSA"), 6173, {file, name, type, append}, &BatchExportCarcassSubtotals,
                  [](JobContext &c) {
                      beforeSubtotals(c, kCarcasses);
                      showExport(kCarcasses, true);
                  },
                  {'V'}, diskFull});
}

} // namespace ulvo::scambo::exporting
