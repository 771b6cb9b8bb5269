/*
 * Builds the main window's menus from two tables and carries a click to a command, a child window
 * or the runner of the user commands. buildMenus fills the maps of items and menus, which later
 * steps read by control name without building anything again. Concerns register what the items do;
 * this belongs before Form_Load, which reads the command list and the rights. applyEnabled then
 * combines the rights held with what is registered, while printing and finding follow the active
 * child through interfaces it may implement.
 */
#include "ulvo95/shell/mdiformmain.h"

#include "platform/filenames.h"
#include "platform/pageopener.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/shell/childaccesskeys.h"
#include "ulvo95/shell/menurights.h"
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/editorframe.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/pointershape.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QStatusBar>
#include <QTabBar>

#include <array>
#include <optional>

namespace ulvo::shell {

namespace {

using namespace ulvo::strings::mainwindow;
using namespace ulvo::strings::shell;
constexpr int kIconMain = 30004;
// Covers indexes 0 to 9 of mnuUtilita, matching its ten rows with caption -1 in kItems. Raised to
// 11 without a new row, InitMenu would treat the separator at index 10 as a command item.
constexpr int kUtilitaCommands = 10;

// Gives the keyboard to the first input of a window that has just opened
// with it on its row of tabs: the first box, list or table in Tab order
// (buttons come before the text in some windows), else what a Tab would
// reach. On the tabs, as on a button, it shows no mark until a key has moved
// the focus, and typing goes nowhere.
void focusFirstInput(QWidget *window)
{
    QWidget *tabs = window->focusWidget();
    // A null focus widget also ends here, so a window whose focus is not on tabs keeps what it
    // has.
    if (!qobject_cast<QTabBar *>(tabs))
        return;
    QWidget *first = nullptr;
    // The focus chain is a ring, so coming back to the tabs ends the walk. With tabs, button, box,
    // the button is kept as a fallback and the box then replaces it; with buttons alone, the first
    // one stays.
    for (QWidget *w = tabs->nextInFocusChain(); w && w != tabs; w = w->nextInFocusChain()) {
        // Visibility is tested, so the window must be shown before this is called. A widget with a
        // focus proxy is passed over, since it would only hand the focus on to another widget.
        if (!window->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()
            || w->focusProxy() || qobject_cast<QTabBar *>(w))
            continue;
        if (!qobject_cast<QAbstractButton *>(w)) {
            first = w;
            break;
        }
        if (!first)
            first = w;
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

// The main window whose user's rights the editors' sends follow.
const void *g_sendRightOwner = nullptr;

// One line of the menu tree: the item's array and index, its caption (a
// numbered text; 0 for a separator), the item array of its submenu if it has
// one, and the child window it opens if any.
struct MenuItemDef
{
    const char *array;
    int index;
    // -1 marks an item whose text is set later: not being 0 it becomes an ordinary action, and not
    // being above 0 it is skipped when InitMenu loads the captions.
    int caption;
    const char *submenu = nullptr;
    const char *window = nullptr;
};

// A menu of the bar. Its items string is both the object name of the QMenu and the array name
// under which kItems lists its rows.
struct TopMenuDef
{
    int index;       // of mnuMain
    int caption;
    const char *items;
};

// Indexes 3 and 5 are not in use, so an index is not a position: mnuUtilita is the seventh row but
// mnuMain(8). The size must equal the number of rows, or a nameless menu would be added.
constexpr std::array<TopMenuDef, 9> kTopMenus{{
    {0, 65406, "mnuFile"},
    {1, 65405, "mnuModifica"},
    {2, 65404, "mnuArchivio"},
    {4, 65403, "mnuComunicazione"},
    {6, 65402, "mnuReport"},
    {7, 65401, "mnuStrumenti"},
    {8, 3942, "mnuUtilita"},
    {9, 65400, "mnuFinestra"},
    {10, 65399, "mnuHelp"},
}};

// This value alone makes buildMenus add a separator, so no real caption may have the number 0.
constexpr int kSep = 0;

// In menu order; a submenu's items follow the array of their parent item.
constexpr MenuItemDef kItems[] = {
    {"mnuFile", 0, 3920},
    {"mnuFile", 1, 3921},
    {"mnuFile", 2, kSep},
    {"mnuFile", 3, 65353},
    {"mnuFile", 4, 65352},
    {"mnuFile", 5, 3922},
    {"mnuFile", 6, kSep},
    {"mnuFile", 7, 65398},
    {"mnuFile", 8, 65397},
    {"mnuFile", 9, 65396},
    {"mnuFile", 10, kSep},
    {"mnuFile", 11, 65395},

    {"mnuModifica", 0, 65394, nullptr, "frmTrova"},
    {"mnuModifica", 1, 3923, nullptr, "frmCommand"},

    {"mnuArchivio", 0, 65393},
    {"mnuArchivio", 1, 65392},
    {"mnuArchivio", 2, kSep},
    {"mnuArchivio", 3, 65391, nullptr, "frmScontrino"},
    {"mnuArchivio", 4, 65390, nullptr, "frmEtichetta"},
    {"mnuArchivio", 5, kSep},
    {"mnuArchivio", 6, 65389, nullptr, "frmMesEtichetta"},
    {"mnuArchivio", 7, 65388, nullptr, "frmMesPubblicita"},
    {"mnuArchivio", 8, kSep},
    {"mnuArchivio", 9, 65387, "mnuArchivioTabelle"},
    {"mnuArchivioTabelle", 0, 65383, nullptr, "frmGruppoMerc"},
    {"mnuArchivioTabelle", 1, 65382, nullptr, "frmIva"},
    {"mnuArchivioTabelle", 2, 65381, "mnuArchivioTabelleBarCode"},
    {"mnuArchivioTabelleBarCode", 0, 65376, nullptr, "frmBarCodeEtichetta"},
    {"mnuArchivioTabelleBarCode", 1, 65375, nullptr, "frmBarCodeScontrino"},
    {"mnuArchivioTabelle", 3, 65380, nullptr, "frmSconto"},
    {"mnuArchivioTabelle", 4, 65379, nullptr, "frmTara"},
    {"mnuArchivioTabelle", 5, 65378, nullptr, "frmPesoFisso"},
    {"mnuArchivioTabelle", 6, 65377, nullptr, "frmCliente"},
    {"mnuArchivioTabelle", 7, 3936, nullptr, "frmTimePeriod"},
    {"mnuArchivio", 10, kSep},
    {"mnuArchivio", 11, 65386, nullptr, "frmOperatore"},
    {"mnuArchivio", 12, kSep},
    {"mnuArchivio", 13, 3924, "mnuArchivioPreset"},
    {"mnuArchivioPreset", 0, 3925, nullptr, "frmCarcassaOnLine"},
    {"mnuArchivioPreset", 1, kSep},
    {"mnuArchivioPreset", 2, 3926, nullptr, "frmCarcassaOLModel"},
    {"mnuArchivioPreset", 3, 3927, nullptr, "frmCarcassaOLTab"},
    {"mnuArchivio", 14, 3928, "mnuArchivioTracc"},
    {"mnuArchivioTracc", 0, 3929, nullptr, "frmCarcassaFormato"},
    {"mnuArchivioTracc", 1, kSep},
    {"mnuArchivioTracc", 2, 3930, nullptr, "frmCarcassaOrigine"},
    {"mnuArchivioTracc", 3, 3931, nullptr, "frmCarcassaMacel"},
    {"mnuArchivioTracc", 4, 3932, nullptr, "frmCarcassaTaglio"},
    {"mnuArchivioTracc", 5, 3933, nullptr, "frmCarcassaCategoria"},
    {"mnuArchivioTracc", 6, 3934, nullptr, "frmCarcassaRazza"},
    {"mnuArchivioTracc", 7, 3935, nullptr, "frmCarcassaTipo"},
    {"mnuArchivio", 15, kSep},
    {"mnuArchivio", 16, 65385, nullptr, "frmSettore"},
    {"mnuArchivio", 17, 65384, nullptr, "frmReparto"},

    {"mnuComunicazione", 0, 65374},
    {"mnuComunicazione", 1, kSep},
    {"mnuComunicazione", 2, 65373},
    {"mnuComunicazione", 3, 65372, nullptr, "frmAggiornaScale"},
    {"mnuComunicazione", 4, 3937},
    {"mnuComunicazione", 5, kSep},
    {"mnuComunicazione", 6, 65371},

    {"mnuReport", 0, 65370, nullptr, "frmReport"},
    {"mnuReport", 1, kSep},
    {"mnuReport", 2, 65369},
    {"mnuReport", 3, 65368},
    {"mnuReport", 4, 65367},
    {"mnuReport", 5, 65366},
    {"mnuReport", 6, 65365},
    {"mnuReport", 7, 65364},
    {"mnuReport", 8, 3938},
    {"mnuReport", 9, 3939},
    {"mnuReport", 11, kSep},
    {"mnuReport", 12, 3940},
    {"mnuReport", 13, 65363, nullptr, "frmListaArchivi"},

    {"mnuStrumenti", 0, 65362, nullptr, "frmRete"},
    {"mnuStrumenti", 1, 65361, nullptr, "frmReteReparto"},
    {"mnuStrumenti", 2, kSep},
    {"mnuStrumenti", 3, 65360, nullptr, "frmLogTrasm"},
    {"mnuStrumenti", 4, 3941, nullptr, "frmUsers"},
    {"mnuStrumenti", 5, kSep},
    {"mnuStrumenti", 6, 65359, nullptr, "frmOpzioni"},

    // Captions of the command items come from the command list at load.
    {"mnuUtilita", 0, -1}, {"mnuUtilita", 1, -1}, {"mnuUtilita", 2, -1},
    {"mnuUtilita", 3, -1}, {"mnuUtilita", 4, -1}, {"mnuUtilita", 5, -1},
    {"mnuUtilita", 6, -1}, {"mnuUtilita", 7, -1}, {"mnuUtilita", 8, -1},
    {"mnuUtilita", 9, -1},
    {"mnuUtilita", 10, kSep},
    {"mnuUtilita", 11, 3943, nullptr, "frmCommand"},

    {"mnuFinestra", 0, 65358},
    {"mnuFinestra", 1, 65357},
    {"mnuFinestra", 2, 65356},

    {"mnuHelp", 0, 65355},
    {"mnuHelp", 1, kSep},
    {"mnuHelp", 2, 65354},
};

// Makes the key shared by the item, right and command maps: array mnuReport and index 13 give
// "mnuReport(13)". The same form is written out as literals elsewhere, so the two must stay alike.
QString itemName(const QString &array, int index)
{
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

// Items that follow the active child window rather than a right.
bool followsChild(const QString &name)
{
    // applyEnabled skips these three and followActiveChild sets them. A name added here needs its
    // own line there, or nothing would update its state.
    return name == QLatin1String("mnuFile(8)") || name == QLatin1String("mnuFile(9)")
        || name == QLatin1String("mnuModifica(0)");
}

// Items whose handler needs the hourglass pointer while it runs.
bool showsHourglass(const QString &array)
{
    // Tested by array name, so a new menu or submenu gets the hourglass unless it is excluded
    // here.
    return array != QLatin1String("mnuModifica") && array != QLatin1String("mnuUtilita")
        && array != QLatin1String("mnuHelp");
}

// The help pages of the installation, opened at their first topic.
QString helpFilePath()
{
    // With no folder the path is empty, which openHelp reports in the same way as a file that does
    // not exist.
    const QString folder = shared().gUlvo95D;
    return folder.isEmpty() ? QString() : platform::FileNames::resolve(folder, QStringLiteral("Help/index.html"));
}

// Horizontal: one window above the other, each as wide as the area;
// vertical: side by side, each as high as the area.
void tile(QMdiArea *area, Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        // Minimized and hidden windows stay as they are and do not count when the area is shared
        // out.
        if (!sub->isMinimized() && sub->isVisible())
            windows.append(sub);
    }
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // Takes a maximized or otherwise changed window back to its normal state before its
        // geometry is set.
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            // Whole pixels only: three windows in an area 700 high get 233 each, at 0, 233 and
            // 466, and the last row of pixels stays free.
            const int h = r.height() / n;
            windows[i]->setGeometry(0, i * h, r.width(), h);
        } else {
            const int w = r.width() / n;
            windows[i]->setGeometry(i * w, 0, w, r.height());
        }
    }
}

// Gives the window inside the frame, not the QMdiSubWindow, because the printing and finding
// interfaces are looked for on that widget. Null when no child is active.
QWidget *activeChild(QMdiArea *area)
{
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

} // namespace

// The order counts: the menus are built before subWindowActivated is connected, as
// followActiveChild uses the items without a null check, and the window is made known to
// MainWindowHost once it is complete. The items have no captions until InitMenu.
MDIFormMain::MDIFormMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIFormMain"));
    // Closing does not delete the window; that is left to whoever created it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setBackground(QColor(64, 64, 64));
    setCentralWidget(m_area);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // A widget of the bar, not a message: a menu's empty tip passing over it
    // does not wipe it.
    m_statusNote = new QLabel(statusBar());
    m_statusNote->setObjectName(QStringLiteral("lblStatusNote"));
    // However long, it asks the window for no width: cut at the edge, whole in its tip.
    m_statusNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(m_statusNote, 1);
    buildMenus();
    m_helpOpener = new platform::PageOpener(this);
    m_helpOpener->setObjectName(QStringLiteral("helpOpener"));
    connect(m_helpOpener, &platform::PageOpener::ended, this, &MDIFormMain::helpEnded);
    connect(m_area, &QMdiArea::subWindowActivated, this, [this] { followActiveChild(); });
    new ChildAccessKeys(m_area);
    MainWindowHost::setMainWindow(this);
}

MDIFormMain::~MDIFormMain()
{
    // The children closed while the base window is destroyed must not reach
    // the menu items, which are gone by then.
    m_area->disconnect(this);
    // Cleared only if this window is still the one registered, so that a window made later keeps
    // its place.
    if (MainWindowHost::mainWindow() == this)
        MainWindowHost::setMainWindow(nullptr);
    // The installed check holds a pointer to this window and would reach into a destroyed object
    // if an editor asked later. If another window has installed its own check since, that one is
    // left alone.
    if (g_sendRightOwner == this) {
        EditorFrame::setSendRight({});
        g_sendRightOwner = nullptr;
    }
}

// Makes the menu bar, then its items, from the tables. A submenu row enters its menu in m_menus,
// so it must stand before the rows of its own array: mnuArchivio(9) comes before
// mnuArchivioTabelle(0).
void MDIFormMain::buildMenus()
{
    for (const TopMenuDef &top : kTopMenus) {
        auto *menu = menuBar()->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(top.items));
        menu->menuAction()->setObjectName(itemName(QStringLiteral("mnuMain"), top.index));
        m_menus.insert(menu->objectName(), menu);
        m_items.insert(menu->menuAction()->objectName(), menu->menuAction());
    }
    for (const MenuItemDef &def : kItems) {
        const QString array = QString::fromLatin1(def.array);
        const QString name = itemName(array, def.index);
        QMenu *owner = m_menus.value(array);
        Q_ASSERT(owner);
        QAction *action = nullptr;
        // A submenu's item is the menu action of its QMenu, so disabling it for lack of a right
        // closes the whole submenu. It is not connected to click because it runs nothing itself.
        if (def.submenu) {
            QMenu *sub = owner->addMenu(QString());
            sub->setObjectName(QString::fromLatin1(def.submenu));
            m_menus.insert(sub->objectName(), sub);
            action = sub->menuAction();
        } else if (def.caption == kSep) {
            action = owner->addSeparator();
        } else {
            action = owner->addAction(QString());
            // Array and index are captured by value, as the local string is gone by the time of
            // the click.
            connect(action, &QAction::triggered, this, [this, array, index = def.index] {
                click(array, index);
            });
        }
        action->setObjectName(name);
        m_items.insert(name, action);
        if (def.window)
            m_itemWindow.insert(name, QString::fromLatin1(def.window));
    }
    // Both names must be in kItems, as value gives a null pointer for an unknown one. A disabled
    // item's shortcut does nothing, so these keys work only while the active child allows the
    // item.
    m_items.value(QStringLiteral("mnuFile(9)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    m_items.value(QStringLiteral("mnuModifica(0)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Filled anew at each opening, since child windows come, go and change their titles without
    // telling the menu.
    connect(m_menus.value(QStringLiteral("mnuUtilita")), &QMenu::aboutToShow, this,
            [this] { fillWindowList(); });

    // Actions the main window carries out itself.
    m_commands.insert(QStringLiteral("mnuFile(7)"), [this] {
        // The dialog works on the object that printer() returns, so what is chosen here also holds
        // for later users of it.
        QPageSetupDialog dialog(&printer(), this);
        AskUser(dialog);
    });
    m_commands.insert(QStringLiteral("mnuFile(8)"), [this] { printActive(0); });
    m_commands.insert(QStringLiteral("mnuFile(9)"), [this] { printActive(1); });
    // Goes through closeEvent, so a child can still refuse and keep the program open.
    m_commands.insert(QStringLiteral("mnuFile(11)"), [this] { close(); });
    m_commands.insert(QStringLiteral("mnuFinestra(0)"), [this] { tile(m_area, Qt::Horizontal); });
    m_commands.insert(QStringLiteral("mnuFinestra(1)"), [this] { tile(m_area, Qt::Vertical); });
    m_commands.insert(QStringLiteral("mnuFinestra(2)"), [this] { m_area->cascadeSubWindows(); });
    m_commands.insert(QStringLiteral("mnuHelp(0)"), [this] { openHelp(); });
}

QAction *MDIFormMain::menuItem(const QString &name) const
{
    return m_items.value(name);
}

QStringList MDIFormMain::menuItemNames() const
{
    // The keys come from a hash, so they are in no fixed order and do not follow the menu.
    return m_items.keys();
}

// Call it after the concerns have registered: InitMenu reads the user commands and SetUserRights
// works out the rights, and a later registration repeats neither.
void MDIFormMain::Form_Load()
{
    InitMenu();
    SetUserRights();
    LoadFormPos(this);
}

void MDIFormMain::InitMenu()
{
    setWindowTitle(LoadResString(kStrProgram));
    setWindowIcon(ResIcon(kIconMain));
    for (const TopMenuDef &top : kTopMenus)
        m_items.value(itemName(QStringLiteral("mnuMain"), top.index))->setText(LoadResString(top.caption));
    for (const MenuItemDef &def : kItems) {
        // Leaves out the separators and the rows with -1, which have no text in the string table.
        if (def.caption > 0)
            m_items.value(itemName(QString::fromLatin1(def.array), def.index))->setText(LoadResString(def.caption));
    }

    // The "Utilità" menu lists the first ten user-defined commands.
    for (int i = 0; i < kUtilitaCommands; ++i)
        m_items.value(itemName(QStringLiteral("mnuUtilita"), i))->setVisible(false);
    // Hidden until a command turns up, so with an empty list or no list hook the whole menu is
    // absent. Hiding first also lets InitMenu run again with a shorter list.
    m_items.value(QStringLiteral("mnuMain(8)"))->setVisible(false);
    const QStringList commands = m_commandList ? m_commandList() : QStringList();
    m_commandCount = int(commands.size());
    if (!commands.isEmpty()) {
        m_items.value(QStringLiteral("mnuMain(8)"))->setVisible(true);
        // With 3 commands, items 0 to 2 appear and the separator stays hidden. With 12, the first
        // ten appear and more turns on the separator and the item that opens frmCommand.
        for (int i = 0; i < std::min<int>(m_commandCount, kUtilitaCommands); ++i) {
            QAction *item = m_items.value(itemName(QStringLiteral("mnuUtilita"), i));
            // runItem hands this text back to the runner as the command's description, so it has
            // to be the description unchanged.
            item->setText(commands.at(i));
            item->setVisible(true);
        }
    }
    const bool more = m_commandCount > kUtilitaCommands;
    m_items.value(QStringLiteral("mnuUtilita(10)"))->setVisible(more);
    m_items.value(QStringLiteral("mnuUtilita(11)"))->setVisible(more);

    SetMainCaption(this);
    SetHideButton(this);
    applyEnabled();
}

// Works out the rights of the user logged in at this moment, so it must run again after another
// login. Before its first run m_rights is empty, and an item without an entry there counts as
// allowed.
void MDIFormMain::SetUserRights()
{
    const QString login = shared().gUserLogin;
    // An item found in both sources needs both: false from the menu tree and true from the
    // concern's function stays false. An item that only a concern names starts from true, so its
    // function alone decides.
    QHash<QString, bool> rights;
    for (const GovernedItem &g : governedMenuItems())
        rights.insert(QString::fromLatin1(g.item), UserHasFunction(login, QString::fromLatin1(g.key)));
    // A function a concern names for its item is needed on top of the menu tree's.
    for (auto it = m_actionRights.cbegin(); it != m_actionRights.cend(); ++it)
        rights.insert(it.key(), rights.value(it.key(), true) && UserHasFunction(login, it.value()));
    m_rights = rights;
    applyEnabled();
    // An editor's send follows the right of the menu's send of its kind.
    EditorFrame::setSendRight([this](const QString &function) {
        // An empty string means the send may go ahead; a filled one is the reason for refusing it.
        // The function is looked up as a menu item's name, and one without an entry is allowed.
        if (m_rights.value(function, true))
            return QString();
        const QAction *item = m_items.value(function);
        // Makes the caption fit for a sentence: "&Send..." would become "Send". A name that
        // belongs to no item is used as it stands.
        QString caption = item ? QString(item->text()).remove(QLatin1Char('&')) : function;
        if (caption.endsWith(QLatin1String("...")))
            caption.chop(3);
        return LoadResString(kStrSendRefused).arg(shared().gUserLogin, caption);
    });
    g_sendRightOwner = this;
}

bool MDIFormMain::UserHasFunction(const QString &login, const QString &key) const
{
    return m_rightsCheck && m_rightsCheck(login, key);
}

void MDIFormMain::setRightsCheck(RightsCheck check)
{
    // Changes no item by itself: the rights already worked out stay in force until the next
    // SetUserRights.
    m_rightsCheck = std::move(check);
}

void MDIFormMain::setWindowFactory(const QString &windowName, WindowFactory factory)
{
    // A second factory for the same name replaces the first. applyEnabled then lets the items that
    // open this window become usable at once, if the rights allow.
    m_factories.insert(windowName, std::move(factory));
    applyEnabled();
}

void MDIFormMain::setCommand(const QString &itemName, Command command)
{
    m_commands.insert(itemName, std::move(command));
    applyEnabled();
}

void MDIFormMain::setUserCommands(CommandList list, CommandRunner runner)
{
    // Only the runner has an effect at once, through isAvailable; the list is not read until the
    // next InitMenu.
    m_commandList = std::move(list);
    m_commandRunner = std::move(runner);
    applyEnabled();
}

void MDIFormMain::addMenuActions(std::span<const MenuAction> actions)
{
    for (const MenuAction &a : actions) {
        const QString item = QString::fromLatin1(a.item);
        // Keeps its own copy of the function, so the caller's table need not outlive this call.
        // Registering the same item again replaces its command.
        m_commands.insert(item, [this, open = a.open] { open(*this); });
        // The function counts from the next SetUserRights on; the applyEnabled below still uses
        // the rights worked out before.
        if (a.function)
            m_actionRights.insert(item, QString::fromLatin1(a.function));
    }
    applyEnabled();
}

void MDIFormMain::addWindows(std::span<const ChildWindow> windows)
{
    // Wraps the concern's function, which wants the main window, into the kind without arguments
    // that showChild calls.
    for (const ChildWindow &w : windows)
        m_factories.insert(QString::fromLatin1(w.name), [this, create = w.create] { return create(*this); });
    applyEnabled();
}

bool MDIFormMain::isAvailable(const QString &name) const
{
    // Commands come first, as in runItem. The window is asked before the mnuUtilita prefix, so
    // mnuUtilita(11) depends on frmCommand being registered and not on the runner.
    if (m_commands.contains(name))
        return true;
    if (const auto window = m_itemWindow.constFind(name); window != m_itemWindow.cend())
        return m_factories.contains(*window);
    if (name.startsWith(QLatin1String("mnuUtilita(")))
        return bool(m_commandRunner);
    // Menus and submenus are always there; the rights decide.
    if (QAction *action = m_items.value(name))
        return action->menu() != nullptr;
    return false;
}

// Sets the items anew from m_rights and isAvailable and keeps nothing of their old state, so it
// can follow a registration in whatever order these come.
void MDIFormMain::applyEnabled()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const QString &name = it.key();
        QAction *action = it.value();
        if (action->isSeparator() || followsChild(name))
            continue;
        const auto right = m_rights.constFind(name);
        const bool allowed = right == m_rights.cend() || *right;
        action->setEnabled(allowed && isAvailable(name));
    }
    followActiveChild();
}

// Both casts give null when no child is active or when it lacks the interface, which disables the
// items concerned. Runs at each change of the active window and at the end of applyEnabled.
void MDIFormMain::followActiveChild()
{
    QWidget *child = activeChild(m_area);
    const auto *printable = dynamic_cast<PrintableChild *>(child);
    const bool canPrint = printable && printable->canPrint();
    auto *findable = dynamic_cast<FindableChild *>(child);
    m_items.value(QStringLiteral("mnuFile(8)"))->setEnabled(canPrint);
    m_items.value(QStringLiteral("mnuFile(9)"))->setEnabled(canPrint);
    // Finding also needs frmTrova to be registered, which isAvailable answers; the two print items
    // have had their commands since buildMenus.
    m_items.value(QStringLiteral("mnuModifica(0)"))
        ->setEnabled(findable && findable->cFindPar() && isAvailable(QStringLiteral("mnuModifica(0)")));
}

// Matches the object name that showChild gives, so a child that renamed itself would no longer be
// found and would be opened a second time.
QWidget *MDIFormMain::childWindow(const QString &windowName) const
{
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == windowName)
            return sub->widget();
    }
    return nullptr;
}

QWidget *MDIFormMain::showChild(const QString &windowName)
{
    if (QWidget *open = childWindow(windowName)) {
        // addSubWindow made the frame the parent of the widget, which is how it is found again.
        // showNormal brings back a minimized one before it is activated.
        auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget());
        if (sub) {
            sub->showNormal();
            m_area->setActiveSubWindow(sub);
        }
        return open;
    }
    const auto factory = m_factories.constFind(windowName);
    if (factory == m_factories.cend())
        return nullptr;
    QWidget *window = (*factory)();
    // A factory may return null to open nothing; the area is then unchanged and the caller gets
    // null too.
    if (!window)
        return nullptr;
    window->setObjectName(windowName);
    // Closing frees both the window and its frame, so the next call goes to the factory again, and
    // a pointer returned from here must not be used after the close.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    m_area->setActiveSubWindow(sub);
    focusFirstInput(window);
    return window;
}

// The common way in for menu triggers and the Click methods. A gap in the numbering, such as
// mnuReport(10), is not in m_items and ends here.
void MDIFormMain::click(const QString &array, int index)
{
    const QString name = itemName(array, index);
    if (!m_items.contains(name))
        return;
    // No error of a menu action may cross the event loop; the hourglass is
    // gone before the error is shown.
    std::exception_ptr failure;
    {
        // The hourglass for the length of the action; its dialogs show the arrow.
        std::optional<PointerShape> hourglass;
        // The optional is filled just for the arrays that want the pointer, yet ends with the
        // block whether the action returned or threw.
        if (showsHourglass(array))
            hourglass.emplace(Qt::WaitCursor);
        try {
            runItem(name);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Thrown again with its type kept, now that the block with the hourglass has ended.
    if (failure)
        guardedSlot(this, [&failure] { std::rethrow_exception(failure); });
}

void MDIFormMain::runItem(const QString &name)
{
    QAction *action = m_items.value(name);
    // Asked here because the Click methods can be called without the menu, and a disabled item
    // would otherwise still run for them.
    if (!action || !action->isEnabled())
        return;
    // A command registered for an item that also has a window in the menu tree takes the window's
    // place.
    if (const auto command = m_commands.constFind(name); command != m_commands.cend()) {
        (*command)();
        return;
    }
    if (const auto window = m_itemWindow.constFind(name); window != m_itemWindow.cend()) {
        showChild(*window);
        return;
    }
    if (name.startsWith(QLatin1String("mnuUtilita(")) && m_commandRunner)
        m_commandRunner(action->text());
}

// These let code start an item by its number and go the same way as the menu, with the same checks
// and hourglass.
void MDIFormMain::mnuFile_Click(int index) { click(QStringLiteral("mnuFile"), index); }
void MDIFormMain::mnuModifica_Click(int index) { click(QStringLiteral("mnuModifica"), index); }
void MDIFormMain::mnuArchivio_Click(int index) { click(QStringLiteral("mnuArchivio"), index); }
void MDIFormMain::mnuArchivioTabelle_Click(int index) { click(QStringLiteral("mnuArchivioTabelle"), index); }
void MDIFormMain::mnuArchivioTabelleBarCode_Click(int index) { click(QStringLiteral("mnuArchivioTabelleBarCode"), index); }
void MDIFormMain::mnuArchivioPreset_Click(int index) { click(QStringLiteral("mnuArchivioPreset"), index); }
void MDIFormMain::mnuArchivioTracc_Click(int index) { click(QStringLiteral("mnuArchivioTracc"), index); }
void MDIFormMain::mnuComunicazione_Click(int index) { click(QStringLiteral("mnuComunicazione"), index); }
void MDIFormMain::mnuReport_Click(int index) { click(QStringLiteral("mnuReport"), index); }
void MDIFormMain::mnuStrumenti_Click(int index) { click(QStringLiteral("mnuStrumenti"), index); }
void MDIFormMain::mnuUtilita_Click(int index) { click(QStringLiteral("mnuUtilita"), index); }
void MDIFormMain::mnuFinestra_Click(int index) { click(QStringLiteral("mnuFinestra"), index); }
void MDIFormMain::mnuHelp_Click(int index) { click(QStringLiteral("mnuHelp"), index); }

// The entries of the last opening go first, or the list would grow each time. They are not entered
// in m_items, so neither the rights nor applyEnabled touch them.
void MDIFormMain::fillWindowList()
{
    QMenu *menu = m_menus.value(QStringLiteral("mnuUtilita"));
    for (QAction *a : std::as_const(m_windowList)) {
        // removeAction takes the entry off the menu without deleting it, so the deletion is asked
        // for separately.
        menu->removeAction(a);
        a->deleteLater();
    }
    m_windowList.clear();
    const QList<QMdiSubWindow *> subs = m_area->subWindowList();
    if (subs.isEmpty())
        return;
    m_windowList.append(menu->addSeparator());
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        // The second window reads "&2" and its title, so the key 2 picks it while the menu is
        // open.
        QAction *a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_area->activeSubWindow());
        // A window can be deleted while its entry still exists; the QPointer is then null and
        // choosing the entry does nothing.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                m_area->setActiveSubWindow(sub);
        });
        m_windowList.append(a);
    }
}

void MDIFormMain::printActive(int destination)
{
    auto *child = dynamic_cast<PrintableChild *>(activeChild(m_area));
    // Asked again because the item's state dates from the last followActiveChild, and the child
    // may have changed since.
    if (child && child->canPrint())
        child->Stampa(destination);
}

void MDIFormMain::openHelp()
{
    const QString path = helpFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        QMessageBox::information(this, ShellWindows::ProgramTitle(), LoadResString(kStrHelpMissing));
        return;
    }
    // The outcome is not known here; it comes to helpEnded through the ended signal.
    m_helpOpener->open(path);
}

// A help the desktop did not show is still there: say where.
void MDIFormMain::helpEnded(const platform::PageOutcome &outcome)
{
    using Is = platform::PageOutcome::Is;
    const QString file = QDir::toNativeSeparators(outcome.page);
    const QString opener = QDir::toNativeSeparators(outcome.opener);
    QString why;
    // A page shown and a missing opener are finished inside the switch; the other outcomes put a
    // reason into why and share the message at the end.
    switch (outcome.is) {
    case Is::Shown:
        return;
    case Is::NoOpener:
        QMessageBox::information(this, ShellWindows::ProgramTitle(), LoadResString(kStrHelpNoOpener).arg(file));
        return;
    case Is::NotStarted:
        // Both values go into one call of arg, which fills the places in a single pass, so a
        // percent sign with digits inside the opener's path is not taken for a place to fill.
        why = LoadResString(kStrHelpNotStarted).arg(opener, outcome.error);
        break;
    case Is::Failed:
        // A negative code selects the text for an opener that was killed: -1 gives that one, while
        // 3 gives the failure text with the number 3 in it.
        why = outcome.exitCode < 0 ? LoadResString(kStrHelpOpenerKilled).arg(opener)
                                   : LoadResString(kStrHelpOpenerFailed).arg(opener).arg(outcome.exitCode);
        break;
    case Is::AsText:
        why = LoadResString(kStrHelpAsText).arg(opener);
        break;
    }
    QMessageBox::information(this, ShellWindows::ProgramTitle(), LoadResString(kStrHelpNotShown).arg(file, why));
}

void MDIFormMain::closeEvent(QCloseEvent *event)
{
    // Saved before the children are asked, so the position is kept even when one of them refuses.
    SaveFormPos(this);
    // Each child closes through its own handling; one that refuses keeps the
    // program open.
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        // The children close one by one, so those before the one that refuses are already closed
        // when the program stays open. subWindowList returns a list of its own, which the closing
        // does not disturb.
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // The program ends with its main window, whatever else is still open.
    QCoreApplication::quit();
}

QPrinter &MDIFormMain::printer()
{
    return reports::programPrinter();
}

void MDIFormMain::setStatusNote(const QString &text)
{
    m_statusNote->setText(text);
    // Set along with the text, also when that is empty, so the tip of an earlier note does not
    // stay behind.
    m_statusNote->setToolTip(text);
}

QString MDIFormMain::statusNote() const
{
    return m_statusNote->text();
}

} // namespace ulvo::shell
