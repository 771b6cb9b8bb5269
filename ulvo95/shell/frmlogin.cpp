/*
 * Takes a login name and a password, has them checked and reports the result through OK and login.
 * cmdOK_Click runs m_check, which is the caller's function or, without one,
 * LoginStore::checkPassword on the working database. On success it normally calls LogIn, which
 * makes the name the current user and saves it, and then closes the window. After forStore that
 * step is left to the caller, so forStore has to be called before the user can press OK.
 */
#include "ulvo95/shell/frmlogin.h"

#include "platform/settingsstore.h"
#include "platform/units.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/profilekeys.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/loginstore.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/pointershape.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace ulvo::shell {

namespace {
using namespace ulvo::strings::shell;
using ulvo::strings::mainwindow::kStrLoginCaption;
using ulvo::strings::mainwindow::kStrLoginTitle;
using ulvo::strings::mainwindow::kStrPassword;
using ulvo::strings::mainwindow::kStrStoreLogin;
using ulvo::strings::mainwindow::kStrUserName;
using ulvo::strings::mainwindow::kStrWrongPassword;
constexpr int kIconProgram = 30004;

const QString kProfile = ProfileKeys::section();
const QString kLastLogin = ProfileKeys::lastLogin();
} // namespace

frmLogin::frmLogin(QWidget *parent, Check check)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_check(check ? std::move(check) : Check([](const QString &login, const QString &password) {
        // gDatabase is looked up when the check runs, not when the window is built, so a login is
        // tested against the database that is current when OK is pressed.
        return shell::LoginStore::checkPassword(shared().gDatabase, login, password);
    }))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(LoadResString(kStrLoginCaption));
    setWindowIcon(ResIcon(kIconProgram));
    setMinimumSize(platform::twipsToPixels(3750), platform::twipsToPixels(1590));

    lblLabels[0] = new QLabel(LoadResString(kStrUserName) + QLatin1Char(':'), this);
    lblLabels[0]->setObjectName(QStringLiteral("lblLabels_0"));
    lblLabels[1] = new QLabel(LoadResString(kStrPassword) + QLatin1Char(':'), this);
    lblLabels[1]->setObjectName(QStringLiteral("lblLabels_1"));
    txtUserName = new QLineEdit(platform::SettingsStore().value(kProfile, kLastLogin), this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(LoadResString(kStrOk), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(LoadResString(kStrCancel), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);

    // The store a login opens, named in the window: the caption is too short for it.
    lblStore = new QLabel(this);
    lblStore->setObjectName(QStringLiteral("lblStore"));
    // forStore puts a store's name into this text; as plain text, characters that look like markup
    // are shown as they are.
    lblStore->setTextFormat(Qt::PlainText);
    lblStore->setWordWrap(true);
    QFont bold = lblStore->font();
    bold.setBold(true);
    lblStore->setFont(bold);
    // A hidden widget takes no room in the grid, so row 0 collapses in an ordinary login until
    // forStore shows the label.
    lblStore->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblStore, 0, 0, 1, 2);
    grid->addWidget(lblLabels[0], 1, 0);
    grid->addWidget(txtUserName, 1, 1);
    grid->addWidget(lblLabels[1], 2, 0);
    grid->addWidget(txtPassword, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // With a name already filled in, typing can start at the password. On a first start the name
    // is empty and the focus stays with the first field in the tab order, the user name.
    if (!txtUserName->text().isEmpty())
        txtPassword->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
}

void frmLogin::cmdOK_Click()
{
    const QString login = txtUserName->text();
    bool valid = false;
    // A database error is shown here: nothing may cross the event loop. The
    // check takes a moment on purpose (the password hash is slow to compute).
    if (!guardedSlot(this, [this, &login, &valid] {
            // This object lives only inside the lambda, so it is gone, even after an exception,
            // before the message box for a wrong password opens.
            const PointerShape working(Qt::WaitCursor);
            valid = m_check(login, txtPassword->text());
        }))
        return;
    if (!valid) {
        QMessageBox box(QMessageBox::NoIcon, LoadResString(kStrLoginTitle), LoadResString(kStrWrongPassword),
                        QMessageBox::Ok, this);
        AskUser(box);
        txtPassword->setFocus();
        // With the rejected password selected, the next key typed replaces it.
        txtPassword->selectAll();
        return;
    }
    // The local variable hides the member of the same name, so this-> is needed here.
    this->login = login;
    if (m_commit)
        LogIn(login);
    // Set after LogIn and before accept(), so a caller that finds OK true after exec() can rely on
    // the login being recorded.
    OK = true;
    accept();
}

void frmLogin::forStore(const QString &storeName)
{
    // cmdOK_Click now skips LogIn, so gUserLogin and the saved name go on naming the user of the
    // working store if opening the new one fails. Nothing sets the flag back: this window object
    // stays a login to a store.
    m_commit = false;
    lblStore->setText(LoadResString(kStrStoreLogin).arg(storeName));
    lblStore->show();
}

void frmLogin::LogIn(const QString &login)
{
    shared().gUserLogin = login;
    platform::SettingsStore settings;
    // This is the same section and key from which the constructor fills txtUserName, which is how
    // the name comes back at the next login.
    settings.setValue(kProfile, kLastLogin, login);
    // The login goes on: only the name offered next time is not kept.
    if (!settings.sync())
        Notifier::current().message(Notifier::Kind::Warning,
                                    LoadResString(kStrSettingsNotSaved).arg(settings.filePath(), settings.error()));
}

void frmLogin::cmdCancel_Click()
{
    OK = false;
    // The base class is named on purpose: a plain reject() would reach the override below, which
    // calls this method again, without end.
    QDialog::reject();
}

// Esc and the close box count as Cancel.
void frmLogin::reject()
{
    cmdCancel_Click();
}

} // namespace ulvo::shell
