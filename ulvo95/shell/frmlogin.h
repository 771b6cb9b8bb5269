#pragma once
// The login window shown before the main window exists.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ulvo::shell {

class frmLogin : public QDialog
{
    Q_OBJECT
public:
    // Checks a login and password; the users table when none is given.
    using Check = std::function<bool(const QString &login, const QString &password)>;

    explicit frmLogin(QWidget *parent = nullptr, Check check = {});

    // A login to the store about to be opened: the window names it, and a
    // successful login is only recorded (OK, the login typed); the caller
    // makes it the program's once the store is the working one.
    void forStore(const QString &storeName);
    // The user the program now works for: its login and the login proposed next time.
    static void LogIn(const QString &login);

    // True after a successful login; false until then and after Cancel.
    bool OK = false;
    // The login of the successful login, as typed.
    QString login;

    QLabel *lblStore = nullptr;  // shown only for the login to a store being opened
    QLabel *lblLabels[2] = {nullptr, nullptr};
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    Check m_check;
    bool m_commit = true;
};

} // namespace ulvo::shell
