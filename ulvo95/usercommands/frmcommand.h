#pragma once
// The list of user-defined commands, with their editing, and the window in
// which a command runs and logs its lines. Opened from the menu it is a
// child window of the main window; a command chosen by its description from
// the "Utilità" menu runs in a hidden one, shown only when a line fails.
#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QMdiArea;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace ulvo::usercommands {

class frmCommand : public QWidget
{
    Q_OBJECT
public:
    // area: the client area the window shows itself in when a run fails
    // while it is not shown there.
    explicit frmCommand(QMdiArea *area = nullptr, QWidget *parent = nullptr);

    void LoadList();
    // Runs the command whose code sCodComm holds (callers pass the same code
    // as sCmd); true when no line failed. A failure shows the window.
    bool RunCommand(const QString &sCmd);
    // Runs the first command with the description sCmd; nothing when none
    // has it. Only the list, the log and "Chiudi" stay visible.
    bool RunCommandMenu(const QString &sCmd);

    // The menu's run of a command by description: in the open command
    // window, or in a hidden one that stays only when the run failed.
    static void RunMenuCommand(QMdiArea *area, const QString &description);

    QString sCodComm;

    QTabWidget *SSTab1 = nullptr;
    QListWidget *lstData = nullptr;
    QLabel *lblLog = nullptr;
    QPlainTextEdit *txtLog = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdProperty = nullptr;
    QPushButton *cmdRun = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    void Form_Activate();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdProperty_Click();
    void cmdRun_Click();
    QString selectedCode() const;
    bool isShown() const;
    void hideWindow();
    void showWindow();

    QPointer<QMdiArea> m_area;
};

} // namespace ulvo::usercommands
