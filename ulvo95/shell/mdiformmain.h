#pragma once
// The main window of ulvo95: the frame of every editor and report window and
// the place every user action starts from.
//
// Every menu item is a QAction whose object name is its control name, array
// and index ("mnuFile(3)"); a submenu's menu action carries its item's name
// and the QMenu the name of its item array ("mnuArchivioTabelle"). These names
// are also the keys of the user rights, so an item keeps its name for good.
//
// An item is enabled when the logged-in user holds its right (if a right
// governs it) and when what it opens exists in this build: an item whose
// window or action comes with a later part of the program stays disabled
// until that part registers it: each concern folder gives its windows and
// menu actions in tables (addWindows, addMenuActions) from its
// registerMainWindow, which the build calls (see ulvo95/CMakeLists.txt).
// What else the main window asks of a concern it asks through a hook the
// concern installs there, so that the shell includes no concern's header:
// the users concern's rights check (setRightsCheck), the user commands
// concern's commands of the "Utilità" menu (setUserCommands).
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QStringList>

#include <functional>
#include <span>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace platform {
class PageOpener;
struct PageOutcome;
}

namespace ulvo::shell {

class MDIFormMain : public QMainWindow
{
    Q_OBJECT
public:
    // Creates a child window; it becomes a single-instance child of the main window.
    using WindowFactory = std::function<QWidget *()>;
    // Runs an action of a menu item.
    using Command = std::function<void()>;
    // The descriptions of the user-defined commands, in list order.
    using CommandList = std::function<QStringList()>;
    // Runs a user-defined command by its description.
    using CommandRunner = std::function<void(const QString &description)>;
    // True when the user of that login holds the right of that function key.
    using RightsCheck = std::function<bool(const QString &login, const QString &key)>;

    // A menu action a concern gives: the item's control name ("mnuHelp(2)"),
    // the function key a user must hold to use it (nullptr: only the menu
    // tree's own rights apply) and what the item does.
    struct MenuAction
    {
        const char *item;
        const char *function;
        std::function<void(MDIFormMain &)> open;
    };
    // A child window a concern gives, by the window name the menu tree opens.
    struct ChildWindow
    {
        const char *name;
        std::function<QWidget *(MDIFormMain &)> create;
    };

    explicit MDIFormMain(QWidget *parent = nullptr);
    ~MDIFormMain() override;

    // Load: InitMenu, SetUserRights, the stored geometry.
    void Form_Load();
    void InitMenu();
    void SetUserRights();
    // By the rights check; false for everyone until one is set.
    bool UserHasFunction(const QString &login, const QString &key) const;

    // The menu item (or submenu item) with that control name; nullptr when none.
    QAction *menuItem(const QString &name) const;
    QStringList menuItemNames() const;
    // True when this build gives the item what it does (a window, an
    // action, a submenu), whatever the rights and the active child say.
    bool isAvailable(const QString &name) const;
    // The child window the item opens by the menu tree; empty for an item
    // that opens none (an action, a submenu).
    QString itemWindow(const QString &name) const { return m_itemWindow.value(name); }

    void setWindowFactory(const QString &windowName, WindowFactory factory);
    void setCommand(const QString &itemName, Command command);
    // The user commands concern's: the commands the "Utilità" menu lists
    // at InitMenu and the run of the one chosen. Until they are set the
    // menu lists none.
    void setUserCommands(CommandList list, CommandRunner runner);
    // The users concern's: who holds which right. Until one is set no user
    // holds any right, so every governed item stays disabled.
    void setRightsCheck(RightsCheck check);
    void addMenuActions(std::span<const MenuAction> actions);
    void addWindows(std::span<const ChildWindow> windows);

    // Shows the child window of that name: brought forward when it is open,
    // else created. nullptr when this build has no such window.
    QWidget *showChild(const QString &windowName);
    QWidget *childWindow(const QString &windowName) const;
    // The names of every child window this build can show.
    QStringList windowNames() const { return m_factories.keys(); }
    QMdiArea *mdiArea() const { return m_area; }

    // The printer chosen with "Imposta pagine...", used by the prints.
    static QPrinter &printer();

    // The status bar's line where an action that ends without a message box
    // (a day closing closed whole) says how it ended; it stays until the next
    // one replaces it. Empty text clears it.
    void setStatusNote(const QString &text);
    QString statusNote() const;

    // Click handlers of the menu arrays; an index not in the menu does nothing.
    void mnuFile_Click(int index);
    void mnuModifica_Click(int index);
    void mnuArchivio_Click(int index);
    void mnuArchivioTabelle_Click(int index);
    void mnuArchivioTabelleBarCode_Click(int index);
    void mnuArchivioPreset_Click(int index);
    void mnuArchivioTracc_Click(int index);
    void mnuComunicazione_Click(int index);
    void mnuReport_Click(int index);
    void mnuStrumenti_Click(int index);
    void mnuUtilita_Click(int index);
    void mnuFinestra_Click(int index);
    void mnuHelp_Click(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void click(const QString &array, int index);
    void runItem(const QString &name);
    void applyEnabled();
    void followActiveChild();
    void fillWindowList();
    void printActive(int destination);
    void openHelp();
    void helpEnded(const platform::PageOutcome &outcome);

    QMdiArea *m_area = nullptr;
    QLabel *m_statusNote = nullptr;
    platform::PageOpener *m_helpOpener = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;             // item array name -> its menu
    QHash<QString, QString> m_itemWindow;        // item name -> window it opens
    QHash<QString, WindowFactory> m_factories;   // window name -> factory
    QHash<QString, Command> m_commands;          // item name -> action
    QHash<QString, bool> m_rights;               // governed item -> right held
    QHash<QString, QString> m_actionRights;      // registered item -> function it needs
    CommandList m_commandList;
    CommandRunner m_commandRunner;
    RightsCheck m_rightsCheck;
    QList<QAction *> m_windowList;
    int m_commandCount = 0;
};

} // namespace ulvo::shell
