// The users window: users, their passwords and their functions; and a user
// made there logging in at the next start.
#include "tests/ulvo95/shell/messagescript.h"
#include "tests/ulvo95/shell/modal.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "dbaccess/passwordhash.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/frmlogin.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/shell/startup.h"
#include "ulvo95/shell/startupwindows.h"
#include "ulvo95/users/frmusers.h"
#include "ulvo95/users/userrights.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>

using namespace ulvo;
using namespace ulvo::users;
using namespace ulvo::shell;
using ulvotest::MessageScript;

namespace {

// Tests the users window by typing, ticking and clicking in it, then reading the user, password
// hash and function rows back from the database. The installation starts with the administrator as
// its only user; tests add further rows before they open the window, then move to the one they
// need. Refusals are checked on both sides: the message shown and the rows left untouched. The
// last test closes the window and the database and goes through a real program start, to show that
// a user made here can log in with the rights ticked for it.
const QString kAdmin = QStringLiteral("Amministratore");
// The number of rows in the function list. It is one less than the 45 governed menu items, because
// two of those items share one right.
constexpr int kFunctions = 44;

class UsersWindowTest : public ::testing::Test
{
protected:
    // The shop description is set before the window opens because the summary tree uses it as the
    // text of its root.
    UsersWindowTest()
    {
        inst.openShared();
        shared().gDesNegozio = QStringLiteral("N01 - Negozio");
    }

    // Stores a hash just as the window does, so VerifyPassword() works on these rows too. The
    // description becomes e.g. "Utente Mario". The login is pasted into the SQL for the functions,
    // so it must not contain a quote.
    void addUser(const char *login, const char *password, std::initializer_list<int> functions = {})
    {
        QSqlQuery q = shared().gDatabase.prepareSql(
            QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES (?, ?, ?)"));
        q.addBindValue(QString::fromLatin1(login));
        q.addBindValue(HashPassword(QString::fromLatin1(password)));
        q.addBindValue(QStringLiteral("Utente ") + QString::fromLatin1(login));
        Database::exec(q, QStringLiteral("test"));
        for (const int code : functions)
            inst.execShared(QStringLiteral("INSERT INTO Utente_Funzione (UserLogin, CodFunzione) VALUES ('%1', %2)")
                                .arg(QLatin1String(login))
                                .arg(code));
    }
    // Expects a statement with exactly one placeholder, which takes the login. The statement also
    // serves as the label passed to Database::scalar.
    static QVariant scalar(const QString &sql, const QString &login)
    {
        QSqlQuery q = shared().gDatabase.prepareSql(sql);
        q.addBindValue(login);
        return Database::scalar(q, sql);
    }
    static QString storedHash(const QString &login)
    {
        return scalar(QStringLiteral("SELECT UserPassword FROM Utente WHERE UserLogin = ?"), login).toString();
    }
    static int userCount()
    {
        QSqlQuery q = shared().gDatabase.prepareSql(QStringLiteral("SELECT COUNT(*) FROM Utente"));
        return Database::scalar(q, QStringLiteral("test")).toInt();
    }
    // Returns a set, so the order of the rows does not matter. An empty result means that the user
    // has no functions or that there is no such user.
    static std::set<int> storedFunctions(const QString &login)
    {
        QSqlQuery q = shared().gDatabase.prepareSql(
            QStringLiteral("SELECT CodFunzione FROM Utente_Funzione WHERE UserLogin = ?"));
        q.addBindValue(login);
        Database::exec(q, QStringLiteral("test"));
        std::set<int> codes;
        while (q.next())
            codes.insert(q.value(0).toInt());
        return codes;
    }
    // Gives row positions, not function codes. The tests compare both with the same numbers, which
    // relies on row n of the list standing for function code n.
    std::set<int> ticked() const
    {
        std::set<int> rows;
        for (int i = 0; i < window->lstUserFunction->count(); ++i) {
            if (window->lstUserFunction->item(i)->checkState() == Qt::Checked)
                rows.insert(i);
        }
        return rows;
    }
    void tick(int row, bool on)
    {
        window->lstUserFunction->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Replaces the whole content as a user would; an empty text clears the box. The signal is
    // emitted explicitly so that the window notices the edit even if the text did not change, as
    // with an empty password typed into an empty box.
    static void type(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        box->insert(text);
        emit box->textEdited(box->text());
    }
    void open()
    {
        window = std::make_unique<frmUsers>();
        window->show();
    }
    // Steps through at most ten records and stops at the first match, leaving that user on
    // display. FAIL() leaves only this helper, so the calling test continues on whichever record
    // was reached.
    void showUser(const QString &login)
    {
        for (int i = 0; i < 10; ++i) {
            window->moveTo(i);
            if (window->txtFields[0]->text() == login)
                return;
        }
        FAIL() << "no user " << login.toStdString();
    }
    // Nuovo, then the login, the password twice and the description.
    void fillNew(const QString &login, const QString &password, const QString &verify)
    {
        // Box 0 is the login, 1 the password, 2 the description and 3 the repeated password, so
        // the order of typing differs from the order of the indexes.
        window->cmdAdd->click();
        type(window->txtFields[0], login);
        type(window->txtFields[1], password);
        type(window->txtFields[3], verify);
        type(window->txtFields[2], QStringLiteral("Nuovo utente"));
    }

    ulvotest::TestInstallation inst;
    // Declared after inst, so the window is destroyed before the installation whose database it
    // uses.
    std::unique_ptr<frmUsers> window;
};

// Nuovo by the keyboard: Tab goes down the boxes as they stand on screen,
// the password's check right after the password.
TEST_F(UsersWindowTest, TabFollowsTheBoxesFromLoginToTheFunctions)
{
    open();
    // Keyboard focus exists only in an active window; without this wait, focusWidget() could still
    // be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->cmdAdd->click();
    window->txtFields[0]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->txtFields[0]);
    std::vector<QWidget *> reached;
    for (int i = 0; i < 4; ++i) {
        // The key goes to whichever widget has the focus by then, so each step starts from where
        // the previous one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    // The repeated password is box 3 but comes second, so a tab order that followed the indexes
    // would fail here.
    EXPECT_EQ(reached, (std::vector<QWidget *>{window->txtFields[1], window->txtFields[3], window->txtFields[2],
                                               window->lstUserFunction}));
}

TEST_F(UsersWindowTest, AdministratorHoldsEveryFunctionAndNoneIsStored)
{
    open();
    ASSERT_EQ(window->txtFields[0]->text(), kAdmin);
    EXPECT_EQ(window->lstUserFunction->count(), kFunctions);
    EXPECT_EQ(ticked().size(), std::size_t(kFunctions));
    // The stored password is never shown.
    EXPECT_TRUE(window->txtFields[1]->text().isEmpty());
    EXPECT_TRUE(window->txtFields[3]->text().isEmpty());

    // Taken before the save, because the password boxes stay empty and the stored hash must come
    // through unchanged.
    const QString hash = storedHash(kAdmin);
    // Unticking is possible on screen but has no effect: after the save the list shows all 44 rows
    // ticked again and no function rows exist. The administrator's rights do not come from the
    // table.
    tick(0, false);
    tick(5, false);
    type(window->txtFields[2], QStringLiteral("Capo"));
    EXPECT_TRUE(window->cmdUpdate->isEnabled());
    window->cmdUpdate->click();

    EXPECT_TRUE(storedFunctions(kAdmin).empty());
    EXPECT_EQ(storedHash(kAdmin), hash);
    EXPECT_EQ(scalar(QStringLiteral("SELECT UserDesc FROM Utente WHERE UserLogin = ?"), kAdmin).toString(),
              QStringLiteral("Capo"));
    EXPECT_EQ(ticked().size(), std::size_t(kFunctions));
    EXPECT_FALSE(window->cmdUpdate->isEnabled());
}

TEST_F(UsersWindowTest, AdministratorCannotBeDeleted)
{
    open();
    MessageScript messages;
    window->cmdElimina->click();
    // The single message is the refusal itself; the question asked before deleting other users
    // does not appear.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("La login utente non rispetta i vincoli previsti")});
    EXPECT_EQ(messages.titles, QStringList{QStringLiteral("Attenzione")});
    EXPECT_EQ(userCount(), 1);
}

TEST_F(UsersWindowTest, NewUserIsStoredWithAHashAndItsFunctions)
{
    open();
    fillNew(QStringLiteral("Mario"), QStringLiteral("segreta"), QStringLiteral("segreta"));
    tick(42, true);
    tick(43, true);
    window->cmdUpdate->click();

    const QString hash = storedHash(QStringLiteral("Mario"));
    EXPECT_NE(hash, QStringLiteral("segreta"));
    // The prefix names the algorithm in the usual Argon2 text form. Such a string carries its own
    // salt, so the password is checked through VerifyPassword() and not by hashing it again and
    // comparing.
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_TRUE(VerifyPassword(hash, QStringLiteral("segreta")));
    EXPECT_EQ(storedFunctions(QStringLiteral("Mario")), (std::set<int>{42, 43}));
    // The window shows the saved user afresh.
    EXPECT_EQ(window->txtFields[0]->text(), QStringLiteral("Mario"));
    // The typed password is cleared once saved, so a later save of the same user does not count as
    // a password change.
    EXPECT_TRUE(window->txtFields[1]->text().isEmpty());
    EXPECT_EQ(ticked(), (std::set<int>{42, 43}));
    EXPECT_FALSE(window->cmdUpdate->isEnabled());
    EXPECT_TRUE(window->cmdElimina->isEnabled());
}

TEST_F(UsersWindowTest, EmptyPasswordOfANewUserIsAPassword)
{
    open();
    // For a new user, empty boxes are a real, empty password that gets hashed. For a stored user,
    // the same empty boxes mean that the password stays as it is.
    fillNew(QStringLiteral("Luca"), QString(), QString());
    window->cmdUpdate->click();
    EXPECT_TRUE(VerifyPassword(storedHash(QStringLiteral("Luca")), QString()));
    EXPECT_FALSE(VerifyPassword(storedHash(QStringLiteral("Luca")), QStringLiteral("x")));
}

// One refused attempt: what is typed, and the message box expected in answer.
struct RefusalCase
{
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    const char *login;
    const char *password;
    const char *verify;
    // Read as UTF-8 because of its accented letters, while login and passwords are read as
    // Latin-1.
    const char *message;
    const char *title;
};

class UsersRefusalTest : public UsersWindowTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// A refused user is not stored and the window keeps what was typed.
TEST_P(UsersRefusalTest, RefusedUserKeepsTheInput)
{
    // Mario is the row that the loginExists case collides with. In the other cases he is a
    // bystander who must come through unchanged.
    addUser("Mario", "vecchia");
    open();
    fillNew(QString::fromLatin1(GetParam().login), QString::fromLatin1(GetParam().password),
            QString::fromLatin1(GetParam().verify));
    tick(3, true);
    MessageScript messages;
    window->cmdUpdate->click();

    EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(messages.titles, QStringList{QString::fromUtf8(GetParam().title)});
    // The administrator and Mario. Checking Mario's old password as well shows that a repeated
    // login does not overwrite the existing row.
    EXPECT_EQ(userCount(), 2);
    EXPECT_TRUE(VerifyPassword(storedHash(QStringLiteral("Mario")), QStringLiteral("vecchia")));
    EXPECT_TRUE(storedFunctions(QStringLiteral("Mario")).empty());
    EXPECT_EQ(window->txtFields[0]->text(), QString::fromLatin1(GetParam().login));
    EXPECT_EQ(window->txtFields[2]->text(), QStringLiteral("Nuovo utente"));
    // The tick made before the refusal is still there, so the corrected save below stores function
    // 3 without ticking it again.
    EXPECT_EQ(ticked(), std::set<int>{3});
    EXPECT_TRUE(window->cmdUpdate->isEnabled());

    // Corrected, it applies as a new user.
    type(window->txtFields[0], QStringLiteral("Piero"));
    // Both boxes are typed again so that they agree, which the passwordsDiffer case needs in order
    // to pass the second time.
    type(window->txtFields[1], QStringLiteral("p"));
    type(window->txtFields[3], QStringLiteral("p"));
    window->cmdUpdate->click();
    EXPECT_EQ(userCount(), 3);
    EXPECT_EQ(storedFunctions(QStringLiteral("Piero")), std::set<int>{3});
}

// Each case breaks one rule and satisfies the others: no login, "a" against "b", a login already
// stored, or an Esc character inside the login. That way the message can be traced to a single
// check.
INSTANTIATE_TEST_SUITE_P(
    Saves, UsersRefusalTest,
    ::testing::Values(RefusalCase{"emptyLogin", "", "a", "a", "Impossibile salvare profilo utente", "Attenzione"},
                      RefusalCase{"passwordsDiffer", "Anna", "a", "b", "Impossibile salvare, la password non è corretta",
                                  "Attenzione"},
                      RefusalCase{"loginExists", "Mario", "a", "a", "Non è possibile salvare i dati con questo formato",
                                  "ulvo95_users_userswindow_test"},
                      // Pasted: refused as the import refuses it, naming the box.
                      RefusalCase{"controlCharacterInLogin", "Ma\x1b" "rio", "a", "a",
                                  "Login: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può salvare né "
                                  "inviare alle bilance",
                                  "Attenzione"}),
    [](const ::testing::TestParamInfo<RefusalCase> &p) { return std::string(p.param.name); });

// A stored user's login never changes, and a changed one is refused aloud
// (the administrator's above all, letter case included).
class RenameTest : public UsersWindowTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(RenameTest, IsRefusedWithAMessage)
{
    addUser("Mario", "vecchia", {2});
    open();
    const QString stored = QString::fromLatin1(GetParam());
    // Read from the table and not written out, since the parameter may be the administrator, whose
    // description comes from the installation.
    const QVariant description = scalar(QStringLiteral("SELECT UserDesc FROM Utente WHERE UserLogin = ?"), stored);
    showUser(stored);
    // This login is free, so the refusal cannot come from a duplicate. The description is changed
    // too, to show that nothing else from the refused save reaches the row.
    type(window->txtFields[0], QStringLiteral("amministratore2"));
    type(window->txtFields[2], QStringLiteral("Altro"));
    MessageScript messages;
    window->cmdUpdate->click();

    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("La login di un utente già salvato non può essere cambiata: "
                                                         "per un'altra login usare \"Nuovo\".")});
    EXPECT_EQ(messages.titles, QStringList{QStringLiteral("Attenzione")});
    EXPECT_EQ(userCount(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT UserDesc FROM Utente WHERE UserLogin = ?"), stored), description);
    // Together with the count of 2, this rules out both a renamed row and an extra one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Utente WHERE UserLogin = ?"), QStringLiteral("amministratore2"))
                  .toInt(),
              0);
    EXPECT_TRUE(window->cmdUpdate->isEnabled());
}

// Covers the administrator and an ordinary user; the same message is expected for both.
INSTANTIATE_TEST_SUITE_P(Saves, RenameTest, ::testing::Values("Amministratore", "Mario"));

TEST_F(UsersWindowTest, StoredUserKeepsItsPasswordUnlessANewOneIsTyped)
{
    addUser("Mario", "vecchia", {1, 2});
    open();
    showUser(QStringLiteral("Mario"));
    EXPECT_EQ(ticked(), (std::set<int>{1, 2}));
    // The password box is empty for a stored user, and its placeholder text is what stands there
    // instead.
    EXPECT_FALSE(window->txtFields[1]->placeholderText().isEmpty());

    // Only the description and the functions change.
    const QString hash = storedHash(QStringLiteral("Mario"));
    type(window->txtFields[2], QStringLiteral("Banco"));
    // From {1, 2}, row 2 is removed and row 7 added, which gives the stored set {1, 7}.
    tick(2, false);
    tick(7, true);
    window->cmdUpdate->click();
    EXPECT_EQ(storedHash(QStringLiteral("Mario")), hash);
    EXPECT_EQ(storedFunctions(QStringLiteral("Mario")), (std::set<int>{1, 7}));

    // A new password typed twice replaces the stored one.
    type(window->txtFields[1], QStringLiteral("nuova"));
    type(window->txtFields[3], QStringLiteral("nuova"));
    window->cmdUpdate->click();
    EXPECT_TRUE(VerifyPassword(storedHash(QStringLiteral("Mario")), QStringLiteral("nuova")));
    // The old password must fail as well, which shows that the hash was replaced and not merely
    // still accepted.
    EXPECT_FALSE(VerifyPassword(storedHash(QStringLiteral("Mario")), QStringLiteral("vecchia")));
}

TEST_F(UsersWindowTest, DeletingAUserTakesItsFunctions)
{
    addUser("Mario", "x", {1, 2});
    open();
    showUser(QStringLiteral("Mario"));

    {
        // The block ends this script's life before the next one starts. Answering No leaves both
        // users in place.
        MessageScript no({QMessageBox::No});
        window->cmdElimina->click();
        EXPECT_EQ(userCount(), 2);
    }

    MessageScript yes;
    window->cmdElimina->click();
    EXPECT_EQ(yes.texts, QStringList{QStringLiteral(
                             "L'operazione eliminerà l'utente dall'archivio. Sei sicuro di voler continuare?")});
    EXPECT_EQ(userCount(), 1);
    // The function rows have to go with the user; otherwise a later user with the same login would
    // find them waiting.
    EXPECT_TRUE(storedFunctions(QStringLiteral("Mario")).empty());
    // After the deletion the window goes back to the first user instead of staying on an empty
    // record.
    EXPECT_EQ(window->txtFields[0]->text(), kAdmin);
}

TEST_F(UsersWindowTest, WithoutUsersDeleteAnswersTheIntegrityMessage)
{
    // Removes even the administrator before the window opens, so there is no current record to
    // delete.
    inst.execShared(QStringLiteral("DELETE FROM Utente"));
    open();
    MessageScript messages;
    window->cmdElimina->click();
    // Two messages are expected, and the assertion guards the access to the second, which is the
    // one compared.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts.at(1), QStringLiteral("Non è stato possibile eliminare l'utente per le regole di integrità"));
}

TEST_F(UsersWindowTest, DataControlAndSummaryTree)
{
    addUser("Bruno", "x");
    addUser("Carla", "x");
    open();
    // The position counts from 1, and the total is the administrator plus the two added users.
    EXPECT_EQ(window->Data1->text(), QStringLiteral("Utenti: 1/3"));
    showUser(QStringLiteral("Bruno"));

    // Tab 1 holds the tree, and the frame with the buttons is hidden while that tab is shown.
    window->SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(window->frmCommand->isVisible());
    QTreeWidgetItem *root = window->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("N01 - Negozio"));
    ASSERT_EQ(root->childCount(), 3);
    // Child 0 is the administrator, so Bruno is child 1. His node is already current because he
    // was on display when the tab changed.
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Bruno - Utente Bruno"));
    EXPECT_EQ(window->TreeView1->currentItem(), root->child(1));

    // Choosing a user in the tree shows it; the root shows the first.
    window->TreeView1->setCurrentItem(root->child(2));
    window->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(window->frmCommand->isVisible());
    EXPECT_EQ(window->txtFields[0]->text(), QStringLiteral("Carla"));
    EXPECT_EQ(window->Data1->text(), QStringLiteral("Utenti: 3/3"));
    window->SSTab1->setCurrentIndex(1);
    // The root stands for no user, so returning to the first tab shows the first record, the
    // administrator, instead of Carla.
    window->TreeView1->setCurrentItem(window->TreeView1->topLevelItem(0));
    window->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(window->txtFields[0]->text(), kAdmin);
}

// A user made in the window logs in at the next start with its password and
// holds the rights ticked for it, and no other.
TEST_F(UsersWindowTest, NewUserLogsInAtTheNextStartWithItsRights)
{
    open();
    fillNew(QStringLiteral("Mario"), QStringLiteral("segreta"), QStringLiteral("segreta"));
    tick(42, true);  // Strumenti - Profilo utenti
    tick(43, true);  // Strumenti - Opzioni
    window->cmdUpdate->click();
    // The window goes before the database it works on is closed. Clearing the login as well means
    // that the user name checked later can only come from the new start.
    window.reset();
    shared().gDatabase.close();
    shared().gUserLogin.clear();

    StartupWindows windows;
    UlvoStartup startup({inst.installDir()}, windows);
    int attempts = 0;
    // A std::function because the callback hands itself on for the second attempt. It is captured
    // by reference, so it has to outlive startup.Main().
    std::function<void(QWidget *)> login = [&](QWidget *w) {
        auto *dialog = qobject_cast<frmLogin *>(w);
        if (!dialog)
            return;
        dialog->txtUserName->setText(QStringLiteral("Mario"));
        // A wrong password is refused first.
        dialog->txtPassword->setText(++attempts == 1 ? QStringLiteral("sbagliata") : QStringLiteral("segreta"));
        if (attempts == 1) {
            // Registered before the click, since the refusal opens a message box inside that click
            // and something must close it for the click to return.
            ulvotest::whenModal([](QWidget *box) {
                if (auto *m = qobject_cast<QMessageBox *>(box))
                    m->accept();
            });
            dialog->cmdOK->click();
            // By now the message box is gone and the login dialog is still open, so the same
            // callback is set up again for the attempt with the right password.
            ulvotest::whenModal(login);
            return;
        }
        dialog->cmdOK->click();
    };
    // The start's wait window lets events run before the login shows: the
    // answers begin once it does.
    QTimer loginShown;
    // With interval 0 the timer fires whenever the event loop is idle, so it polls until the
    // active modal window is the login dialog.
    loginShown.setInterval(0);
    QObject::connect(&loginShown, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<frmLogin *>(QApplication::activeModalWidget())) {
            // Stopped before answering, because the click inside login() runs a nested event loop
            // in which the timer would fire again and answer twice.
            loginShown.stop();
            login(dialog);
        }
    });
    loginShown.start();
    // Returns only once the login has been settled, so the answers above must already be waiting
    // when it is called.
    ASSERT_EQ(startup.Main(), StartOutcome::Started);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(shared().gUserLogin, QStringLiteral("Mario"));

    MDIFormMain *main = windows.mainWindow();
    ASSERT_NE(main, nullptr);
    std::set<std::string> held;
    for (const GovernedItem &g : governedMenuItems()) {
        if (UserRights::UserHasFunction(shared().gDatabase, QStringLiteral("Mario"), QString::fromLatin1(g.key)))
            held.insert(g.item);
        // Checks one direction only: an enabled item must be backed by a right. An item can hold
        // its right and still be disabled for another reason, so the opposite is not required.
        if (main->menuItem(QString::fromLatin1(g.item))->isEnabled()) {
            EXPECT_TRUE(held.count(g.item)) << g.item;
        }
    }
    // The rights are looked up by key but collected by menu item: the two ticked functions yield
    // these two items and no more.
    EXPECT_EQ(held, (std::set<std::string>{"mnuStrumenti(4)", "mnuStrumenti(6)"}));
    EXPECT_TRUE(main->menuItem(QStringLiteral("mnuStrumenti(6)"))->isEnabled());
    EXPECT_TRUE(main->menuItem(QStringLiteral("mnuStrumenti(4)"))->isEnabled());
    // An item whose right was not ticked, as a counterexample to the two enabled ones.
    EXPECT_FALSE(main->menuItem(QStringLiteral("mnuModifica(1)"))->isEnabled());
}

} // namespace
