#pragma once
// The start of ulvo95, step by step: one running instance, the installation
// marker, the first configuration, the settings and the driver check, the
// database, the login, the store options, the driver environment and the main
// window. Any failure shows the start-failure message and marks the
// installation "NOT_INSTALLED", so that the next start configures again.
//
// The folders and every window the start shows are given from outside, so
// that each step can be driven without a screen.
#include <QString>

#include <memory>

class QLockFile;

namespace ulvo {
class FormWait;
}

namespace ulvo::shell {

// What the start shows.
class StartupUi
{
public:
    virtual ~StartupUi() = default;
    // First configuration: the driver folder; "" when the window was closed.
    virtual QString askDriverFolder(const QString &proposal) = 0;
    // True when a user logged in; false when the login was cancelled.
    virtual bool login() = 0;
    virtual void showSplash() = 0;
    virtual void closeSplash() = 0;
    // Creates, loads and shows the main window.
    virtual void showMainWindow() = 0;
    virtual void alreadyRunning(const QString &text, const QString &title) = 0;
    virtual void startFailed(const QString &text, const QString &title) = 0;
    // What the start did with a change of the stores cut short.
    virtual void settled(const QString &text, const QString &title) = 0;
};

struct StartupFolders
{
    // The folder of the program: marker, default paths, and beside the
    // marker the lock that lets one program run per installation, whoever
    // is logged in.
    QString installDir;
};

enum class StartOutcome { Started, AlreadyRunning, Failed, LoginCancelled };

class UlvoStartup
{
public:
    UlvoStartup(StartupFolders folders, StartupUi &ui);
    ~UlvoStartup();
    UlvoStartup(const UlvoStartup &) = delete;
    UlvoStartup &operator=(const UlvoStartup &) = delete;

    // The whole start; Started leaves the main window shown and the instance
    // lock held until this object goes.
    StartOutcome Main();

    // Reads the marker; at a first configuration writes the default settings
    // and sets first. False only when the marker is missing.
    bool CheckInstall(bool &first);
    // Reads section "Environment" into the shared state, creates the import
    // folder and checks the driver; false at the first failed check.
    bool LoadSettings();

    // The Windows-style defaults of the first configuration, mapped onto this
    // installation ("c:\Rq740" becomes the installation's parent folder/Rq740).
    QString defaultDriverFolder() const;

private:
    // Carries the databases of an earlier release forward under the wait
    // window; false when the person waiting stopped it (already told).
    bool CarryDatabasesForward();
    // Shows the start's wait window, if it is not up, with step under way.
    void waitFor(const QString &step);
    // False while another program holds it; notALock then says what stands
    // under its name when that is no lock at all.
    bool takeInstanceLock(QString &notALock);
    void writeDefaults();
    StartOutcome fail();

    StartupFolders m_folders;
    // The wait window of the start: up from before its first slow step
    // until the next window the start shows takes its place.
    std::unique_ptr<FormWait> m_wait;
    std::unique_ptr<StartupUi> m_shown;  // the ui given, each window taking the wait's place
    StartupUi &m_ui;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace ulvo::shell
