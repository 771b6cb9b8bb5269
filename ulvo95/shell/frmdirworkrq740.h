#pragma once
// First-start window: asks for the folder of the scale-communication driver.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ulvo::shell {

class frmDirWorkRq740 : public QDialog
{
    Q_OBJECT
public:
    // proposal: the folder shown at first.
    explicit frmDirWorkRq740(const QString &proposal, QWidget *parent = nullptr);

    // The accepted folder; empty when the window was closed by its close box.
    QString folder() const { return m_folder; }

    QLabel *lblLabels = nullptr;
    QLineEdit *txtfield = nullptr;
    QPushButton *cmdFirst = nullptr;

private:
    void cmdFirst_Click();

    QString m_folder;
};

} // namespace ulvo::shell
