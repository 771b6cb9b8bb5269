#include "ulvo95/options/storeactions.h"

#include "lotrix/multistore.h"
#include "platform/filenames.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"
#include "dbaccess/passwordhash.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/options/storeswitch.h"
#include "ulvo95/shell/frmlogin.h"
#include "ulvo95/shell/loginstore.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/shell/menurights.h"
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/pointershape.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include <exception>
#include <optional>

namespace ulvo::options::StoreActions {

using shell::frmLogin;
using shell::MDIFormMain;

namespace {

using namespace ulvo::strings::mainwindow;
using namespace ulvo::strings::shell;
using ulvo::strings::options::kStrClosingToSettle;

const QString kDatabaseFile = QStringLiteral("Scale.mdb");

lotrix::MultiStore installationStores()
{
    lotrix::MultiStore store;
    store.setUlvoDir(shared().gUlvo95D);
    return store;
}

// The login to the store about to be opened; nothing when it was cancelled.
std::optional<QString> askLogin(MDIFormMain &main, const QString &storeName, frmLogin::Check check)
{
    frmLogin window(&main, std::move(check));
    window.forStore(storeName);
    AskUser(window);
    if (!window.OK)
        return std::nullopt;
    return window.login;
}

// Every window of the store in use closes before its files go: edits not
// applied are saved or dropped as the user says. False when the user keeps
// the store (Annulla, a save that failed, a window that stays open).
bool closeStoreWindows(MDIFormMain &main)
{
    QMdiArea *area = main.mdiArea();
    for (QMdiSubWindow *sub : area->subWindowList()) {
        auto *editing = dynamic_cast<EditingChild *>(sub->widget());
        if (editing && editing->hasUnsavedEdits()) {
            area->setActiveSubWindow(sub);
            const PointerShape asking(Qt::ArrowCursor);
            const auto answer = QMessageBox::question(
                &main, LoadResString(kStrAttention), LoadResString(kStrSaveBeforeSwitch).arg(sub->windowTitle()),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
            if (answer == QMessageBox::Cancel)
                return false;
            if (answer == QMessageBox::Yes && !editing->saveEdits())
                return false;
        }
        if (!sub->close())
            return false;
    }
    // The closed windows go now, before the database they read is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// A change left pending that could not be settled: no more work is done on
// the files it names. The program says so and closes; its next start
// settles the change. False for any other outcome.
bool closedToSettle(MDIFormMain &main, const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const StoreSwitch::ChangePending &e) {
        Notifier::current().message(Notifier::Kind::Critical,
                                    e.message() + QLatin1Char('\n') + LoadResString(kStrClosingToSettle),
                                    LoadResString(kStrAttention));
        main.close();
        return true;
    } catch (...) {
        return false;
    }
}

// After a switch, finished or failed: the user of the store now in use, its
// menus, the caption, the message; a failure is rethrown last.
void finish(MDIFormMain &main, const lotrix::MultiStore &store, int wanted, const QString &login,
            std::exception_ptr failure, int doneText)
{
    // A change left pending was settled before this one: said first.
    if (!store.Settled().isEmpty())
        Notifier::current().message(Notifier::Kind::Warning, store.Settled(), LoadResString(kStrAttention));
    if (closedToSettle(main, failure))
        return;
    const bool switched = store.Current() == wanted;
    // The rights in force are always those of a user who logged in to the store in use.
    if (switched && login != shared().gUserLogin)
        frmLogin::LogIn(login);
    // How another store's day closing ended says nothing of this one's.
    if (switched)
        main.setStatusNote(QString());
    main.InitMenu();
    main.SetUserRights();
    if (!failure && store.StoreError() == 0)
        Notifier::current().message(Notifier::Kind::Information, LoadResString(doneText),
                                    LoadResString(kStrCompleted));
    SetMainCaption(&main);
    if (failure)
        std::rethrow_exception(failure);
}

// Runs the change of the store files with the database closed, its steps
// on the wait window, keeping its error for later.
std::exception_ptr switchFiles(lotrix::MultiStore &store, const std::function<void()> &change)
{
    FormWait wait;
    wait.StartForm();
    wait.Title(LoadResString(kStrSwitchingStore));
    store.setProgress([&wait](int done, int total) {
        wait.Progress(done, total);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    std::exception_ptr failure;
    try {
        options::StoreSwitch::WithDatabaseClosed(change);
    } catch (...) {
        failure = std::current_exception();
    }
    store.setProgress({});
    return failure;
}

} // namespace

void NuovoEsercente(MDIFormMain &main)
{
    lotrix::MultiStore store = installationStores();
    const auto &ask = lotrix::MultiStore::input().newStoreName;
    const QString name = ask ? ask(&main) : QString();
    if (name.isEmpty() || store.Count() <= 0) {
        SetMainCaption(&main);
        return;
    }
    store.CheckNewName(name);
    // The new store's administrator is the one of the store in use, password
    // included: the new store opens to no one else.
    const QString hash = shell::LoginStore::administratorHash(shared().gDatabase);
    if (hash.isEmpty())
        throw Error(LoadResString(kStrNoAdministrator));
    const std::optional<QString> login = askLogin(main, name, [hash](const QString &user, const QString &password) {
        return user.compare(QLatin1String(shell::kAdministrator), Qt::CaseInsensitive) == 0
            && VerifyPassword(hash, password);
    });
    if (!login || !closeStoreWindows(main)) {
        SetMainCaption(&main);
        return;
    }
    const std::exception_ptr failure = switchFiles(store, [&] {
        store.Add(name, [&hash](const QString &database) { shell::LoginStore::setAdministratorHash(database, hash); });
    });
    finish(main, store, store.FindStore(name), *login, failure, kStrCreated);
}

void ApriEsercente(MDIFormMain &main)
{
    lotrix::MultiStore store = installationStores();
    const auto &choose = lotrix::MultiStore::input().chooseStore;
    const QString name = choose ? choose(store, &main) : QString();
    const int wanted = name.isEmpty() ? 0 : store.FindStore(name);
    if (wanted == 0) {
        SetMainCaption(&main);
        return;
    }
    // The store in use is open already, under the user who logged in: there
    // is nothing to switch, and no window is closed for it.
    if (wanted == store.Current()) {
        Notifier::current().message(Notifier::Kind::Information,
                                    LoadResString(kStrStoreInUse).arg(store.NameStore(wanted)),
                                    LoadResString(kStrAttention));
        SetMainCaption(&main);
        return;
    }
    // Another store's users decide who works there: its own saved database
    // is asked before anything changes.
    const QString dataFile = platform::FileNames::resolve(store.DirStore(wanted), kDatabaseFile);
    const std::optional<QString> login
        = askLogin(main, store.NameStore(wanted), [dataFile](const QString &user, const QString &password) {
              return shell::LoginStore::checkPasswordIn(dataFile, user, password);
          });
    if (!login || !closeStoreWindows(main)) {
        SetMainCaption(&main);
        return;
    }
    const std::exception_ptr failure = switchFiles(store, [&] { store.Load(name); });
    finish(main, store, wanted, *login, failure, kStrActivated);
}

} // namespace ulvo::options::StoreActions
