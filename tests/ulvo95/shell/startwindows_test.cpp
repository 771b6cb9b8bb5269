// The small windows of the start and of long operations: the first-start
// folder, the login and the wait window.
#include "modal.h"
#include "platform/processrunner.h"
#include "platform/settingsstore.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/frmdirworkrq740.h"
#include "ulvo95/shell/frmlogin.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/widgets/formwait.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace ulvo;
using namespace ulvo::shell;
using ulvotest::answerMessageBox;
using ulvotest::SeenMessage;

namespace {

TEST(FirstStartFolder, RefusesAFolderThatDoesNotExistAndKeepsTheWindow)
{
    QTemporaryDir dir;
    frmDirWorkRq740 window(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Primo avvio"));
    EXPECT_EQ(window.lblLabels->text(), QStringLiteral("Directory di installazione di Rq740"));
    SeenMessage seen;
    answerMessageBox(seen);
    window.show();
    QTest::mouseClick(window.cmdFirst, Qt::LeftButton);
    EXPECT_EQ(seen.text, QStringLiteral("La directory non esiste, riprovare"));
    EXPECT_TRUE(window.folder().isEmpty());
    EXPECT_TRUE(window.isVisible());

    window.txtfield->setText(dir.path());
    QTest::mouseClick(window.cmdFirst, Qt::LeftButton);
    EXPECT_EQ(window.folder(), dir.path());
    EXPECT_FALSE(window.isVisible());
}

TEST(FirstStartFolder, ClosedByItsCloseBoxGivesNoFolder)
{
    QTemporaryDir dir;
    frmDirWorkRq740 window(dir.path());
    window.show();
    window.close();
    EXPECT_TRUE(window.folder().isEmpty());
}

class LoginTest : public ::testing::Test
{
protected:
    // Only "Mario" with "segreta" gets in.
    static bool check(const QString &login, const QString &password)
    {
        return login == QLatin1String("Mario") && password == QLatin1String("segreta");
    }
    void SetUp() override
    {
        platform::SettingsStore().setValue(QStringLiteral("Profile"), QStringLiteral("LastLogin"),
                                           QStringLiteral("Amministratore"));
        shared().gUserLogin.clear();
    }
    void type(frmLogin &w, const QString &login, const QString &password)
    {
        w.txtUserName->setText(login);
        w.txtPassword->setText(password);
    }
};

TEST_F(LoginTest, OpensWithTheLastLoginAndItalianCaptions)
{
    frmLogin w(nullptr, &check);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Autorizzazione"));
    EXPECT_EQ(w.lblLabels[0]->text(), QStringLiteral("Nome utente:"));
    EXPECT_EQ(w.lblLabels[1]->text(), QStringLiteral("Password:"));
    EXPECT_EQ(w.cmdOK->text(), QStringLiteral("O&k"));
    EXPECT_EQ(w.cmdCancel->text(), QStringLiteral("Ann&ulla"));
    EXPECT_EQ(w.txtUserName->text(), QStringLiteral("Amministratore"));
    EXPECT_TRUE(w.txtPassword->text().isEmpty());
    EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);
}

TEST_F(LoginTest, FailedAttemptsAreRefusedUntilTheRightPassword)
{
    frmLogin w(nullptr, &check);
    w.show();
    for (const char *wrong : {"sbagliata", ""}) {
        type(w, QStringLiteral("Mario"), QString::fromLatin1(wrong));
        SeenMessage seen;
        answerMessageBox(seen);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_EQ(seen.text, QStringLiteral("Password non valida, riprova!"));
        EXPECT_EQ(seen.title, QStringLiteral("Login"));
        EXPECT_FALSE(w.OK);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtPassword->selectedText(), w.txtPassword->text());
    }
    type(w, QStringLiteral("Mario"), QStringLiteral("segreta"));
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(w.OK);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(shared().gUserLogin, QStringLiteral("Mario"));
    EXPECT_EQ(platform::SettingsStore().value(QStringLiteral("Profile"), QStringLiteral("LastLogin")),
              QStringLiteral("Mario"));
}

// The password check takes a moment on purpose: the hourglass shows while
// it runs, the arrow over the refusal, and nothing is left afterwards.
TEST_F(LoginTest, ThePasswordIsCheckedUnderTheHourglass)
{
    const auto shape = [] {
        const QCursor *pointer = QGuiApplication::overrideCursor();
        return pointer ? pointer->shape() : Qt::ArrowCursor;
    };
    std::vector<Qt::CursorShape> seen;
    frmLogin w(nullptr, [&](const QString &login, const QString &password) {
        seen.push_back(shape());
        return check(login, password);
    });
    w.show();
    type(w, QStringLiteral("Mario"), QStringLiteral("sbagliata"));
    ulvotest::whenModal([&](QWidget *box) {
        seen.push_back(shape());
        box->close();
    });
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    type(w, QStringLiteral("Mario"), QStringLiteral("segreta"));
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(w.OK);
    EXPECT_EQ(seen, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor, Qt::WaitCursor}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LoginTest, CancelAndEscLeaveOkFalseAndTheSettingAlone)
{
    frmLogin w(nullptr, &check);
    w.show();
    type(w, QStringLiteral("Mario"), QStringLiteral("segreta"));
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(w.OK);
    EXPECT_FALSE(w.isVisible());

    frmLogin w2(nullptr, &check);
    w2.show();
    QTest::keyClick(&w2, Qt::Key_Escape);
    EXPECT_FALSE(w2.OK);
    EXPECT_EQ(platform::SettingsStore().value(QStringLiteral("Profile"), QStringLiteral("LastLogin")),
              QStringLiteral("Amministratore"));
    EXPECT_TRUE(shared().gUserLogin.isEmpty());
}

class WaitTest : public ::testing::Test
{
protected:
    void SetUp() override { main.show(); }
    // A box of a child window, with the keyboard.
    QLineEdit *focusedBox()
    {
        auto *child = new QWidget;
        auto *box = new QLineEdit(child);
        (new QVBoxLayout(child))->addWidget(box);
        main.mdiArea()->addSubWindow(child)->show();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        box->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), box);
        return box;
    }
    // The wait of a send, started and stopped.
    void waitOnce()
    {
        {
            FormWait wait(&main);
            wait.StartForm();
            wait.Title(QStringLiteral("Reparto 3"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }));
    }
    MDIFormMain main;
};

TEST_F(WaitTest, StartTitlesStopLeaveTheMainWindowEnabled)
{
    FormWait wait(&main);
    wait.StartForm();
    ASSERT_NE(FormWait::current(), nullptr);
    EXPECT_EQ(FormWait::current()->windowTitle(), QStringLiteral("Trasferimento in corso..."));
    EXPECT_FALSE(main.isEnabled());
    for (const char *title : {"Chiusura giornaliera bilance KL", "Chiusura giornaliera confezionatrici T422",
                              "Chiusura giornaliera bilance SERIE R"}) {
        wait.Title(QString::fromUtf8(title));
        EXPECT_EQ(FormWait::current()->txtTitolo->text(), QString::fromUtf8(title));
        EXPECT_FALSE(main.isEnabled());
    }
    wait.StopForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(FormWait::current(), nullptr);
}

// The wait window stands over the window the work started from: the child
// window that had the keyboard, or the middle of the client area when the
// main window's own menus started it; whole inside the client area, so
// never over the menu bar.
TEST_F(WaitTest, TheWaitWindowStandsOverTheWindowThatStartedIt)
{
    main.resize(1000, 700);
    const QRect client(main.mdiArea()->mapToGlobal(QPoint(0, 0)), main.mdiArea()->size());
    const auto centreOf = [](const QRect &r) { return r.topLeft() + QPoint(r.width() / 2, r.height() / 2); };
    const auto near = [](const QPoint &a, const QPoint &b) { return (a - b).manhattanLength() <= 2; };
    for (const bool fromChild : {false, true}) {
        SCOPED_TRACE(fromChild ? "from a child window" : "from the main window");
        QRect over = client;
        QPointer<QMdiSubWindow> sub;
        if (fromChild) {
            QLineEdit *box = focusedBox();
            sub = qobject_cast<QMdiSubWindow *>(box->parentWidget()->parentWidget());
            ASSERT_NE(sub, nullptr);
            sub->setGeometry(250, 250, 420, 300);
            box->setFocus();
            over = QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
        } else {
            main.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        }
        {
            FormWait wait(&main);
            wait.StartForm();
            frmWait *w = FormWait::current();
            ASSERT_NE(w, nullptr);
            const QRect frame = w->frameGeometry();
            EXPECT_TRUE(near(centreOf(frame), centreOf(over)))
                << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height() << " over " << over.x()
                << ',' << over.y() << ' ' << over.width() << 'x' << over.height();
            EXPECT_TRUE(client.contains(frame)) << frame.y() << " below " << client.y();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (sub)
            delete sub;
    }
}

// A window manager that puts the wait window's title bar above its place
// (over the menus) sees it put back; one that does so more often than the
// window puts it back (or tells the frame late, seen at 1024x768 in a day
// closing) sees the next step put it back below the menus. A child window
// at the top of the client area puts the place at its top.
TEST_F(WaitTest, TheWaitWindowNeverCoversTheMenuBar)
{
    main.show();
    QLineEdit *box = focusedBox();
    box->parentWidget()->parentWidget()->setGeometry(0, 0, 200, 40);
    box->setFocus();
    FormWait wait(&main);
    wait.StartForm();
    frmWait *w = FormWait::current();
    ASSERT_NE(w, nullptr);
    const QPoint top = main.mdiArea()->mapToGlobal(QPoint(0, 0));
    const QPoint place = w->frameGeometry().topLeft();
    EXPECT_EQ(place.y(), top.y());
    const auto below = [&] { return QTest::qWaitFor([&] { return w->frameGeometry().top() >= top.y(); }); };
    w->move(place - QPoint(0, 20));
    EXPECT_TRUE(below()) << w->frameGeometry().top() << " above " << top.y();
    for (int i = 0; i < 5; ++i) {
        w->move(place - QPoint(0, 20));
        QCoreApplication::processEvents();
    }
    wait.Title(QStringLiteral("Chiusura giornaliera confezionatrici T422 - AZZERA TOTALI"));
    EXPECT_TRUE(below()) << w->frameGeometry().top() << " above " << top.y() << " after a step";
    wait.StopForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Annulla ends the driver run under way, refuses the rest of the
// operation's runs, and the next operation runs again.
TEST_F(WaitTest, AnnullaCancelsTheRunsUntilTheWaitStops)
{
    FormWait wait(&main);
    wait.StartForm();
    frmWait *w = FormWait::current();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->cmdAnnulla, nullptr);
    EXPECT_EQ(w->cmdAnnulla->text(), QStringLiteral("Ann&ulla"));
    EXPECT_TRUE(w->cmdAnnulla->isEnabled());
    EXPECT_FALSE(platform::ProcessRunner::cancelRequested());
    w->cmdAnnulla->click();
    EXPECT_TRUE(platform::ProcessRunner::cancelRequested());
    EXPECT_FALSE(w->cmdAnnulla->isEnabled());
    const platform::ProcessResult refused =
        platform::ProcessRunner::run(QStringLiteral("/bin/true"), {}, QDir::tempPath(), std::chrono::seconds(10));
    EXPECT_FALSE(refused.started);
    EXPECT_TRUE(refused.cancelled);
    wait.StopForm();
    EXPECT_FALSE(platform::ProcessRunner::cancelRequested());
}

// While the main window waits, the wait window has the keyboard, its
// Annulla the focus: its access key Alt+U, Esc, or Space on it, cancels
// whatever step is under way.
TEST_F(WaitTest, AnnullaIsReachedByTheKeyboard)
{
    for (const QKeyCombination key : {QKeyCombination(Qt::AltModifier, Qt::Key_U), QKeyCombination(Qt::Key_Escape),
                                      QKeyCombination(Qt::Key_Space)}) {
        FormWait wait(&main);
        wait.StartForm();
        wait.Title(QStringLiteral("Reparto 3"));
        frmWait *w = FormWait::current();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), w->cmdAnnulla);
        // As the system delivers keys: to the active window, whose shortcuts
        // see them first; an access key presses its button a moment later.
        QSignalSpy pressed(w->cmdAnnulla, &QPushButton::clicked);
        QTest::keyClick(w->windowHandle(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(pressed.count() == 1 || pressed.wait());
        EXPECT_TRUE(platform::ProcessRunner::cancelRequested()) << QKeySequence(key).toString().toStdString();
        EXPECT_TRUE(w->isVisible());
        wait.StopForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The step reads whole and in black while the main window waits, and the
// window stays up until the wait ends, whatever the user presses.
TEST_F(WaitTest, TheStepIsWholeEnabledAndTheWindowStaysUntilTheEnd)
{
    FormWait wait(&main);
    wait.StartForm();
    frmWait *w = FormWait::current();
    ASSERT_NE(w, nullptr);
    const QString step = QStringLiteral("Lettura dei totali per la chiusura giornaliera: totali per prodotto delle "
                                        "bilance SERIE R, reparto 12 Macelleria e salumeria");
    wait.Title(step);
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->txtTitolo->isEnabled());
    EXPECT_EQ(w->txtTitolo->text(), step);
    const QRect need = w->txtTitolo->fontMetrics().boundingRect(w->txtTitolo->contentsRect(), Qt::TextWordWrap, step);
    EXPECT_LE(need.height(), w->txtTitolo->contentsRect().height()) << "the step is cut";
    EXPECT_LE(need.width(), w->txtTitolo->contentsRect().width());

    w->close();
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(FormWait::current(), w);
    EXPECT_TRUE(w->isVisible());
    wait.StopForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormWait::current(), nullptr);
    EXPECT_TRUE(main.isEnabled());
}

// After the wait the keyboard is where it was: in the box of the child
// window the work started from, so that Esc and the keys reach that window
// again without a click.
TEST_F(WaitTest, TheKeyboardComesBackWhereItWas)
{
    QLineEdit *box = focusedBox();
    waitOnce();
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
}

// A message answered just before the wait (the products send's "Tutti i
// prodotti attivi verranno trasmessi") leaves no window active when the wait
// starts: the keyboard still comes back to the control that had it before.
TEST_F(WaitTest, TheKeyboardComesBackWhereItWasBeforeAMessage)
{
    QLineEdit *box = focusedBox();
    SeenMessage seen;
    answerMessageBox(seen);
    QMessageBox::information(&main, QStringLiteral("Attenzione"),
                             QStringLiteral("Tutti i prodotti attivi verranno trasmessi"));
    ASSERT_EQ(seen.count, 1);
    waitOnce();
    EXPECT_EQ(QApplication::focusWidget(), box);
}

TEST_F(WaitTest, MessageBoxDuringTheWaitIsAnswered)
{
    FormWait wait(&main);
    wait.StartForm();
    SeenMessage seen;
    answerMessageBox(seen);
    const auto answer = QMessageBox::question(&main, QStringLiteral("Attenzione"),
                                              QStringLiteral("Tutti i prodotti attivi verranno trasmessi, vuoi continuare?"));
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(answer, QMessageBox::Yes);
    wait.StopForm();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(WaitTest, ErrorInsideTheOperationNeverLeavesTheMainWindowDisabled)
{
    try {
        FormWait wait(&main);
        wait.StartForm();
        wait.Title(QStringLiteral("Reparto 1"));
        throw std::runtime_error("send failed");
    } catch (const std::runtime_error &) {
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(FormWait::current(), nullptr);
}

} // namespace
