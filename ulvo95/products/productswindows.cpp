// The product editors of the KL, VELDRA and ZT families in the main window.
#include "ulvo95/core/enums.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/frmsceltareparto.h"
#include "ulvo95/products/pluform.h"
#include "ulvo95/products/printtabplu.h"
#include "ulvo95/products/productswindows.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/transmission/familysend.h"

#include <memory>

namespace ulvo::products {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

std::function<void(int department, int destination)> productTablePrint(MDIFormMain &main)
{
    auto control = std::make_shared<reports::ReportControl>();
    control->setContext(reports::programContext());
    control->setPreviewParent(&main);
    control->setErrorHandler(reports::showReportError);
    return [control, &main](int department, int destination) {
        reports::UlvoReport::ResetReport(*control);
        products::PrintTabPlu(*control, destination, QString::number(department), &main);
    };
}

namespace {

// What the editors call outside this concern: the product sender, and the
// product table print.
PluServices editorServices(MDIFormMain &main)
{
    return {
        [](int department, ScaleFamily family, const QString &code) {
            transmission::SendPluByGroup(shared().gDatabase, department, family, code);
        },
        productTablePrint(main),
    };
}

// Each editor opens on the department chosen last.
QWidget *openEditor(MDIFormMain &main, ScaleFamily family)
{
    return new PluForm(family, shared().gCodReparto, editorServices(main));
}

// Rapporti ▸ the product table, on the main window's own report control.
reports::ReportControl &mainReport(MDIFormMain &main)
{
    static reports::ReportControl control;
    control.setContext(reports::programContext());
    control.setErrorHandler(reports::showReportError);
    control.setPreviewParent(&main);
    return control;
}

const MDIFormMain::ChildWindow kWindows[] = {
    {"frmPlu", [](MDIFormMain &main) { return openEditor(main, ScaleFamily::KL); }},
    {"frmPlu_VELDRA", [](MDIFormMain &main) { return openEditor(main, ScaleFamily::VELDRA); }},
    {"frmPlu_ZT", [](MDIFormMain &main) { return openEditor(main, ScaleFamily::ZT); }},
    {"frmSceltaReparto", [](MDIFormMain &main) { return new frmSceltaReparto(&main); }},
};

// The Archivio product items (the common products, or a department's) and
// the product table of Rapporti.
const MDIFormMain::MenuAction kActions[] = {
    {"mnuArchivio(0)", nullptr, [](MDIFormMain &main) { OpenPluForm(main, 0); }},
    {"mnuArchivio(1)", nullptr, [](MDIFormMain &main) { OpenPluForm(main, 1); }},
    {"mnuReport(12)", nullptr,
     [](MDIFormMain &main) {
         guarded([&main] { products::PrintTabPlu(mainReport(main), reports::ReportControl::Preview, QString(), &main); });
     }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
    main.addMenuActions(kActions);
}

} // namespace ulvo::products
