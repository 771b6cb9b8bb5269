// Every window the main window opens starts readable: no control smaller than
// its layout needs, and dialogs over the window they belong to.
#include "modal.h"
#include "testinstallation.h"
#include "windowkeys.h"
#include "tests/support/recordingnotifier.h"

#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/find/frmtrova.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/products/frmselectprint.h"
#include "ulvo95/totals/frmchoserep.h"
#include "ulvo95/usercommands/frmcommandadd.h"
#include "ulvo95/usercommands/frmcommanddt.h"
#include "ulvo95/widgets/editorframe.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QKeySequence>
#include <QMultiMap>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

using namespace ulvo;
using namespace ulvo::shell;
using ulvotest::shown;
using ulvotest::onEveryPage;

namespace {

// The widgets of window (itself included) shown smaller than their minimum
// size hint, by class and object name.
QStringList cramped(QWidget *window)
{
    QStringList found;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible() || w->layout() == nullptr)
            continue;
        const QSize need = w->minimumSizeHint();
        if (need.isValid() && (w->width() < need.width() || w->height() < need.height()))
            found.append(QStringLiteral("%1 %2 %3x%4 < %5x%6")
                             .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                             .arg(w->width())
                             .arg(w->height())
                             .arg(need.width())
                             .arg(need.height()));
    }
    return found;
}

// The labels, check boxes, option buttons, buttons, hints of empty boxes and frame titles of
// window whose text does not fit their size, on every page of its tabs.
QStringList cutTexts(QWidget *window)
{
    QStringList found;
    const auto check = [&found](QWidget *w) {
        if (!w->isVisible())
            return;
        const QFontMetrics m = w->fontMetrics();
        QString text;
        int room = 0;
        int need = 0;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
            text = shown(label->text()).trimmed();
            if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
                return;
            const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                               -label->margin());
            if (label->wordWrap()) {
                const QRect r = m.boundingRect(inside, Qt::TextWordWrap, text);
                room = inside.height();
                need = r.height();
            } else {
                room = inside.width();
                need = m.horizontalAdvance(text);
                if (inside.height() < m.height())
                    need = room + 1;
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()) {
            text = shown(button->text());
            room = button->width();
            need = button->sizeHint().width();
            if (qobject_cast<QPushButton *>(w))
                need = std::min(need, m.horizontalAdvance(text) + 2 * m.averageCharWidth());
        } else if (auto *box = qobject_cast<QLineEdit *>(w);
                   box && box->text().isEmpty() && !box->placeholderText().isEmpty()) {
            text = box->placeholderText();
            room = box->width();
            need = m.horizontalAdvance(text) + 2 * m.averageCharWidth();
        } else if (auto *frame = qobject_cast<QGroupBox *>(w); frame && !frame->title().isEmpty()) {
            text = shown(frame->title());
            room = frame->width();
            need = m.horizontalAdvance(text) + 2 * m.averageCharWidth();
        } else {
            return;
        }
        if (need > room)
            found.append(QStringLiteral("%1 %2 \"%3\" %4 < %5")
                             .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text)
                             .arg(room)
                             .arg(need));
    };
    const auto all = [&] {
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (QWidget *w : std::as_const(widgets))
            check(w);
    };
    onEveryPage(window, all);
    found.removeDuplicates();
    return found;
}

// What a check found, one line each, or success when it found nothing.
::testing::AssertionResult none(const QStringList &found)
{
    if (found.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << found.join(QLatin1Char('\n')).toStdString();
}

// A dialog as wide as its title, so the title bar shows it whole: the title
// in bold beside an icon and three buttons.
::testing::AssertionResult titleFits(const QWidget *dialog)
{
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics m(bold);
    const int need = m.horizontalAdvance(dialog->windowTitle()) + 6 * m.height();
    if (dialog->width() >= need)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << dialog->windowTitle().toStdString() << "\" needs " << need
                                         << ", the dialog is " << dialog->width() << " wide";
}

using KeyHolders = QMultiMap<QString, QString>;

// The access keys of the menus of the bar, hidden ones included: the
// Utilità menu shows as soon as a user command exists.
KeyHolders menuBarKeys(QMenuBar *bar)
{
    KeyHolders holders;
    for (QAction *menu : bar->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(menu->text());
        if (!key.isEmpty())
            holders.insert(key.toString(), QStringLiteral("menu \"") + shown(menu->text()) + u'"');
    }
    return holders;
}

// The access keys of window that two controls share, with the controls: on
// each page of its tabs, among the enabled buttons, the labels that lead to a box,
// the checkable frames and the tabs themselves, and the keys already held
// by others (the menu bar, over a child window).
QStringList sharedAccessKeys(QWidget *window, const KeyHolders &held = {})
{
    QStringList found;
    const auto collect = [&] {
        KeyHolders holders = held;
        const auto add = [&](const QString &text, const QString &what) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (!key.isEmpty())
                holders.insert(key.toString(), what + QStringLiteral(" \"") + shown(text) + u'"');
        };
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window) || !w->isEnabled())
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                add(button->text(), w->objectName());
            else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
                add(label->text(), w->objectName());
            else if (auto *frame = qobject_cast<QGroupBox *>(w); frame && frame->isCheckable())
                add(frame->title(), w->objectName());
            else if (auto *tabs = qobject_cast<QTabBar *>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->isTabVisible(i))
                        add(tabs->tabText(i), QStringLiteral("tab"));
        }
        for (const QString &key : holders.uniqueKeys()) {
            QStringList who = holders.values(key);
            who.sort();
            if (who.size() > 1)
                found.append(QStringLiteral("%1: %2").arg(key, who.join(QStringLiteral(", "))));
        }
    };
    onEveryPage(window, collect);
    // An editor's new record enables its Annulla and Applica beside Nuovo:
    // that state is looked at too, then dropped.
    auto *add = window->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("cmdAnnulla"));
    if (add && cancel && add->isVisibleTo(window) && add->isEnabled()) {
        add->click();
        QApplication::processEvents();
        onEveryPage(window, collect);
        if (cancel->isEnabled())
            cancel->click();
        QApplication::processEvents();
    }
    found.removeDuplicates();
    return found;
}

// The button that closes a child window: "Chiudi", or "Annulla" in a window
// that has no "Chiudi".
QPushButton *closeButton(QWidget *window)
{
    QPushButton *cancel = nullptr;
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (!b->isVisible())
            continue;
        const QString text = shown(b->text());
        if (text == QLatin1String("Chiudi"))
            return b;
        if (text == QLatin1String("Annulla"))
            cancel = b;
    }
    return cancel;
}

class WindowSizesTest : public ::testing::Test
{
protected:
    WindowSizesTest()
    {
        inst.openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
        auto environment = std::make_shared<rq740ol::Rq740Environment>();
        environment->SetEnvironment(inst.driverDir(), inst.installDir());
        shared().gEnvironment = environment;
        RegisterMainWindowParts(main);
        main.Form_Load();
        // Away from the screen's corner, so a dialog placed there is caught.
        main.setGeometry(200, 150, 1000, 720);
        main.show();
        QApplication::processEvents();
    }
    ~WindowSizesTest() override { shared().gEnvironment.reset(); }

    // item nullptr: a window the menu reaches through a chooser, shown directly.
    QWidget *open(const char *item, const char *window)
    {
        if (!item)
            return main.showChild(QString::fromLatin1(window));
        main.menuItem(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        return main.childWindow(QString::fromLatin1(window));
    }

    // Every window the main window can open, each with the T422 department
    // that has a product (so that its editor opens its customer and
    // weight-range windows), while a question a window asks on opening gets
    // closed. Each gets shown, then given to look, which may close it.
    void forEveryWindow(const std::function<void(const QString &name, QWidget *window)> &look)
    {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(0);
        inst.execShared(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (8, 'Confezionatrici')"));
        inst.execShared(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, CodArticolo, DesPlu, PzUnita, "
                                       "DataAttivoA, fAttivo, EtichVal, PrintLabPrg, PrintLabPos, PrintPlungerFor) "
                                       "VALUES (8, 5, 0, 'A5', 'Prodotto 5', 5.5, '2100-01-01', 0, 1, 1, 47, 75)"));
        const QStringList names = main.windowNames();
        ASSERT_GT(names.size(), 30);
        for (const QString &name : names) {
            const bool t422 = name == QLatin1String("frmPlu_T422");
            const int department = std::exchange(ulvo::shared().gCodReparto, t422 ? 8 : ulvo::shared().gCodReparto);
            QWidget *window = main.showChild(name);
            ulvo::shared().gCodReparto = department;
            if (!window) {
                ADD_FAILURE() << name.toStdString() << " does not open";
                continue;
            }
            look(name, window);
        }
    }

    ::testing::AssertionResult insideMain(const QWidget *dialog) const
    {
        const QRect area(main.mapToGlobal(QPoint(0, 0)), main.size());
        if (area.contains(dialog->geometry()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << dialog->metaObject()->className() << " at " << dialog->x() << "," << dialog->y() << " "
               << dialog->width() << "x" << dialog->height() << " outside " << area.x() << "," << area.y() << " "
               << area.width() << "x" << area.height();
    }

    ulvotest::TestInstallation inst;
    MDIFormMain main;
};

struct ChildCase
{
    const char *item;
    const char *window;
};

class ChildSizeTest : public WindowSizesTest, public ::testing::WithParamInterface<ChildCase>
{
};

TEST_P(ChildSizeTest, OpensAtLeastAtItsLayoutsMinimum)
{
    QWidget *window = open(GetParam().item, GetParam().window);
    ASSERT_NE(window, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(frame->width(), frame->minimumSizeHint().width());
    EXPECT_GE(frame->height(), frame->minimumSizeHint().height());
    EXPECT_EQ(cramped(window), QStringList());
    EXPECT_TRUE(none(cutTexts(window)));
}

TEST_P(ChildSizeTest, ChiudiClosesTheWindowWithItsFrame)
{
    QWidget *window = open(GetParam().item, GetParam().window);
    ASSERT_NE(window, nullptr);
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    QPushButton *close = closeButton(window);
    ASSERT_NE(close, nullptr) << "no Chiudi";
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(frame.isNull() || !frame->isVisible()) << "an empty frame is left";
    EXPECT_EQ(main.childWindow(QString::fromLatin1(GetParam().window)), nullptr);
    // A window the closing opens in its place (the department editor after
    // the network assignment) is whole.
    for (QMdiSubWindow *sub : main.findChild<QMdiArea *>()->subWindowList()) {
        if (sub->isVisible()) {
            EXPECT_TRUE(sub->widget() && sub->widget()->isVisible())
                << "empty frame " << sub->windowTitle().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Items, ChildSizeTest,
                         ::testing::Values(ChildCase{"mnuStrumenti(6)", "frmOpzioni"},
                                           ChildCase{"mnuStrumenti(4)", "frmUsers"},
                                           ChildCase{"mnuReport(13)", "frmListaArchivi"},
                                           ChildCase{"mnuReport(0)", "frmReport"},
                                           ChildCase{"mnuReport(2)", "frmSubReport"},
                                           ChildCase{"mnuModifica(1)", "frmCommand"},
                                           ChildCase{"mnuArchivio(16)", "frmSettore"},
                                           ChildCase{"mnuArchivio(17)", "frmReparto"},
                                           ChildCase{"mnuStrumenti(0)", "frmRete"},
                                           ChildCase{"mnuStrumenti(1)", "frmReteReparto"},
                                           ChildCase{"mnuStrumenti(3)", "frmLogTrasm"},
                                           ChildCase{"mnuComunicazione(3)", "frmAggiornaScale"},
                                           ChildCase{"mnuArchivio(0)", "frmPlu"},
                                           ChildCase{nullptr, "frmPlu_VELDRA"},
                                           ChildCase{nullptr, "frmPlu_ZT"},
                                           ChildCase{nullptr, "frmSceltaReparto"},
                                           ChildCase{"mnuArchivioTabelle(0)", "frmGruppoMerc"},
                                           ChildCase{"mnuArchivio(7)", "frmMesPubblicita"},
                                           ChildCase{"mnuArchivio(11)", "frmOperatore"}),
                         [](const ::testing::TestParamInfo<ChildCase> &p) { return std::string(p.param.window); });

// No two controls of a window share an access key, and no control of a
// child window shares one with a menu of the bar (but the one named below),
// so Alt and the letter always reach the one control or menu it shows: every
// window the main window can open, the windows they open beside them, and
// the dialogs they open.
TEST_F(WindowSizesTest, NoWindowSharesAnAccessKey)
{
    ulvotest::RecordingNotifier notifier;
    Notifier::install(&notifier);
    const KeyHolders menus = menuBarKeys(main.menuBar());
    ASSERT_GT(menus.size(), 7);
    QStringList shared;
    const auto check = [&](const QString &name, QWidget *window) {
        QApplication::processEvents();
        for (const QString &key : sharedAccessKeys(window, menus))
            shared.append(name + QStringLiteral(" ") + key);
    };
    const auto close = [](QWidget *window) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            frame->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto besides = [&](QWidget *window, const char *button) {
        auto *press = window->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(press, nullptr) << button;
        press->click();
        QApplication::processEvents();
        QMdiSubWindow *opened = main.findChild<QMdiArea *>()->activeSubWindow();
        ASSERT_TRUE(opened && opened->widget() && opened->widget() != window) << button;
        check(opened->widget()->objectName(), opened->widget());
        close(opened->widget());
    };
    forEveryWindow([&](const QString &name, QWidget *window) {
        check(name, window);
        if (name == QLatin1String("frmPlu_T422")) {
            besides(window, "cmdCustomer");
            besides(window, "cmdSubPlu");
        }
        close(window);
    });

    QWidget *products = open("mnuArchivio(0)", "frmPlu");
    ASSERT_NE(products, nullptr);
    std::vector<std::pair<QString, QWidget *>> dialogs;
    dialogs.emplace_back(QStringLiteral("frmTrova"), find::frmTrova::Open(&main, products));
    totals::frmChoseRep choice(&main);
    choice.show();
    dialogs.emplace_back(QStringLiteral("frmChoseRep"), &choice);
    usercommands::frmCommandAdd add(&main);
    add.show();
    dialogs.emplace_back(QStringLiteral("frmCommandAdd"), &add);
    usercommands::frmCommandDt detail(QStringLiteral("C1"), QStringLiteral("Prova"), &main);
    detail.show();
    dialogs.emplace_back(QStringLiteral("frmCommandDt"), &detail);
    QApplication::processEvents();
    for (const auto &[name, dialog] : dialogs) {
        ASSERT_NE(dialog, nullptr) << name.toStdString();
        for (const QString &key : sharedAccessKeys(dialog))
            shared.append(name + QStringLiteral(" ") + key);
    }
    Notifier::install(nullptr);
    // One button keeps the letter of a menu of the bar: with its window in
    // front the button comes first (the active child's access keys do), and
    // the menu is reached from any other window, or by F10.
    shared.removeAll(QStringLiteral("frmLogTrasm Alt+R: cmdReport \"Report\", menu \"Finestra\""));
    EXPECT_TRUE(none(shared));
}

// The help names the archives that Pagina su and Pagina giù move through
// (its span "tasti-pagina" lists their windows): exactly those editors
// move by them, and no other, the windows a T422 product opens beside it
// included.
TEST_F(WindowSizesTest, PageKeysMoveInTheArchivesTheHelpNamesAndNoOther)
{
    QFile help(QStringLiteral(ULVO_SOURCE_DIR "/resources/help/index.html"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    static const QRegularExpression named(QStringLiteral("<span class=\"tasti-pagina\" data-finestre=\"([^\"]+)\">"));
    const QRegularExpressionMatch m = named.match(QString::fromUtf8(help.readAll()));
    ASSERT_TRUE(m.hasMatch());
    const QStringList list = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::set<QString> told(list.cbegin(), list.cend());

    ulvotest::RecordingNotifier notifier;
    Notifier::install(&notifier);
    std::set<QString> moving;
    int editors = 0;
    const auto note = [&](const QString &name, QWidget *window) {
        if (const auto *frame = qobject_cast<const EditorFrame *>(window)) {
            ++editors;
            if (frame->movesByPageKeys())
                moving.insert(name);
        }
    };
    const auto close = [](QWidget *window) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            frame->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    forEveryWindow([&](const QString &name, QWidget *window) {
        note(name, window);
        if (name == QLatin1String("frmPlu_T422")) {
            for (const char *button : {"cmdCustomer", "cmdSubPlu"}) {
                window->findChild<QPushButton *>(QString::fromLatin1(button))->click();
                QApplication::processEvents();
                QMdiSubWindow *beside = main.findChild<QMdiArea *>()->activeSubWindow();
                ASSERT_TRUE(beside && beside->widget() && beside->widget() != window) << button;
                note(beside->widget()->objectName(), beside->widget());
                close(beside->widget());
            }
        }
        close(window);
    });
    Notifier::install(nullptr);
    EXPECT_GT(editors, 20);
    // By their names, as a reader reads them.
    const auto names = [](const std::set<QString> &windows) {
        return QStringList(windows.cbegin(), windows.cend()).join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(names(moving), names(told));
}

// With an editor open, Alt and a menu's letter opens that menu and Alt and
// a button's letter presses that button, wherever the focus is in the
// editor; Esc closing the menu, or after Alt alone, gives the keyboard back
// to the box it was in at once. The keys go to the main window, as the
// system delivers them.
TEST_F(WindowSizesTest, WithAnEditorOpenEachMenuAndEachButtonKeepsItsLetter)
{
    QWidget *editor = open("mnuArchivioTabelle(1)", "frmIva");
    ASSERT_NE(editor, nullptr);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto *box = editor->findChild<QLineEdit *>(QStringLiteral("txtFields(1)"));
    ASSERT_NE(box, nullptr);
    const auto press = [this](const QString &caption) {
        const QKeyCombination key = QKeySequence::mnemonic(caption)[0];
        QTest::keyClick(main.windowHandle(), key.key(), key.keyboardModifiers());
        QApplication::processEvents();
    };
    int menus = 0;
    for (QAction *item : main.menuBar()->actions()) {
        if (!item->isVisible() || !item->menu())
            continue;
        ++menus;
        box->setFocus();
        press(item->text());
        EXPECT_EQ(QApplication::activePopupWidget(), item->menu()) << shown(item->text()).toStdString();
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), box) << shown(item->text()).toStdString() << ": the menu bar kept the keys";
    }
    EXPECT_GT(menus, 6);
    QTest::keyClick(main.windowHandle(), Qt::Key_Alt);
    QTest::keyClick(main.windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), box) << "Alt, then Esc";
    EXPECT_EQ(main.findChild<QMdiArea *>()->activeSubWindow()->widget(), editor);

    // Nuovo, then Annulla of the new record.
    for (const char *name : {"cmdAdd", "cmdAnnulla"}) {
        auto *button = editor->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name;
        QSignalSpy clicked(button, &QPushButton::clicked);
        box->setFocus();
        press(button->text());
        EXPECT_TRUE(clicked.count() == 1 || clicked.wait(1000)) << name;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << name;
    }
}

// In the operator editor's Nome box, Alt and any letter that no shown menu
// of the bar and no control of the editor holds (L among them: "Utilità"
// is hidden while no user command is defined) types nothing and leaves the
// keyboard in the box: the letters typed next are in it. The keys go to the
// main window, as the system delivers them.
TEST_F(WindowSizesTest, AfterAnAltChordNobodyHoldsTheNextLettersReachTheBox)
{
    QWidget *editor = open("mnuArchivio(11)", "frmOperatore");
    ASSERT_NE(editor, nullptr);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto *name = editor->findChild<QLineEdit *>(QStringLiteral("txtFields(1)"));
    ASSERT_NE(name, nullptr);
    QStringList held = ulvotest::heldLetters(editor);
    for (QAction *item : main.menuBar()->actions())
        if (item->isVisible() && item->isEnabled())
            held << QKeySequence::mnemonic(item->text()).toString();
    QStringList lost;
    QStringList tried;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto key = Qt::Key(Qt::Key_A + (letter - 'A'));
        const QString chord = QKeySequence(QKeyCombination(Qt::AltModifier, key)).toString();
        if (held.contains(chord))
            continue;
        tried << chord;
        name->setFocus();
        name->clear();
        QTest::keyClick(main.windowHandle(), key, Qt::AltModifier);
        ulvotest::closePopups();
        QTest::keyClick(main.windowHandle(), 'x');
        QTest::keyClick(main.windowHandle(), 'y');
        QApplication::processEvents();
        if (name->text() != QLatin1String("xy") || QApplication::focusWidget() != name)
            lost << chord + QStringLiteral(": \"") + name->text() + u'"';
    }
    EXPECT_TRUE(tried.contains(QStringLiteral("Alt+L"))) << tried.join(u' ').toStdString();
    EXPECT_TRUE(none(lost));
}

// Every window the main window opens and the dialogs they open, keyboard
// only: Alt and a letter no control of the window holds changes no box,
// combo or list wherever the focus stands; Esc presses the window's
// Annulla (an editor's new record is dropped, the window stays), or its
// Chiudi when it has no Annulla to press, or closes the dialog; Tab passes
// over read-only boxes.
TEST_F(WindowSizesTest, AltChordsTypeNothingAndEscClosesInEveryWindow)
{
    ulvotest::RecordingNotifier notifier;
    Notifier::install(&notifier);
    // Departments in use, so that the department choices list "Ortofrutta".
    inst.execShared(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (3, 'Macelleria'), "
                                   "(4, 'Ortofrutta')"));
    inst.execShared(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) "
                                   "VALUES (1, 'KL', 0, 1)"));
    inst.execShared(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) "
                                   "VALUES (3, 1, 1), (4, 1, 2)"));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QStringList changed;
    QStringList escMissed;
    QStringList tabStops;
    forEveryWindow([&](const QString &name, QWidget *shownWindow) {
        QPointer<QWidget> window = shownWindow;
        QApplication::processEvents();
        for (const QString &c : ulvotest::changedByAltChords(window, main.windowHandle()))
            changed << name + u' ' + c;
        for (const QString &box : ulvotest::tabStopsOnReadOnly(window))
            tabStops << name + u' ' + box;

        const auto escape = [&] {
            const QList<QWidget *> inputs = ulvotest::reachableInputs(window);
            (inputs.isEmpty() ? static_cast<QWidget *>(window) : inputs.first())->setFocus();
            QTest::keyClick(main.windowHandle(), Qt::Key_Escape);
            QApplication::processEvents();
        };
        // An editor's new record gives its Annulla something to cancel: Esc
        // presses it and the window stays, with the record dropped.
        auto *add = window->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
        QPushButton *cancel = ulvotest::shownButton(window, "Annulla");
        if (dynamic_cast<ulvo::EditingChild *>(window.data()) && add && add->isVisible() && add->isEnabled() && cancel) {
            add->click();
            QApplication::processEvents();
            QSignalSpy pressed(cancel, &QPushButton::clicked);
            escape();
            if (pressed.count() != 1)
                escMissed << name + QStringLiteral(": Esc did not press Annulla of a new record");
            if (!window || !window->isVisible())
                escMissed << name + QStringLiteral(": Esc closed it with a new record to cancel");
        }
        // Then, with nothing to cancel, Esc is its Chiudi.
        QPushButton *expected = window ? ulvotest::escButton(window) : nullptr;
        if (window && !expected) {
            escMissed << name + QStringLiteral(": no Annulla or Chiudi");
        } else if (expected) {
            QSignalSpy pressed(expected, &QPushButton::clicked);
            escape();
            if (pressed.count() != 1)
                escMissed << name + QStringLiteral(": Esc did not press ") + shown(expected->text());
        }
        if (window) {
            if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
                frame->close();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });

    // The dialogs: the department choices of the reports, Trova, the user
    // commands' own.
    QWidget *products = open("mnuArchivio(0)", "frmPlu");
    ASSERT_NE(products, nullptr);
    std::vector<std::pair<QString, QPointer<QDialog>>> dialogs;
    dialogs.emplace_back(QStringLiteral("frmTrova"), find::frmTrova::Open(&main, products));
    dialogs.emplace_back(QStringLiteral("frmChoseRep"), new totals::frmChoseRep(&main));
    dialogs.emplace_back(QStringLiteral("frmSelectPrint"), new products::frmSelectPrint(&main));
    dialogs.emplace_back(QStringLiteral("frmCommandAdd"), new usercommands::frmCommandAdd(&main));
    dialogs.emplace_back(QStringLiteral("frmCommandDt"),
                         new usercommands::frmCommandDt(QStringLiteral("C1"), QStringLiteral("Prova"), &main));
    for (auto &[name, dialog] : dialogs) {
        ASSERT_NE(dialog, nullptr) << name.toStdString();
        // Modal, as they are used: the main window's menus are out of reach.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << name.toStdString();
        for (const QString &c : ulvotest::changedByAltChords(dialog, dialog->windowHandle()))
            changed << name + u' ' + c;
        QSignalSpy rejected(dialog.data(), &QDialog::rejected);
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        if (rejected.count() != 1)
            escMissed << name + QStringLiteral(": Esc did not close it");
        if (dialog)
            dialog->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Notifier::install(nullptr);
    EXPECT_TRUE(none(changed));
    EXPECT_TRUE(none(escMissed));
    EXPECT_TRUE(none(tabStops)) << "Tab stops on these read-only boxes";
}

// Yes is "Sì" in every window, on every page of its tabs: never "Si" beside
// a "No" ("Gestione carcassa" of the T422 editor, the receipt collection of
// the options).
TEST_F(WindowSizesTest, YesReadsSiWithItsAccentInEveryWindow)
{
    ulvotest::RecordingNotifier notifier;
    Notifier::install(&notifier);
    QStringList unaccented;
    int yes = 0;
    forEveryWindow([&](const QString &name, QWidget *window) {
        onEveryPage(window, [&] {
            for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
                const QString text = shown(b->text()).trimmed();
                yes += text == QStringLiteral("Sì");
                if (text.compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0)
                    unaccented << name + u' ' + b->objectName();
            }
        });
        if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            frame->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    Notifier::install(nullptr);
    unaccented.removeDuplicates();
    EXPECT_TRUE(none(unaccented));
    EXPECT_GT(yes, 2);
}

// No two menus of the menu bar share an access key, so Alt and the letter
// open the one menu it shows.
TEST_F(WindowSizesTest, NoMenuOfTheBarSharesAnAccessKey)
{
    QMultiMap<QString, QString> holders;
    for (QAction *menu : main.menuBar()->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(menu->text());
        if (menu->isVisible() && !key.isEmpty())
            holders.insert(key.toString(), shown(menu->text()));
    }
    ASSERT_GT(holders.size(), 5);
    QStringList shared;
    for (const QString &key : holders.uniqueKeys()) {
        if (holders.count(key) > 1)
            shared.append(QStringLiteral("%1: %2").arg(key, holders.values(key).join(u',')));
    }
    EXPECT_TRUE(none(shared));
}

// Every item of a menu has an access key, and no two items of one menu
// share one, so that the letter chooses the one item it shows, also the
// items shown only in multi-store mode.
TEST_F(WindowSizesTest, EveryItemOfAMenuHasAnAccessKeyOfItsOwn)
{
    QStringList shared;
    int menus = 0;
    for (QMenu *menu : main.menuBar()->findChildren<QMenu *>()) {
        ++menus;
        QMultiMap<QString, QString> holders;
        for (QAction *item : menu->actions()) {
            if (item->isSeparator() || item->text().isEmpty())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            if (key.isEmpty())
                shared.append(QStringLiteral("%1: no key for %2").arg(shown(menu->title()), shown(item->text())));
            else
                holders.insert(key.toString(), shown(item->text()));
        }
        for (const QString &key : holders.uniqueKeys()) {
            if (holders.count(key) > 1)
                shared.append(QStringLiteral("%1 %2: %3").arg(shown(menu->title()), key, holders.values(key).join(u',')));
        }
    }
    EXPECT_GT(menus, 12);
    EXPECT_TRUE(none(shared));
}

// A message's title is read whole in its bar, also when the text is shorter
// than the title ("Operazione completata" over "Nuovo esercente creato").
TEST_F(WindowSizesTest, MessagesAndQuestionsFitTheirTitles)
{
    const QString title = QStringLiteral("Operazione completata");
    const QString text = QStringLiteral("Fatto");
    const std::function<void()> shows[] = {
        [&] { MessageBoxNotifier(&main).message(Notifier::Kind::Information, text, title); },
        [&] { MessageBoxNotifier(&main).question(text, title, Notifier::Answer::No); },
        [&] { ShellWindows::ShowMessage(&main, text, title); },
        [&] { ShellWindows::AskYesNo(&main, text, title); },
    };
    for (const auto &show : shows) {
        bool checked = false;
        ulvotest::whenModal([&](QWidget *w) {
            EXPECT_TRUE(titleFits(w));
            checked = true;
            w->close();
        });
        show();
        EXPECT_TRUE(checked);
    }
}

// A long message, as a day closing that tells of every family ends, stands
// whole on the screen with room to spare, its buttons within reach: it takes
// the width the screen's height calls for rather than a narrow column that
// runs below the screen.
TEST_F(WindowSizesTest, ALongMessageStandsWholeOnTheScreen)
{
    QStringList families;
    for (const char *family : {"bilance KL", "confezionatrici T422", "bilance SERIE R"})
        families << QStringLiteral(
                        "Chiusura giornaliera %1: deciso dalle cifre delle macchine, senza chiedere: la macchina n. 1 "
                        "segna, sui totali della macchina n. 1, 5 transazioni, quante ne erano state memorizzate dalla "
                        "chiusura del 17/12/2026 12:24:01, ma il valore è 77,09 € invece di 76,74 € (una macchina che "
                        "conservasse ancora quelle vendite non cambierebbe una cifra senza una nuova transazione): è "
                        "stata azzerata, e da allora ha rifatto altrettante transazioni.\nChiusura giornaliera %1: "
                        "chiusura non eseguita, nulla è stato memorizzato né azzerato. L'azzeramento della chiusura del "
                        "17/12/2026 12:24:01 non ha confermato se abbia raggiunto la macchina n. 2, e non si sa se ne "
                        "conservi ancora le vendite. Per uscirne, ripetere la chiusura giornata e accettare di azzerare "
                        "le macchine memorizzando a parte, come totali non separabili, quanto conservano.")
                        .arg(QLatin1String(family));
    const QString text = families.join(QStringLiteral("\n\n"));
    const std::function<void()> shows[] = {
        [&] { MessageBoxNotifier(&main).message(Notifier::Kind::Critical, text, QStringLiteral("Attenzione")); },
        [&] { MessageBoxNotifier(&main).question(text, QStringLiteral("Attenzione"), Notifier::Answer::No); },
    };
    for (const auto &show : shows) {
        bool checked = false;
        ulvotest::whenModal([&](QWidget *w) {
            const QRect room = w->screen()->availableGeometry();
            EXPECT_LE(w->frameGeometry().height(), room.height() * 3 / 4) << w->frameGeometry().height();
            EXPECT_LE(w->frameGeometry().width(), room.width()) << w->frameGeometry().width();
            checked = true;
            w->close();
        });
        show();
        EXPECT_TRUE(checked);
    }
}

TEST_F(WindowSizesTest, AboutOpensInsideTheMainWindow)
{
    bool checked = false;
    ulvotest::whenModal([&](QWidget *w) {
        EXPECT_TRUE(insideMain(w));
        EXPECT_EQ(cramped(w), QStringList());
        EXPECT_TRUE(none(cutTexts(w)));
        EXPECT_TRUE(titleFits(w));
        checked = true;
        w->close();
    });
    main.menuItem(QStringLiteral("mnuHelp(2)"))->trigger();
    EXPECT_TRUE(checked);
}

// The command windows' dialogs sit over the commands window they come from.
TEST_F(WindowSizesTest, CommandDialogsOpenInsideTheMainWindow)
{
    QWidget *commands = open("mnuModifica(1)", "frmCommand");
    ASSERT_NE(commands, nullptr);

    usercommands::frmCommandDt detail(QStringLiteral("C1"), QStringLiteral("Prova"), commands);
    detail.show();
    QApplication::processEvents();
    EXPECT_TRUE(insideMain(&detail));
    EXPECT_EQ(cramped(&detail), QStringList());
    EXPECT_TRUE(none(cutTexts(&detail)));
    EXPECT_TRUE(titleFits(&detail));

    usercommands::frmCommandAdd add(commands);
    add.show();
    QApplication::processEvents();
    EXPECT_TRUE(insideMain(&add));
    EXPECT_EQ(cramped(&add), QStringList());
    EXPECT_TRUE(none(cutTexts(&add)));
    EXPECT_TRUE(titleFits(&add));
}

// The find window, the department choice of the product reports and the
// wait window show every text whole at their opening size.
TEST_F(WindowSizesTest, DialogsShowTheirTextsWhole)
{
    QWidget *products = open("mnuArchivio(0)", "frmPlu");
    ASSERT_NE(products, nullptr);
    find::frmTrova *find = ulvo::find::frmTrova::Open(&main, products);
    ASSERT_NE(find, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(cramped(find), QStringList());
    EXPECT_TRUE(none(cutTexts(find)));
    EXPECT_TRUE(titleFits(find));
    EXPECT_GE(find->txtVal->width(), 16 * find->txtVal->fontMetrics().averageCharWidth()) << "the value box is cramped";
    for (int row = 0; row < find->lstCampo->count(); ++row) {
        find->lstCampo->setCurrentRow(row);
        EXPECT_LE(find->cmbCrit->sizeHint().width(), find->cmbCrit->width()) << find->cmbCrit->currentText().toStdString();
        EXPECT_LE(find->lstCampo->fontMetrics().horizontalAdvance(find->lstCampo->item(row)->text()),
                  find->lstCampo->viewport()->width());
    }
    find->close();

    totals::frmChoseRep choice(&main);
    choice.show();
    QApplication::processEvents();
    EXPECT_EQ(cramped(&choice), QStringList());
    EXPECT_TRUE(none(cutTexts(&choice)));
    EXPECT_TRUE(titleFits(&choice));

    FormWait wait(&main);
    wait.StartForm();
    wait.Title(QStringLiteral("Chiusura giornaliera confezionatrici T422: lettura dei totali per macchina"));
    frmWait *w = FormWait::current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(none(cutTexts(w)));
    EXPECT_TRUE(titleFits(w));
    EXPECT_TRUE(w->txtTitolo->isEnabled());
    wait.StopForm();
}

} // namespace

// Every window opens with the keyboard in its first input, as a Tab from its
// row of tabs would put it: on the tabs it showed no mark and took no
// typing until a click (the operator editor opened by Alt+A, O).
TEST_F(WindowSizesTest, EveryWindowOpensWithTheKeyboardInAnInput)
{
    ulvotest::RecordingNotifier notifier;
    Notifier::install(&notifier);
    QStringList wrong;
    forEveryWindow([&](const QString &name, QWidget *window) {
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QApplication::processEvents();
        // A read-only box, out of the Tab order, is no input to type in.
        QList<QWidget *> inputs = ulvotest::reachableInputs(window);
        inputs.removeIf([](const QWidget *w) { return !(w->focusPolicy() & Qt::TabFocus); });
        QWidget *focus = QApplication::focusWidget();
        if (auto *combo = focus ? qobject_cast<QComboBox *>(focus->parentWidget()) : nullptr)
            focus = combo;
        if (!inputs.isEmpty() && !inputs.contains(focus))
            wrong << name + QStringLiteral(": ")
                         + (focus ? QLatin1String(focus->metaObject()->className()) + u' ' + focus->objectName()
                                  : QStringLiteral("nothing"));
        if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            frame->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    Notifier::install(nullptr);
    EXPECT_TRUE(none(wrong));
}
