#pragma once
// The windows of the start: first-start folder, login, splash, main window
// and the start messages.
#include "ulvo95/shell/startup.h"

#include <QPointer>

#include <memory>

namespace ulvo::shell {

class MDIFormMain;
class frmSplash;

class StartupWindows : public StartupUi
{
public:
    StartupWindows();
    ~StartupWindows() override;

    QString askDriverFolder(const QString &proposal) override;
    bool login() override;
    void showSplash() override;
    void closeSplash() override;
    void showMainWindow() override;
    void alreadyRunning(const QString &text, const QString &title) override;
    void startFailed(const QString &text, const QString &title) override;
    void settled(const QString &text, const QString &title) override;

    MDIFormMain *mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<MDIFormMain> m_main;
    QPointer<frmSplash> m_splash;
};

} // namespace ulvo::shell
