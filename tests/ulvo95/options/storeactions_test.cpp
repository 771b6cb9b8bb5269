// The File menu's store actions of multi-store mode: who works in the store
// that is opened, what a new store is made of, and what becomes of the
// windows of the store that is left.
#include "tests/ulvo95/shell/messagescript.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "lotrix/multistore.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "tests/support/recordingnotifier.h"
#include "dbaccess/passwordhash.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/options/storeactions.h"
#include "ulvo95/options/storemanagement.h"
#include "ulvo95/shell/frmlogin.h"
#include "ulvo95/shell/loginstore.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/shell/menurights.h"
#include "ulvo95/users/frmusers.h"
#include "ulvo95/widgets/formwait.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <set>

using namespace ulvo;
using namespace ulvo::options;
using namespace ulvo::users;
using namespace ulvo::shell;

namespace {

const QString kMultiStore = QStringLiteral("MultiStore");

struct Credentials
{
    QString login;
    QString password;
};

// Answers each login window of a store action with the next credentials
// (none left: Annulla) and records its caption. Message boxes are
// MessageScript's.
class LoginScript
{
public:
    explicit LoginScript(std::deque<Credentials> logins)
        : m_logins(std::move(logins))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { act(); });
        m_timer.start();
    }

    QStringList titles;
    // The pointer shown over each login window (the arrow when none is set).
    std::vector<Qt::CursorShape> pointers;

private:
    void act()
    {
        auto *login = qobject_cast<frmLogin *>(QApplication::activeModalWidget());
        if (!login || login == m_last)
            return;
        m_last = login;
        titles.append(login->windowTitle() + QStringLiteral(" - ") + login->lblStore->text());
        const QCursor *pointer = QGuiApplication::overrideCursor();
        pointers.push_back(pointer ? pointer->shape() : Qt::ArrowCursor);
        if (m_logins.empty()) {
            login->cmdCancel->click();
            return;
        }
        login->txtUserName->setText(m_logins.front().login);
        login->txtPassword->setText(m_logins.front().password);
        m_logins.pop_front();
        // A refused login shows a message over the window, then the window
        // again. The press comes after this slot: a message opened inside
        // it would wait for this very timer.
        QTimer::singleShot(0, login, [this, login] {
            m_last = nullptr;
            login->cmdOK->click();
        });
    }

    std::deque<Credentials> m_logins;
    QPointer<frmLogin> m_last;
    QTimer m_timer;
};

class StoreActionsTest : public ::testing::Test
{
protected:
    StoreActionsTest()
    {
        inst.openShared();
        SharedState &s = shared();
        s.gUlvo95D = inst.installDir();
        s.gDBApp = QDir(inst.installDir()).filePath(QStringLiteral("Database/ScaleApp.mdb"));
        s.gDBDati = QDir(inst.installDir()).filePath(QStringLiteral("Database/Scale.mdb"));
        s.gRq740DriverD = inst.driverDir();
        platform::SettingsStore().removeSection(kMultiStore);
        InstallStoreManagement();
        Notifier::install(&notifier);
        // The store's own driver files, and the installation's copies a new
        // store starts from.
        const QString templates = QDir(inst.installDir()).filePath(QStringLiteral("Rq740"));
        for (const QString &dir : {inst.driverDir(), templates}) {
            for (const char *name : {"default.ctl", "network.ctl", "T422.LFL"}) {
                QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("; store\r\n");
            }
        }
        // The store "Centro": an administrator with a password, and the
        // cashier "cassa" who may only edit the common products.
        setPassword("Amministratore", "centro");
        inst.execShared(QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES ('cassa', '%1', 'Cassa')")
                            .arg(HashPassword(QStringLiteral("c1"))));
        inst.execShared(QStringLiteral("INSERT INTO Utente_Funzione (UserLogin, CodFunzione) "
                                       "SELECT 'cassa', CodFunzione FROM Funzione WHERE ChiaveMenu = 'mnuArchivio(0)'"));

        // Multi-store operation with the store "Centro".
        shared().gDatabase.close();
        lotrix::MultiStore store;
        store.setUlvoDir(inst.installDir());
        store.Create(QStringLiteral("Centro"));
        inst.openShared();

        RegisterMainWindowParts(main);
        // Every governed item has an action here, so that only the rights decide.
        for (const GovernedItem &g : governedMenuItems())
            main.setCommand(QString::fromLatin1(g.item), [] {});
        main.setWindowTitle(QStringLiteral("Ulvo 95"));
        logIn("cassa");
    }
    ~StoreActionsTest() override
    {
        Notifier::install(nullptr);
        lotrix::MultiStore::setInput({});
        platform::SettingsStore().removeSection(kMultiStore);
    }

    void setPassword(const char *login, const char *password)
    {
        inst.execShared(QStringLiteral("UPDATE Utente SET UserPassword = '%1' WHERE UserLogin = '%2'")
                            .arg(HashPassword(QString::fromLatin1(password)), QLatin1String(login)));
    }
    // The start's login: the user and the main window's load.
    void logIn(const char *login)
    {
        shared().gUserLogin = QString::fromLatin1(login);
        main.Form_Load();
    }
    static void answer(const QString &newName, const QString &chosen)
    {
        lotrix::MultiStore::setInput({[chosen](const lotrix::MultiStore &, QWidget *) { return chosen; },
                                      [newName](QWidget *) { return newName; }});
    }
    // Nuovo esercente with that name and those logins.
    void newStore(const QString &name, std::deque<Credentials> logins, QStringList *messages = nullptr)
    {
        answer(name, QString());
        LoginScript script(std::move(logins));
        ulvotest::MessageScript boxes;
        options::StoreActions::NuovoEsercente(main);
        if (messages)
            *messages = boxes.texts;
    }
    void openStore(const QString &name, std::deque<Credentials> logins, QStringList *messages = nullptr)
    {
        answer(QString(), name);
        LoginScript script(std::move(logins));
        ulvotest::MessageScript boxes;
        options::StoreActions::ApriEsercente(main);
        if (messages)
            *messages = boxes.texts;
    }
    // The governed items but the "Utilità" menu, which these stores, without
    // user commands, do not show.
    static bool shown(const GovernedItem &g) { return std::string(g.item) != "mnuMain(8)"; }
    std::set<std::string> enabledGoverned() const
    {
        std::set<std::string> on;
        for (const GovernedItem &g : governedMenuItems()) {
            if (shown(g) && main.menuItem(QString::fromLatin1(g.item))->isEnabled())
                on.insert(g.item);
        }
        return on;
    }
    static std::set<std::string> everyGoverned()
    {
        std::set<std::string> all;
        for (const GovernedItem &g : governedMenuItems()) {
            if (shown(g))
                all.insert(g.item);
        }
        return all;
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto &seen : notifier.seen)
            all.append(seen.title + QStringLiteral(": ") + seen.text);
        return all;
    }
    static int current()
    {
        lotrix::MultiStore store;
        return store.Current();
    }
    QString storeDatabase(const QString &name) const
    {
        return QDir(inst.installDir() + QStringLiteral(".MultiStore/") + name).filePath(QStringLiteral("Scale.mdb"));
    }

    ulvotest::TestInstallation inst;
    ulvotest::RecordingNotifier notifier;
    MDIFormMain main;
};

const std::set<std::string> kCashier{"mnuArchivio(0)"};
const QString kWrongPassword = QStringLiteral("Password non valida, riprova!");

} // namespace

// The cashier cannot make a store of their own: the new store's only user
// is the administrator of the store in use, with the same password.
TEST_F(StoreActionsTest, ANewStoreOpensOnlyToTheAdministratorsPassword)
{
    QStringList messages;
    newStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QString()}}, &messages);
    EXPECT_EQ(messages, QStringList{kWrongPassword});
    EXPECT_EQ(lotrix::MultiStore().Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(inst.installDir() + QStringLiteral(".MultiStore/Nord")));
    EXPECT_EQ(shared().gUserLogin, QStringLiteral("cassa"));
    EXPECT_EQ(enabledGoverned(), kCashier);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
    EXPECT_TRUE(notifier.seen.empty());

    newStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}}, &messages);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Operazione completata: Nuovo esercente creato")});
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(shared().gUserLogin, QStringLiteral("Amministratore"));
    EXPECT_EQ(enabledGoverned(), everyGoverned());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Nord"));
    // The new store's own users: the administrator, never with an empty password.
    EXPECT_FALSE(shell::LoginStore::checkPassword(shared().gDatabase, QStringLiteral("Amministratore"), QString()));
    EXPECT_TRUE(shell::LoginStore::checkPassword(shared().gDatabase, QStringLiteral("Amministratore"), QStringLiteral("centro")));
    EXPECT_FALSE(shell::LoginStore::checkPassword(shared().gDatabase, QStringLiteral("cassa"), QStringLiteral("c1")));
}

// Back to a store, the rights in force are those of whoever logged in there:
// never the ones held in the store that was left.
TEST_F(StoreActionsTest, ASwitchTakesTheRightsOfTheLoginToTheOpenedStore)
{
    logIn("Amministratore");
    newStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    ASSERT_EQ(current(), 2);
    ASSERT_EQ(enabledGoverned(), everyGoverned());

    // How the day closing of "Nord" ended is no word of "Centro".
    const QString closed = QStringLiteral("Chiusura giornata completata il 17/12/2026 18:58: ...");
    main.setStatusNote(closed);
    openStore(QStringLiteral("Centro"), {{QStringLiteral("cassa"), QStringLiteral("c1")}});
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(shared().gUserLogin, QStringLiteral("cassa"));
    EXPECT_EQ(enabledGoverned(), kCashier);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
    EXPECT_TRUE(main.statusNote().isEmpty()) << main.statusNote().toStdString();
    EXPECT_EQ(platform::SettingsStore().value(QStringLiteral("Profile"), QStringLiteral("LastLogin")),
              QStringLiteral("cassa"));

    // The cashier is no user of "Nord", and its administrator's password is
    // not theirs: the switch is cancelled and "Centro" stays, rights unchanged.
    QStringList messages;
    openStore(QStringLiteral("Nord"),
              {{QStringLiteral("cassa"), QStringLiteral("c1")}, {QStringLiteral("Amministratore"), QString()}},
              &messages);
    EXPECT_EQ(messages, (QStringList{kWrongPassword, kWrongPassword}));
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(shared().gUserLogin, QStringLiteral("cassa"));
    EXPECT_EQ(enabledGoverned(), kCashier);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
    EXPECT_EQ(texts().size(), 2);
    main.setStatusNote(closed);
    openStore(QStringLiteral("Nord"),
              {{QStringLiteral("cassa"), QStringLiteral("c1")}, {QStringLiteral("Amministratore"), QString()}},
              &messages);
    EXPECT_EQ(main.statusNote(), closed) << "no switch, the store's own word stays";
}

// While the store's files take the working places, the wait window is up
// and its bar goes through the change's steps to the end.
TEST_F(StoreActionsTest, TheSwitchShowsItsStepsOnTheWaitWindow)
{
    logIn("Amministratore");
    newStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    ASSERT_EQ(current(), 2);

    struct Watch : QObject
    {
        bool eventFilter(QObject *, QEvent *) override
        {
            frmWait *wait = FormWait::current();
            if (!wait || !wait->isVisible())
                return false;
            line = wait->txtTitolo->text();
            if (wait->prgAvanzamento->isVisible()) {
                values.insert(wait->prgAvanzamento->value());
                maximum = wait->prgAvanzamento->maximum();
            }
            return false;
        }
        QString line;
        std::set<int> values;
        int maximum = 0;
    } watch;
    qApp->installEventFilter(&watch);
    openStore(QStringLiteral("Centro"), {{QStringLiteral("cassa"), QStringLiteral("c1")}});
    qApp->removeEventFilter(&watch);

    EXPECT_EQ(current(), 1);
    EXPECT_EQ(watch.line, QStringLiteral("Cambio dei file dell'esercente in corso..."));
    EXPECT_GT(watch.maximum, 5);
    EXPECT_GT(watch.values.size(), 3u);
    EXPECT_EQ(watch.values.count(watch.maximum), 1u);
    EXPECT_EQ(FormWait::current(), nullptr);
}

TEST_F(StoreActionsTest, TheLoginWindowNamesTheStoreItOpens)
{
    logIn("Amministratore");
    answer(QStringLiteral("Nord"), QString());
    LoginScript script({{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    options::StoreActions::NuovoEsercente(main);
    EXPECT_EQ(script.titles, QStringList{QStringLiteral("Autorizzazione - Accesso all'esercente \"Nord\"")});
}

TEST_F(StoreActionsTest, ACancelledDialogSaysNothingAndKeepsTheStore)
{
    newStore(QString(), {});
    openStore(QString(), {});
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_TRUE(shared().gDatabase.isOpen());
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
}

TEST_F(StoreActionsTest, ARefusedNameIsToldBeforeAnyLogin)
{
    answer(QStringLiteral("centro"), QString());
    LoginScript script({});
    try {
        options::StoreActions::NuovoEsercente(main);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Esiste già un esercente con il nome \"centro\"."));
    }
    EXPECT_TRUE(script.titles.isEmpty());
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_TRUE(shared().gDatabase.isOpen());
    EXPECT_EQ(lotrix::MultiStore().Count(), 1);
}

// A new store needs the installation's starting driver files: without them
// nothing is made, and nothing is left to open.
TEST_F(StoreActionsTest, ANewStoreThatCannotBeMadeLeavesNothing)
{
    logIn("Amministratore");
    ASSERT_TRUE(QFile::remove(QDir(inst.installDir()).filePath(QStringLiteral("Rq740/default.ctl"))));
    EXPECT_THROW(newStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}}),
                 Error);
    EXPECT_TRUE(shared().gDatabase.isOpen());
    EXPECT_EQ(lotrix::MultiStore().Count(), 1);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(shared().gUserLogin, QStringLiteral("Amministratore"));
    EXPECT_FALSE(QFileInfo::exists(inst.installDir() + QStringLiteral(".MultiStore/Nord")));
}

// Edits not applied in an open editor are asked for before the switch; the
// windows of the store that is left close.
struct UnsavedCase
{
    const char *name;
    QMessageBox::StandardButton answer;
    bool switched;
    const char *storedDescription;  // in "Centro"'s own database afterwards
};

void PrintTo(const UnsavedCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnsavedEditsTest : public StoreActionsTest, public ::testing::WithParamInterface<UnsavedCase>
{
};

TEST_P(UnsavedEditsTest, AreSavedOrDroppedOrKeepTheStore)
{
    logIn("Amministratore");
    newStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    openStore(QStringLiteral("Centro"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    ASSERT_EQ(current(), 1);

    auto *users = qobject_cast<frmUsers *>(main.showChild(QStringLiteral("frmUsers")));
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->txtFields[0]->text(), QStringLiteral("Amministratore"));
    QTest::keyClicks(users->txtFields[2], QStringLiteral(" capo"));
    ASSERT_TRUE(users->hasUnsavedEdits());

    answer(QString(), QStringLiteral("Nord"));
    LoginScript script({{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    ulvotest::MessageScript boxes{GetParam().answer};
    // From the menu, whose work shows the hourglass: the login and the
    // question ask under the arrow, and nothing is left once it is over.
    main.mnuFile_Click(1);
    EXPECT_EQ(script.pointers, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(boxes.pointers, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.first(),
              QStringLiteral("Le modifiche di \"Profilo utenti\" non sono state salvate. Salvarle prima di "
                             "cambiare esercente?"));
    EXPECT_EQ(current(), GetParam().switched ? 2 : 1);
    EXPECT_EQ(main.windowTitle(),
              GetParam().switched ? QStringLiteral("Ulvo 95 / Esercente: Nord") : QStringLiteral("Ulvo 95 / Esercente: Centro"));
    if (GetParam().switched) {
        EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(ulvotest::runOn(storeDatabase(QStringLiteral("Centro")),
                                  QStringLiteral("SELECT UserDesc FROM Utente WHERE UserLogin = 'Amministratore'"))
                      .toString(),
                  QString::fromUtf8(GetParam().storedDescription));
    } else {
        // The editor stays as it was, its edit still there to apply.
        EXPECT_EQ(main.childWindow(QStringLiteral("frmUsers")), users);
        EXPECT_EQ(users->txtFields[2]->text(), QStringLiteral("Amministratore capo"));
        EXPECT_TRUE(users->hasUnsavedEdits());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switch, UnsavedEditsTest,
    ::testing::Values(UnsavedCase{"Saved", QMessageBox::Yes, true, "Amministratore capo"},
                      UnsavedCase{"Dropped", QMessageBox::No, true, "Amministratore"},
                      UnsavedCase{"Cancelled", QMessageBox::Cancel, false, ""}),
    [](const auto &row) { return std::string(row.param.name); });

// Opening the store in use is refused with a word: no login is asked (the
// administrator's at hand is never taken), the user and the rights stay,
// and an open editor keeps its edit without a question.
TEST_F(StoreActionsTest, OpeningTheStoreInUseKeepsItsUser)
{
    auto *users = qobject_cast<frmUsers *>(main.showChild(QStringLiteral("frmUsers")));
    ASSERT_NE(users, nullptr);
    QTest::keyClicks(users->txtFields[2], QStringLiteral(" capo"));
    ASSERT_TRUE(users->hasUnsavedEdits());

    answer(QString(), QStringLiteral(" centro "));
    LoginScript script({{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    ulvotest::MessageScript boxes;
    options::StoreActions::ApriEsercente(main);
    EXPECT_TRUE(script.titles.isEmpty()) << script.titles.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(shared().gUserLogin, QStringLiteral("cassa"));
    EXPECT_EQ(enabledGoverned(), kCashier);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
    EXPECT_EQ(main.childWindow(QStringLiteral("frmUsers")), users);
    EXPECT_TRUE(users->hasUnsavedEdits());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione: L'esercente \"Centro\" è già quello in uso. Per "
                                                  "lavorarci con un altro utente chiudere il programma e accedere "
                                                  "di nuovo.")});
}
