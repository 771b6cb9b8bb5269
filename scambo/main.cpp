// scambo: the companion program of ulvo95, run from a command line.
#include "installation/tempfolder.h"
#include "platform/locale.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/batchnotifier.h"
#include "scambo/app/commandregistry.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/scambostartup.h"
#include "scambo/app/settingslocation.h"
#include "ulvo95/reportwindows/reportpreview.h"
#include "ulvo95/reportwindows/reportwait.h"
#include "ulvo95/widgets/keyboardrules.h"
#include "ulvo95/widgets/messageboxnotifier.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdlib>
#include <optional>

namespace {

using namespace ulvo::strings::mainwindow;

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// A batch run's standard error holds its own lines, each also in its log:
// what the libraries beneath it warn of (SQLite's words, a file's system
// error, in whatever language) goes to the log alone, as detail.
ulvo::scambo::BatchNotifier *g_details = nullptr;

void detailToTheLog(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // A warning of the log's own writing would come back here.
    static thread_local bool writing = false;
    if (type == QtFatalMsg) {
        QTextStream(stderr) << text << Qt::endl;
        std::abort();
    }
    if (!g_details || writing || type == QtDebugMsg)
        return;
    writing = true;
    g_details->note(text);
    writing = false;
}

bool asksHelp(const QStringList &args)
{
    return args.size() == 1
        && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")
            || args.first() == QLatin1String("/?"));
}

} // namespace

int main(int argc, char **argv)
{
    using namespace ulvo::scambo;

    // Before anything reads a setting: the settings of the installation the
    // program runs from, also when the caller's environment names none.
    UseInstallationSettings(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    CommandRegistry registry;
    registerAllCommands(registry);
    if (asksHelp(args)) {
        QTextStream(stdout) << registry.help();
        return ExitCode::Success;
    }

    std::optional<Invocation> invocation;
    std::optional<BadArguments> refused;
    try {
        invocation = registry.resolve(args);
    } catch (const BadArguments &e) {
        refused = e;
    }
    const bool batch = !invocation || invocation->batch;
    // A batch run shows nothing and needs no screen.
    if (batch)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!hasDisplay()) {
        QTextStream(stderr) << ulvo::LoadResString(kStrNoScreen) << Qt::endl;
        return ExitCode::NotInstalled;
    }
    // Started outside a session (cron) the program has no runtime folder, and
    // the window system would say so in English first: it gets one of its
    // own, private to the run and gone with it.
    const ulvo::installation::RuntimeFolder runtimeFolder;

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Scambo"));
    platform::AppLocale::install();
    platform::AppLocale::installTranslations();
    // The subtotal windows it shows print to the preview as ulvo95's do,
    // under the same wait window.
    ulvo::reports::usePreviewWindow();
    ulvo::reports::useWaitWindow();
    ulvo::KeyboardRules::install();

    BatchNotifier batchNotifier(invocation ? invocation->command->name : args.join(QLatin1Char(' ')));
    if (batch) {
        g_details = &batchNotifier;
        qInstallMessageHandler(&detailToTheLog);
        for (const QString &said : ulvo::installation::RuntimeFolder::held())
            batchNotifier.note(said);
    }
    ulvo::MessageBoxNotifier windowNotifier;
    ulvo::Notifier &notifier = batch ? static_cast<ulvo::Notifier &>(batchNotifier) : windowNotifier;
    ulvo::Notifier::install(&notifier);

    // The log also takes the lines a window command writes there.
    ScamboStartup startup(notifier, &batchNotifier);
    const std::optional<int> code = refused ? startup.Refuse(*refused) : startup.Run(*invocation);
    const int status = code ? *code : app.exec();
    ulvo::Notifier::install(nullptr);
    qInstallMessageHandler(nullptr);
    g_details = nullptr;
    return status;
}
