// The windows of the store tables in the main window (Archivio and its
// Tabelle).
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/tables/tableeditors.h"

namespace ulvo::tables {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

// Builds an editor on the shared database with no parent, so whoever calls it has to take the
// widget over. The main window is accepted only to fit the function type of the table below.
template <class Editor>
QWidget *open(MDIFormMain &)
{
    return new Editor(shared().gDatabase, reports::programContext());
}

// Pairs a window name with the opener for its editor; no editor is built until that function is
// called.
const MDIFormMain::ChildWindow kWindows[] = {
    {"frmIva", &open<frmIva>},
    {"frmSconto", &open<frmSconto>},
    {"frmTara", &open<frmTara>},
    {"frmPesoFisso", &open<frmPesoFisso>},
    {"frmCliente", &open<frmCliente>},
    {"frmGruppoMerc", &open<frmGruppoMerc>},
    {"frmMesPubblicita", &open<frmMesPubblicita>},
    {"frmOperatore", &open<frmOperatore>},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addWindows(kWindows);
}

} // namespace ulvo::tables
