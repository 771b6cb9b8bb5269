// The maintenance commands of Scambo: the day closing, the compaction and
// repair of the databases, the marker reset, the currency and store
// switches and the user commands.
#include "platform/locale.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/commandregistry.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/jobcontext.h"
#include "scambo/maintenance/clearchangequeries.h"
#include "scambo/maintenance/compaction.h"
#include "scambo/maintenance/currencyswitch.h"
#include "scambo/maintenance/frmcleartabelle.h"
#include "scambo/maintenance/frmmodificaplu.h"
#include "scambo/maintenance/frmtrasfdati.h"
#include "scambo/maintenance/maintenancejobs.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/usercommands/frmcommand.h"

#include <QFileInfo>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::scambo;

// A file's size in KiB, as the account of a compaction gives it.
QString kib(const QString &path)
{
    return platform::AppLocale::locale().toString((QFileInfo(path).size() + 1023) / 1024);
}

int compact(JobContext &context)
{
    const QStringList files{context.state.gDBApp, context.state.gDBDati};
    QStringList before;
    for (const QString &path : files)
        before << kib(path);
    CloseAndCompact(context);
    QStringList each;
    for (qsizetype i = 0; i < files.size(); ++i)
        each << LoadResString(kStrCompactedFile).arg(files[i], before[i], kib(files[i]));
    context.lastLine = LoadResString(kStrCompactedBoth).arg(each.join(QStringLiteral(", ")));
    return ExitCode::Success;
}

int repair(JobContext &context)
{
    CloseAndRepair(context);
    return ExitCode::Success;
}

// The user-command window of the main program, alone on the screen.
void openCommandWindow(JobContext &)
{
    auto *window = new usercommands::frmCommand();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// The data migration window in its mode, alone on the screen.
void showMigration(int mode)
{
    auto *window = new frmTrasfDati(mode);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace

void registerCommands(CommandRegistry &registry)
{
    // A full disk before the day closing starts closes no family.
    registry.add({QStringLiteral("CHIUSURA_GIORNATA"), 1590, {{'Z', SwitchKind::YesNo}, {'D', SwitchKind::Text}},
                  &BatchDayClose, {}, {},
                  ExitCode::DayCloseKl + ExitCode::DayCloseT422 + ExitCode::DayCloseVeldra});
    registry.add({QStringLiteral("COMPATTA_DB"), 1591, {}, &compact, {}});
    registry.add({QStringLiteral("RIPARA_DB"), 1592, {}, &repair, {}, {}, 0, true});
    registry.add({QStringLiteral("NUOVA_VER_RQ740"), 1593, {}, &ResetInstallMarker, {}});
    registry.add({QStringLiteral("CAMBIO_VALUTA_DA_LIRE_A_EURO"), 1594, {},
                  [](JobContext &c) { return SwitchCurrency(c, CurrencyCode::Euro); }, {}});
    registry.add({QStringLiteral("CAMBIO_VALUTA_DA_EURO_A_LIRE"), 1595, {},
                  [](JobContext &c) { return SwitchCurrency(c, CurrencyCode::Lire); }, {}});
    registry.add({QStringLiteral("IMPOSTA_ESERCENTE"), 1596, {{'N', SwitchKind::Text, true}}, &SetStore, {}});
    registry.add({QStringLiteral("RUN_CMD"), 1597, {{'C', SwitchKind::Text, true}, {'E', SwitchKind::YesNo}},
                  &BatchRunCommand, &openCommandWindow});
    // The clearing and the bulk change read their lists through saved
    // queries, registered before the database opens.
    registerClearChangeQueries(NamedQueries::global());
    registry.add({QStringLiteral("CANCELLA_TAB"), 1599, {}, {},
                  [](JobContext &) { ShowClearTables(); }});
    registry.add({QStringLiteral("MODIFICA_PLU"), 1589, {}, {},
                  [](JobContext &) { ShowBulkChange(); }});
    registry.add({QStringLiteral("MIGRAZIONE_DATI"), 1587, {}, {},
                  [](JobContext &) { showMigration(0); }});
    registry.add({QStringLiteral("MIGRAZIONE_ESERCENTI"), 1588, {}, {},
                  [](JobContext &) { showMigration(1); }});
}

} // namespace ulvo::scambo::maintenance
