#pragma once
// The data migration window: mode 0 carries an earlier archive chosen by the
// user into the working data database, mode 1 rebuilds every store's
// database. Closing it ends the program (it is Scambo's only window).
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ulvo::scambo::maintenance {

class frmTrasfDati : public QWidget
{
    Q_OBJECT
public:
    // iTipoForm: 0 MIGRAZIONE_DATI, 1 MIGRAZIONE_ESERCENTI.
    explicit frmTrasfDati(int iTipoForm, QWidget *parent = nullptr);

    int iTipoForm() const { return m_tipoForm; }
    // The open-file dialog; a test puts its own answers here.
    std::function<QString(QWidget *parent, const QString &title)> chooseFile;

    QLineEdit *txtfield = nullptr;
    QLineEdit *txtEnd = nullptr;
    QPushButton *cmdFile = nullptr;
    QProgressBar *prgNumTab = nullptr;
    QLabel *lblStatus = nullptr; // lblLabels(2)
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdChiudi = nullptr;

    void ApplyMode();
    void cmdFile_Click();
    void cmdOK_Click();

private:
    void chooseArchive();
    void showProgress(const QString &status, int value, int maximum);

    int m_tipoForm = 0;
};

} // namespace ulvo::scambo::maintenance
