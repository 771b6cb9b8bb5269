// ulvopatch: installs the patch kit of its current folder over the installation.
#include "installation/installjournal.h"
#include "platform/error.h"
#include "platform/locale.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvopatch/patchinstall.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using namespace ulvo::strings::patchinstaller;
using namespace ulvo::strings::shell;

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// A box with a screen, else standard error: the exit status tells the outcome.
void report(bool window, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    if (!window) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(title), qPrintable(text));
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], ulvopatch::kLoadCheckArg) == 0)
        return ulvopatch::TryLoadLibrary(argv[2]);

    const bool window = hasDisplay();
    std::unique_ptr<QCoreApplication> app = window ? std::make_unique<QApplication>(argc, argv)
                                                   : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("UlvoPatch"));
    platform::AppLocale::install();

    platform::SettingsStore settings;
    std::optional<ulvo::installation::PatchEnvironment> env;
    try {
        env = ulvo::installation::CheckEnvironment(settings, QDir::currentPath());
    } catch (const ulvo::Error &e) {
        // The kit's own "Release.stp" refuses it.
        std::fprintf(stderr, "%s\n", qPrintable(e.detail()));
        report(window, QMessageBox::Critical, ulvo::LoadPatchResString(kStrTitle), ulvopatch::FailureText(e));
        return 2;
    }
    if (!env) {
        // A settings file that is no regular file is never read: said alone,
        // as it is, since installing the product again would not mend it.
        const QString why = settings.problem();
        report(window, QMessageBox::NoIcon, ulvo::LoadPatchResString(kStrAttention),
               why.isEmpty() ? ulvo::LoadPatchResString(kStrStartFailed)
                             : ulvo::LoadPatchResString(kStrFileUnreadable).arg(settings.filePath(), why));
        return 1;
    }
    const QString title = ulvo::LoadPatchResString(kStrTitle) + env->release;
    // A change cut short (an install, a change of the stores) is completed
    // or undone before the kit is looked at, and the user is told which
    // (standard error and the log have it already).
    ulvo::installation::StartSettlement settled = ulvo::installation::SettleAtStart(QStringLiteral("ulvopatch"));
    // The install takes the change lock for itself.
    settled.hold.reset();
    if (!settled.refusal.isEmpty()) {
        report(window, QMessageBox::Critical, title,
               settled.busy ? settled.refusal : ulvo::LoadPatchResString(kStrNotInstalled) + settled.refusal);
        return 2;
    }
    if (window && !settled.done.isEmpty())
        report(window, QMessageBox::Information, title, settled.done);
    ulvopatch::InstallOptions options;
    options.loadCheck = ulvopatch::ChildLoadCheck(QCoreApplication::applicationFilePath());
    options.onStep = ulvopatch::StopAtStepFromEnvironment();
    try {
        const QStringList installed = ulvopatch::InstallPatch(*env, settings, options);
        const QString list = installed.isEmpty() ? ulvo::LoadPatchResString(kStrNoFile) : installed.join(QLatin1Char('\n'));
        report(window, QMessageBox::Warning, title,
               ulvo::LoadPatchResString(kStrCompleted) + QStringLiteral("\n\n") + ulvo::LoadPatchResString(kStrInstalledFiles)
                   + QLatin1Char('\n') + list);
        return 0;
    } catch (const ulvo::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.detail()));
        report(window, QMessageBox::Critical, title, ulvopatch::FailureText(e));
        return 2;
    }
}
