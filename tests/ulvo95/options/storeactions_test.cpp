// The File menu's store actions of multi-store mode: who works in the store
// that is opened, what a new store is made of, and what becomes of the
// windows of the store that is left.
#include "tests/ulvo95/shell/messagescript.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "installation/installjournal.h"
#include "journal/changejournal.h"
#include "lotrix/multistore.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/options.h"
#include "resources/strings/stringtable.h"
#include "tests/support/qstringprint.h"
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/support/recordingnotifier.h"
#include "dbaccess/passwordhash.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/options/frmopzioni.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <set>

#include <atomic>
#include <string>
#include <thread>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

// ulvo95's own switch (File › Apri esercente) meeting a disk that fails once
// every file of the chosen store is in place, before the switch is made: it
// fills up, so that the settings can be written neither by the commit nor by
// an undo, or it turns read-only, so that nothing can be put back either.
// Then work, then the next start: each store keeps its own files, and the
// work stays in the store it was done in.
struct DiskFault
{
    const char *name;
    bool readOnly;
};

void PrintTo(const DiskFault &c, std::ostream *os)
{
    *os << c.name;
}

// The installation, its settings and its stores on a disk of their own (a
// tmpfs, which only root mounts), from before the installation is made.
class OnADiskOfItsOwn
{
public:
    OnADiskOfItsOwn()
        : m_tmp(qgetenv("TMPDIR"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        // Made once for the program, where it stays.
        ulvo::test::deliveredFolder();
        if (::geteuid() != 0) {
            unavailable = QStringLiteral("a tmpfs of its own is mounted only by root");
            return;
        }
        disk = m_root.filePath(QStringLiteral("disco"));
        QDir().mkpath(disk);
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, kOptions) != 0) {
            unavailable = QStringLiteral("no tmpfs can be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
        QDir().mkpath(disk + QStringLiteral("/config/Ulvo95"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk + QStringLiteral("/config")));
        qputenv("TMPDIR", QFile::encodeName(disk));
    }
    ~OnADiskOfItsOwn()
    {
        qputenv("XDG_CONFIG_HOME", m_config);
        if (m_mounted)
            EXPECT_EQ(::umount2(QFile::encodeName(disk).constData(), MNT_DETACH), 0) << std::strerror(errno);
    }

    // Once the installation is made: the programs' temporary files elsewhere.
    void madeOnIt() { qputenv("TMPDIR", m_tmp); }
    void fill()
    {
        struct statvfs room = {};
        ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &room), 0);
        QFile filler(disk + QStringLiteral("/riempimento"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        ASSERT_EQ(::posix_fallocate(filler.handle(), 0, off_t(room.f_bavail * room.f_frsize)), 0);
        ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &room), 0);
        ASSERT_EQ(room.f_bavail, 0u);
    }
    void remount(bool readOnly)
    {
        ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk).constData(), nullptr,
                          MS_REMOUNT | (readOnly ? MS_RDONLY : 0), kOptions),
                  0)
            << std::strerror(errno);
    }
    // The shop frees the disk or mends it.
    void mend()
    {
        remount(false);
        QFile::remove(disk + QStringLiteral("/riempimento"));
    }

    QString disk;
    QString unavailable;

private:
    static constexpr const char *kOptions = "size=64m,mode=0755";
    QTemporaryDir m_root;
    QByteArray m_tmp;
    QByteArray m_config;
    bool m_mounted = false;
};

class OnItsOwnDiskTest : public OnADiskOfItsOwn, public StoreActionsTest
{
protected:
    void SetUp() override
    {
        madeOnIt();
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
    }

    // The shop named in a data database, read through a connection of its own.
    static QString shopOf(const QString &database)
    {
        return ulvotest::runOn(database, QStringLiteral("SELECT DesNegozio FROM Opzioni")).toString();
    }
    QString working() const { return inst.installDir() + QStringLiteral("/Database/Scale.mdb"); }
    void writeNetwork(const QByteArray &text) const
    {
        QFile network(QDir(inst.driverDir()).filePath(QStringLiteral("network.ctl")));
        ASSERT_TRUE(network.open(QIODevice::WriteOnly | QIODevice::Truncate));
        network.write(text);
    }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<manca>");
    }
    // Hidden files left where the stores' files and the settings lie.
    QStringList leftovers() const
    {
        QStringList found;
        for (const QString &folder : {inst.installDir(), inst.installDir() + QStringLiteral("/Database"), inst.driverDir(),
                                      inst.installDir() + QStringLiteral(".MultiStore/Centro"),
                                      inst.installDir() + QStringLiteral(".MultiStore/Nord"),
                                      disk + QStringLiteral("/config/Ulvo95")}) {
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String(".journal")))
                    found << folder + QLatin1Char('/') + name;
            }
        }
        return found;
    }
};

class DiskFaultTest : public OnItsOwnDiskTest, public ::testing::WithParamInterface<DiskFault>
{
};

// Before: a full disk left the journal although every file was back, and
// ulvo95 went on: after the next write every start ended 78 ("il file
// …/Scale.mdb non è quello che il cambio vi aveva messo né quello che vi
// aveva trovato"), and so did every switch. A disk that failed so that
// nothing could be put back had ulvo95 reopen store Nord's database under
// Centro's name and go on working in it.
TEST_P(DiskFaultTest, LeavesNoWorkOverThePendingSwitchAndTheNextStartSettlesIt)
{
    logIn("Amministratore");
    newStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    ASSERT_EQ(current(), 2);
    inst.execShared(QStringLiteral("UPDATE Opzioni SET DesNegozio = 'Dati Nord'"));
    ASSERT_NO_FATAL_FAILURE(writeNetwork("rete Nord"));
    openStore(QStringLiteral("Centro"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    ASSERT_EQ(current(), 1);
    inst.execShared(QStringLiteral("UPDATE Opzioni SET DesNegozio = 'Dati Centro'"));
    ASSERT_NO_FATAL_FAILURE(writeNetwork("rete Centro"));
    notifier.seen.clear();
    main.show();

    // The disk fails on the wait window's step after the last of Nord's
    // files left its folder.
    struct Fault : QObject
    {
        bool eventFilter(QObject *object, QEvent *event) override
        {
            auto *wait = qobject_cast<frmWait *>(object);
            if (wait && event->type() == QEvent::Show && !connected) {
                connected = true;
                QObject::connect(wait->prgAvanzamento, &QProgressBar::valueChanged, this, [this] {
                    if (!struck && QDir(folder).isEmpty()) {
                        struck = true;
                        strike();
                    }
                });
            }
            return false;
        }
        QString folder;
        std::function<void()> strike;
        bool connected = false;
        bool struck = false;
    } fault;
    fault.folder = inst.installDir() + QStringLiteral(".MultiStore/Nord");
    fault.strike = [this] {
        if (GetParam().readOnly)
            remount(true);
        else
            fill();
    };
    qApp->installEventFilter(&fault);
    guarded([this] { openStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}}); });
    qApp->removeEventFilter(&fault);
    ASSERT_TRUE(fault.struck);
    ASSERT_EQ(notifier.seen.size(), 1u) << texts().join(u'\n').toStdString();
    const QString said = notifier.seen.front().text;

    if (GetParam().readOnly) {
        // Nothing could be put back: no database is opened over the files
        // the switch left half made, and the program closes.
        EXPECT_TRUE(said.startsWith(QStringLiteral("Il cambio dei file dell'esercente non è riuscito"))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(LoadResString(strings::options::kStrClosingToSettle))) << said.toStdString();
        EXPECT_FALSE(shared().gDatabase.isOpen());
        EXPECT_FALSE(main.isVisible());
        EXPECT_TRUE(journal::JournalLeft(inst.installDir()));
        ASSERT_NO_FATAL_FAILURE(mend());
    } else {
        // Undone at once, on a disk still full: Centro is in use and open,
        // and its work goes on.
        EXPECT_TRUE(said.contains(disk + QStringLiteral("/config/Ulvo95/Ulvo95.ini"))) << said.toStdString();
        EXPECT_TRUE(shared().gDatabase.isOpen());
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(current(), 1);
        EXPECT_FALSE(journal::JournalLeft(inst.installDir()));
        ASSERT_NO_FATAL_FAILURE(mend());
        inst.execShared(QStringLiteral("UPDATE Opzioni SET DesNegozio = 'Lavoro Centro'"));
        ASSERT_NO_FATAL_FAILURE(writeNetwork("rete Centro, lavorata"));
    }
    shared().gDatabase.close();

    // The next start: as ulvo95's own begins.
    installation::StartSettlement settled = installation::SettleAtStart(QStringLiteral("ulvo95"));
    EXPECT_EQ(settled.refusal, QString());
    // Held until the start's databases are open.
    settled.hold.reset();
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(shopOf(working()), GetParam().readOnly ? QStringLiteral("Dati Centro") : QStringLiteral("Lavoro Centro"));
    EXPECT_EQ(readAll(QDir(inst.driverDir()).filePath(QStringLiteral("network.ctl"))),
              GetParam().readOnly ? QByteArray("rete Centro") : QByteArray("rete Centro, lavorata"));
    EXPECT_EQ(shopOf(storeDatabase(QStringLiteral("Nord"))), QStringLiteral("Dati Nord"));
    EXPECT_EQ(readAll(inst.installDir() + QStringLiteral(".MultiStore/Nord/network.ctl")), QByteArray("rete Nord"));
    EXPECT_EQ(leftovers(), QStringList());

    // And the switch then works.
    inst.openShared();
    openStore(QStringLiteral("Nord"), {{QStringLiteral("Amministratore"), QStringLiteral("centro")}});
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(shopOf(working()), QStringLiteral("Dati Nord"));
}

INSTANTIATE_TEST_SUITE_P(Switch, DiskFaultTest,
                         ::testing::Values(DiskFault{"TheDiskFillsUp", false}, DiskFault{"TheDiskTurnsReadOnly", true}),
                         [](const auto &row) { return std::string(row.param.name); });

// A disk that, once a file whose path holds trigger has been opened on it,
// refuses (EPERM) every open of a file below refused: a disk turning against
// the settings' writes half way through a change. The kernel's access hooks
// (fanotify, root only) decide each open of the disk's own mount alone.
class RefusingDisk
{
public:
    RefusingDisk(const QString &disk, const QString &trigger, const QString &refused)
        : m_trigger(QFile::encodeName(trigger).toStdString())
        , m_refused(QFile::encodeName(refused + QLatin1Char('/')).toStdString())
    {
        m_hooks = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
        if (m_hooks < 0 || ::fanotify_mark(m_hooks, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN_PERM, AT_FDCWD,
                                           QFile::encodeName(disk).constData()) != 0) {
            unavailable = QStringLiteral("no access hooks on the disk: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_listener = std::thread([this] { listen(); });
    }
    ~RefusingDisk()
    {
        if (m_listener.joinable()) {
            const std::uint64_t one = 1;
            EXPECT_EQ(::write(m_stop, &one, sizeof one), ssize_t(sizeof one));
            m_listener.join();
        }
        if (m_stop >= 0)
            ::close(m_stop);
        // Whatever waits on the hooks is let through as they close.
        if (m_hooks >= 0)
            ::close(m_hooks);
    }
    RefusingDisk(const RefusingDisk &) = delete;
    RefusingDisk &operator=(const RefusingDisk &) = delete;

    // The shop mends the disk: every open goes through again.
    void mend() { m_mended = true; }
    bool struck() const { return m_struck; }

    QString unavailable;

private:
    void listen()
    {
        alignas(fanotify_event_metadata) char buffer[4096];
        for (;;) {
            pollfd waits[2] = {{m_hooks, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (waits[1].revents != 0)
                return;
            ssize_t left = ::read(m_hooks, buffer, sizeof buffer);
            for (auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer); left > 0 && FAN_EVENT_OK(event, left);
                 event = FAN_EVENT_NEXT(event, left)) {
                if (event->fd < 0)
                    continue;
                char path[PATH_MAX];
                const std::string link = "/proc/self/fd/" + std::to_string(event->fd);
                const ssize_t size = ::readlink(link.c_str(), path, sizeof path);
                const std::string opened = size > 0 ? std::string(path, std::size_t(size)) : std::string();
                if (opened.find(m_trigger) != std::string::npos)
                    m_struck = true;
                const bool refuse = m_struck && !m_mended && opened.rfind(m_refused, 0) == 0;
                const fanotify_response response{event->fd, refuse ? std::uint32_t(FAN_DENY) : std::uint32_t(FAN_ALLOW)};
                EXPECT_EQ(::write(m_hooks, &response, sizeof response), ssize_t(sizeof response));
                ::close(event->fd);
            }
        }
    }

    const std::string m_trigger;
    const std::string m_refused;
    int m_hooks = -1;
    int m_stop = -1;
    std::thread m_listener;
    std::atomic<bool> m_struck{false};
    std::atomic<bool> m_mended{false};
};

class OptionsDiskFaultTest : public OnItsOwnDiskTest
{
};

// Esegui in the options window turning multi-store on, while the settings'
// disk refuses every write from the change's journal on: neither the commit
// nor an undo can write them, nor can a settlement at once. The databases
// stay closed, ulvo95 says so and closes, as File › Apri esercente does;
// the next start settles the change, and the options saved before it, in
// the one data database, are the shop's.
TEST_F(OptionsDiskFaultTest, EseguiLeavesNoWorkOverTheChangeItCouldNotUndo)
{
    // A single store again, its options window open in the main window.
    shared().gDatabase.close();
    {
        lotrix::MultiStore store;
        store.setUlvoDir(inst.installDir());
        store.Destroy();
    }
    inst.openShared();
    ASSERT_EQ(current(), 0);
    main.show();
    auto *options = new frmOpzioni;
    options->setAttribute(Qt::WA_DeleteOnClose);
    main.mdiArea()->addSubWindow(options)->show();
    options->opnEserc[1]->click();
    // As typed: the shop's name is an edit the activation saves first.
    for (auto [box, text] : {std::pair{options->txtFields[7], "Centro"}, std::pair{options->txtFields[5], "N01"},
                             std::pair{options->txtFields[0], "Negozio del centro"}}) {
        box->selectAll();
        box->insert(QString::fromLatin1(text));
    }

    RefusingDisk refusing(disk, inst.installDir() + QLatin1Char('/') + QLatin1String(journal::kJournalName),
                          disk + QStringLiteral("/config"));
    if (!refusing.unavailable.isEmpty())
        GTEST_SKIP() << refusing.unavailable.toStdString();
    ulvotest::MessageScript boxes;
    guarded([options] { options->cmdRun->click(); });
    ASSERT_TRUE(refusing.struck());
    ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u'\n').toStdString();
    const QString said = boxes.texts.at(1);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Il cambio dei file dell'esercente non è riuscito"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(LoadResString(strings::options::kStrClosingToSettle))) << said.toStdString();
    EXPECT_FALSE(shared().gDatabase.isOpen());
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(journal::JournalLeft(inst.installDir()));

    // The disk mended, the next start: as ulvo95's own begins.
    refusing.mend();
    installation::StartSettlement settled = installation::SettleAtStart(QStringLiteral("ulvo95"));
    EXPECT_EQ(settled.refusal, QString());
    settled.hold.reset();
    EXPECT_FALSE(journal::JournalLeft(inst.installDir()));
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(shopOf(working()), QStringLiteral("N01 - Negozio del centro"));
    EXPECT_FALSE(QFileInfo::exists(inst.installDir() + QStringLiteral(".MultiStore/Centro")));

    // And the activation then works.
    inst.openShared();
    lotrix::MultiStore store;
    store.setUlvoDir(inst.installDir());
    store.Create(QStringLiteral("Centro"));
    EXPECT_EQ(current(), 1);
}
