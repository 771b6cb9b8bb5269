#pragma once
// The about window: the program's title and release.
#include <QDialog>

class QLabel;
class QPushButton;

namespace ulvo::shell {

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    void SetCaptions();

    QLabel *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private:
    void StartSysInfo();
};

} // namespace ulvo::shell
