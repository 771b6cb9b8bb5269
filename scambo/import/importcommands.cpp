// The import commands of Scambo: the product import (the command of a line
// without "/A"), the carcass imports, the read-back of a scale's products,
// the EAN-128 conversion and the test window.
#include "resources/strings/ids/import.h"
#include "resources/strings/ids/scambo.h"
#include "scambo/app/commandregistry.h"
#include "scambo/app/jobcontext.h"
#include "scambo/import/frmimport.h"
#include "scambo/import/frmtestform.h"
#include "scambo/import/importjobs.h"
#include "scambo/import/transcodingqueries.h"
#include "dbaccess/namedqueries.h"

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::import;
using namespace ulvo::strings::scambo;

const QString kImportPlu = QStringLiteral("IMPORTA_PLU");

// The import window in its mode, alone on the screen.
void showImport(int mode)
{
    auto *window = new frmImport(mode);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace

void registerCommands(CommandRegistry &registry)
{
    // Before the database opens, like the other concerns.
    registerImportQueries(NamedQueries::global());
    const SwitchSpec file{'F', SwitchKind::Path, true};
    const SwitchSpec name{'C', SwitchKind::Text, true};
    const SwitchSpec type{'T', SwitchKind::TypeCode, true};
    const SwitchSpec send{'S', SwitchKind::YesNo};
    const SwitchSpec transcode{'R', SwitchKind::YesNo};
    registry.add({kImportPlu, kStrImportPlu, {file, name, type, send, transcode}, &BatchImportPlu,
                  [](JobContext &) { showImport(0); }});
    registry.setDefault(kImportPlu);
    // "/R" is accepted and changes nothing for carcasses.
    registry.add({QStringLiteral("IMPORTA_CARCASSA"), kStrImportCarcass, {file, name, type, send, transcode},
                  &BatchImportCarcass, [](JobContext &) { showImport(1); }});
    registry.add({QStringLiteral("SCANNER_IMP_CARCASSA"), kStrScannerImport, {file, name, type, send},
                  &BatchScannerImportCarcass, [](JobContext &) { showImport(1); }});
    registry.add({QStringLiteral("SCANNER_FILE"), kStrScannerFile, {file, {'O', SwitchKind::Path, true}},
                  &ScannerFile, {}});
    registry.add({QStringLiteral("IMPORT_SCALE"), kStrImportScale, {}, {}, [](JobContext &) { showImport(2); }});
    // The test window runs command lines through the registry of the
    // program, which lives as long as the program.
    registry.add({QStringLiteral("TEST_FORM"), kStrTestForm, {}, {}, [&registry](JobContext &context) {
                      auto *window = new frmTestForm([&registry, &context = context.state,
                                                      &notifier = context.notifier](const QString &line) {
                          Invocation invocation = registry.resolve(line.split(QLatin1Char(' ')));
                          if (invocation.command->window) {
                              JobContext run{context, notifier, invocation.arguments};
                              invocation.command->window(run);
                          }
                      });
                      window->setAttribute(Qt::WA_DeleteOnClose);
                      window->show();
                  }});
}

} // namespace ulvo::scambo::import
