// A command without switches opens its window: RUN_CMD alone shows the user
// commands, on its own, and lives until it is closed.
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/shell/testinstallation.h"
#include "tests/ulvo95/shell/windowkeys.h"

#include "scambo/app/commandregistry.h"
#include "scambo/app/jobcontext.h"
#include "scambo/import/frmimport.h"
#include "scambo/import/frmtestform.h"
#include "scambo/import/transcodingwindows.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/usercommands/frmcommand.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

// Every concern's commands, registered once per program as its start does
// (their saved queries go into the process's one registry).
CommandRegistry &Registry()
{
    // In place: the test window's command keeps a reference to it.
    static CommandRegistry registry;
    static const bool registered = (registerAllCommands(registry), true);
    (void)registered;
    return registry;
}

} // namespace

TEST(WindowCommand, RunCmdAloneOpensTheUserCommandWindowWithTheStoredCommands)
{
    ulvotest::TestInstallation inst;
    inst.execData(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('NOTTE', 'Di notte')"));
    inst.openShared();
    const Invocation inv = Registry().resolve({QStringLiteral("/a"), QStringLiteral("run_cmd")});
    ASSERT_FALSE(inv.batch);
    ulvotest::RecordingNotifier notifier;
    JobContext context{ulvo::shared(), notifier, inv.arguments};
    inv.command->window(context);

    QPointer<ulvo::usercommands::frmCommand> window;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *c = qobject_cast<ulvo::usercommands::frmCommand *>(w))
            window = c;
    }
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(window->lstData->count(), 1);
    EXPECT_EQ(window->lstData->item(0)->text(), QStringLiteral("NOTTE - Di notte"));
    EXPECT_TRUE(window->cmdClose->isEnabled());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "closed for good: the program ends with its last window";
    EXPECT_TRUE(notifier.seen.empty());
}

namespace {

template <class T>
std::vector<T *> Windows()
{
    std::vector<T *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *c = qobject_cast<T *>(w); c && c->isVisible())
            found.push_back(c);
    }
    return found;
}

void CloseAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(WindowCommand, TheImportCommandsOpenTheImportWindowInTheirModeAndTheTestWindowRunsCommandLines)
{
    ulvotest::TestInstallation inst;
    inst.openShared();
    CommandRegistry &registry = Registry();
    ulvotest::RecordingNotifier notifier;
    struct Case
    {
        QStringList line;
        int mode;
    } cases[] = {{{}, 0}, {{"/A", "importa_carcassa"}, 1}, {{"/A", "SCANNER_IMP_CARCASSA"}, 1}, {{"/A", "IMPORT_SCALE"}, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.join(QLatin1Char(' ')).toStdString());
        const Invocation inv = registry.resolve(c.line);
        ASSERT_FALSE(inv.batch);
        JobContext context{ulvo::shared(), notifier, inv.arguments};
        inv.command->window(context);
        const auto windows = Windows<frmImport>();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->sTipoFormStart, c.mode);
        CloseAll();
    }

    const Invocation test = registry.resolve({QStringLiteral("/A"), QStringLiteral("TEST_FORM")});
    JobContext context{ulvo::shared(), notifier, test.arguments};
    test.command->window(context);
    const auto forms = Windows<frmTestForm>();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0]->windowTitle(), QStringLiteral("Form1"));
    forms[0]->Command[2]->click();  // "Importazione carcassa"
    const auto imports = Windows<frmImport>();
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0]->windowTitle(), QStringLiteral("Importazione carcassa Preset"));
    forms[0]->Command[3]->click();  // "Trascodifica Flag"
    ASSERT_EQ(Windows<frmTrascFlag>().size(), 1u);
    EXPECT_EQ(Windows<frmTrascFlag>()[0]->sDesFieldPluDB, QStringLiteral("fAttivo"));
    forms[0]->Command[4]->click();  // the barcode formats, nothing shown
    EXPECT_TRUE(notifier.seen.empty());
    CloseAll();
}

// Every window Scambo's commands open, keyboard only: Alt and a letter no
// control of the window holds changes no box, combo or list (Alt+O and
// Alt+E among them), and Esc presses the window's Annulla, or its Chiudi
// when it shows no Annulla ("Esportazione totali" among them) or when its
// Annulla only clears the choices and leaves nothing ("Cancella Tabelle");
// Tab passes over read-only boxes.
TEST(WindowCommand, AltChordsTypeNothingAndEscPressesAnnullaOrChiudiInEveryWindow)
{
    // As Scambo's start does.
    ulvo::KeyboardRules::install();
    ulvotest::TestInstallation inst;
    inst.openShared();
    ulvotest::RecordingNotifier notifier;
    ulvo::Notifier::install(&notifier);
    QStringList changed;
    QStringList escMissed;
    QStringList tabStops;
    QStringList walked;
    for (const CommandSpec &spec : Registry().commands()) {
        if (!spec.window)
            continue;
        Invocation inv;
        try {
            inv = Registry().resolve({QStringLiteral("/A"), spec.name});
        } catch (const BadArguments &) {
            continue;
        }
        if (inv.batch)
            continue;
        JobContext context{ulvo::shared(), notifier, inv.arguments};
        inv.command->window(context);
        // A window pressed shut may take others with it while the walk waits
        // for the next one: each is held by a guard, never by a bare pointer.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows << window;
        for (const QPointer<QWidget> &window : windows) {
            if (!window || !window->isVisible() || qobject_cast<QMenu *>(window))
                continue;
            const QString name = spec.name + u' ' + window->objectName();
            walked << name;
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window)) {
                if (window)
                    ADD_FAILURE() << name.toStdString() << " does not take the keyboard";
                continue;
            }
            for (const QString &c : ulvotest::changedByAltChords(window, window->windowHandle()))
                changed << name + u' ' + c;
            for (const QString &box : ulvotest::tabStopsOnReadOnly(window))
                tabStops << name + u' ' + box;
            // Where Annulla only clears the window's boxes, Esc leaves by Chiudi.
            const bool leavesByChiudi = window->objectName() == QLatin1String("frmClearTabelle")
                                        || window->objectName() == QLatin1String("frmModificaPlu");
            QPushButton *expected = leavesByChiudi ? window->findChild<QPushButton *>(QStringLiteral("cmdChiudi"))
                                                   : ulvotest::escButton(window);
            if (!expected || !expected->isEnabled())
                continue;
            QSignalSpy pressed(expected, &QPushButton::clicked);
            const QList<QWidget *> inputs = ulvotest::reachableInputs(window);
            (inputs.isEmpty() ? window.data() : inputs.first())->setFocus();
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            if (pressed.count() != 1)
                escMissed << name + QStringLiteral(": Esc did not press ") + ulvotest::shown(expected->text());
        }
        CloseAll();
    }
    ulvo::Notifier::install(nullptr);
    EXPECT_GT(walked.size(), 5) << walked.join(u',').toStdString();
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(escMissed.isEmpty()) << escMissed.join(u'\n').toStdString();
    EXPECT_TRUE(tabStops.isEmpty()) << "Tab stops on these read-only boxes: " << tabStops.join(u' ').toStdString();
}
