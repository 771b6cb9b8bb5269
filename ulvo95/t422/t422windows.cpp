// The T422 product editor in the main window: the department chooser and
// the Archivio menu open it for a department of scale family 1.
#include "ulvo95/core/enums.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/productswindows.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/t422/t422form.h"
#include "ulvo95/transmission/familysend.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ulvo::t422 {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

T422Services editorServices(MDIFormMain &main)
{
    return {
        [](int department, const QString &code) {
            transmission::SendPluByGroup(shared().gDatabase, department, ScaleFamily::T422, code);
        },
        products::productTablePrint(main),
        // The customer and weight-range windows open beside the editor.
        [&main](QWidget *window) {
            window->setAttribute(Qt::WA_DeleteOnClose);
            QMdiSubWindow *sub = main.mdiArea()->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            main.mdiArea()->setActiveSubWindow(sub);
        },
    };
}

const MDIFormMain::ChildWindow kWindows[] = {
    // The department chosen last.
    {T422Form::kWindowName,
     [](MDIFormMain &main) -> QWidget * { return new T422Form(shared().gCodReparto, editorServices(main)); }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::t422
