// The export commands of Scambo: the product and carcass totals and the
// live subtotals of either.
#include "scambo/app/commandregistry.h"
#include "scambo/app/jobcontext.h"
#include "scambo/export/exportengine.h"
#include "scambo/export/exportjobs.h"
#include "ulvo95/core/namedqueries.h"

namespace ulvo::scambo::exporting {

void registerCommands(CommandRegistry &registry)
{
    registerExportQueries(NamedQueries::global());
    const SwitchSpec file{'F', SwitchKind::Path, true};
    const SwitchSpec name{'C', SwitchKind::Text, true};
    const SwitchSpec type{'T', SwitchKind::TypeCode, true};
    const SwitchSpec append{'P', SwitchKind::YesNo};
    registry.add({QStringLiteral("ESPORTA_TOTALI"), 6170,
                  {file, name, type, append, {'S', SwitchKind::Date}, {'E', SwitchKind::Date}}, &BatchExportTotals, {}});
    registry.add({QStringLiteral("ESPORTA_CARCASSA"), 6171, {file, name, type, append}, &BatchExportCarcass, {}});
    registry.add({QStringLiteral("SUBTOTALI_PLU"), 6172, {file, name, type, append}, &BatchExportSubtotals, {}});
    registry.add({QStringLiteral("SUBTOTALI_CARCASSA"), 6173, {file, name, type, append}, &BatchExportCarcassSubtotals,
                  {}});
}

} // namespace ulvo::scambo::exporting
