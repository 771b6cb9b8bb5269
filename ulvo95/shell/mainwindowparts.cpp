#include "ulvo95/shell/mainwindowparts.h"

#include "ulvo95/shell/frmabout.h"
#include "ulvo95/shell/frmcommand.h"
#include "ulvo95/shell/frmopzioni.h"
#include "ulvo95/shell/frmtrova.h"
#include "ulvo95/shell/frmusers.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ulvo {

// Each part registers here, when it is built, its child windows by name
// (main.setWindowFactory("frmReparto", ...)) and the actions of its menu
// items (main.setCommand("mnuComunicazione(0)", ...)).
void RegisterMainWindowParts(MDIFormMain &main)
{
    // The shell's tools: options, users, user commands, find and about.
    main.setWindowFactory(QStringLiteral("frmOpzioni"), [] { return new frmOpzioni; });
    main.setWindowFactory(QStringLiteral("frmUsers"), [] { return new frmUsers; });
    main.setWindowFactory(QStringLiteral("frmCommand"), [&main] { return new frmCommand(main.mdiArea()); });
    main.setCommandRunner([&main](const QString &description) {
        frmCommand::RunMenuCommand(main.mdiArea(), description);
    });
    main.setCommand(QStringLiteral("mnuModifica(0)"), [&main] {
        const QMdiSubWindow *active = main.mdiArea()->activeSubWindow();
        frmTrova::Open(&main, active ? active->widget() : nullptr);
    });
    main.setCommand(QStringLiteral("mnuHelp(2)"), [&main] {
        frmAbout about(&main);
        about.exec();
    });
}

} // namespace ulvo
