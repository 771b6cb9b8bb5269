// The product editors of the KL, VELDRA and ZT families in the main window.
#include "resources/strings/stringtable.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/pluform.h"
#include "ulvo95/shell/mdiformmain.h"

namespace ulvo::products {

void registerMainWindow(MDIFormMain &main);

namespace {

constexpr int kStrNoSend = 4740;
constexpr int kStrNoPrint = 4741;

// What the editors call outside this concern: the product sender and the
// product table print. Until they are part of this build, each says so.
PluServices editorServices()
{
    return {
        [](int, int, const QString &) {
            Notifier::current().message(Notifier::Kind::Information, LoadResString(kStrNoSend));
        },
        [](int, int) { Notifier::current().message(Notifier::Kind::Information, LoadResString(kStrNoPrint)); },
    };
}

// Each editor opens on the department chosen last.
QWidget *openEditor(ScaleFamily family)
{
    return new PluForm(family, shared().gCodReparto, editorServices());
}

const MDIFormMain::ChildWindow kWindows[] = {
    {"frmPlu", [](MDIFormMain &) { return openEditor(ScaleFamily::KL); }},
    {"frmPlu_VELDRA", [](MDIFormMain &) { return openEditor(ScaleFamily::VELDRA); }},
    {"frmPlu_ZT", [](MDIFormMain &) { return openEditor(ScaleFamily::ZT); }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::products
