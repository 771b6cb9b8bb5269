/*
 * Puts the questions, messages and windows of the start on the screen. The folder window, the
 * login and the message boxes run their own loop and return only once they are closed. The splash
 * and the main window are merely shown, so the start goes on behind them.
 */
#include "ulvo95/shell/startupwindows.h"

#include "ulvo95/shell/frmdirworkrq740.h"
#include "ulvo95/shell/frmlogin.h"
#include "ulvo95/shell/frmsplash.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace ulvo::shell {

StartupWindows::StartupWindows() = default;

StartupWindows::~StartupWindows()
{
    closeSplash();
}

QString StartupWindows::askDriverFolder(const QString &proposal)
{
    frmDirWorkRq740 window(proposal);
    window.exec();
    return window.folder();
}

bool StartupWindows::login()
{
    frmLogin window;
    window.exec();
    return window.OK;
}

void StartupWindows::showSplash()
{
    // The pointer turns null when a closed splash is deleted, so a later call makes a new one.
    if (!m_splash)
        m_splash = new frmSplash;
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash->show();
    m_splash->repaint();
    QCoreApplication::processEvents();
}

void StartupWindows::closeSplash()
{
    if (m_splash)
        m_splash->close();
}

void StartupWindows::showMainWindow()
{
    auto main = std::make_unique<MDIFormMain>();
    RegisterMainWindowParts(*main);
    main->Form_Load();
    // Kept only after Form_Load has returned: if the load throws, mainWindow() still gives what it
    // gave before.
    m_main = std::move(main);
    m_main->showMaximized();
}

void StartupWindows::alreadyRunning(const QString &text, const QString &title)
{
    QMessageBox::critical(nullptr, title, text);
}

void StartupWindows::startFailed(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.exec();
}

void StartupWindows::settled(const QString &text, const QString &title)
{
    QMessageBox::information(nullptr, title, text);
}

} // namespace ulvo::shell
