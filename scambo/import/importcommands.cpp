// The import commands of Scambo: the product import (the command of a line
// without "/A"), the carcass imports and the EAN-128 conversion.
#include "scambo/app/commandregistry.h"
#include "scambo/app/jobcontext.h"
#include "scambo/import/importjobs.h"

namespace ulvo::scambo::import {

namespace {

constexpr int kStrImportPlu = 1622;
constexpr int kStrImportCarcass = 1623;
constexpr int kStrScannerImport = 1624;
constexpr int kStrScannerFile = 1625;

const QString kImportPlu = QStringLiteral("IMPORTA_PLU");

} // namespace

void registerCommands(CommandRegistry &registry)
{
    const SwitchSpec file{'F', SwitchKind::Path, true};
    const SwitchSpec name{'C', SwitchKind::Text, true};
    const SwitchSpec type{'T', SwitchKind::TypeCode, true};
    const SwitchSpec send{'S', SwitchKind::YesNo};
    const SwitchSpec transcode{'R', SwitchKind::YesNo};
    registry.add({kImportPlu, kStrImportPlu, {file, name, type, send, transcode}, &BatchImportPlu, {}});
    registry.setDefault(kImportPlu);
    // "/R" is accepted and changes nothing for carcasses.
    registry.add({QStringLiteral("IMPORTA_CARCASSA"), kStrImportCarcass, {file, name, type, send, transcode},
                  &BatchImportCarcass, {}});
    registry.add({QStringLiteral("SCANNER_IMP_CARCASSA"), kStrScannerImport, {file, name, type, send},
                  &BatchScannerImportCarcass, {}});
    registry.add({QStringLiteral("SCANNER_FILE"), kStrScannerFile, {file, {'O', SwitchKind::Path, true}},
                  &ScannerFile, {}});
}

} // namespace ulvo::scambo::import
