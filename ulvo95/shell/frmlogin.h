#pragma once
// The login window shown before the main window exists.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ulvo {

class frmLogin : public QDialog
{
    Q_OBJECT
public:
    // Checks a login and password; the users table when none is given.
    using Check = std::function<bool(const QString &login, const QString &password)>;

    explicit frmLogin(QWidget *parent = nullptr, Check check = {});

    // True after a successful login; false until then and after Cancel.
    bool OK = false;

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
};

} // namespace ulvo
