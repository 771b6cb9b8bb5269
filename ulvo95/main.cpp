// ulvo95: the back office of the shop's scales.
#include "installation/tempfolder.h"
#include "platform/locale.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/options/storemanagement.h"
#include "ulvo95/shell/startup.h"
#include "ulvo95/shell/startupwindows.h"
#include "ulvo95/widgets/keyboardrules.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/storeinput.h"

#include <QApplication>

#include <cstdio>

namespace {
using namespace ulvo::strings::mainwindow;

// The start needs a screen for its windows; without one Qt would abort.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "%s\n", qPrintable(ulvo::LoadResString(kStrNoScreen)));
        return 2;
    }
    // Started outside a session, it gets a runtime folder of its own; where
    // none can be made, its start names the temporary folder in Italian.
    const ulvo::installation::RuntimeFolder runtimeFolder;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ulvo95"));
    platform::AppLocale::install();
    platform::AppLocale::installTranslations();
    ulvo::KeyboardRules::install();
    // Message boxes carry the title the main window shows.
    ulvo::ShellWindows::setProgramTitle(ulvo::LoadResString(ulvo::strings::shell::kStrProgram));

    ulvo::MessageBoxNotifier notifier;
    ulvo::Notifier::install(&notifier);
    ulvo::options::InstallStoreManagement();
    ulvo::InstallStoreDialogs();
    ulvo::shell::StartupWindows windows;
    ulvo::shell::UlvoStartup startup({QCoreApplication::applicationDirPath()}, windows);
    switch (startup.Main()) {
    case ulvo::shell::StartOutcome::Started:
        break;
    case ulvo::shell::StartOutcome::LoginCancelled:
        return 0;
    case ulvo::shell::StartOutcome::AlreadyRunning:
    case ulvo::shell::StartOutcome::Failed:
        return 1;
    }
    return app.exec();
}
