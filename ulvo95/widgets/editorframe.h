#pragma once
// The editor frame: what every window that shows one row at a time shares.
// Tabs with a summary tree last ("Riepilogo"), the button column (Nuovo,
// Elimina, Annulla, Applica, Trasmetti, Chiudi) with the editor's picture
// above it, the navigator below the tabs ("Iva:3/7"), the button states,
// the change mark, the moves (arrows, Page Up/Page Down, the tree) and the
// tab switching. A window derives from it, adds its tabs, calls buildFrame
// and fills in the hooks; everything else is the frame's.
//
// Button states: Browsing (Annulla, Applica off; Elimina on), New row,
// Changed row and Changed new row (Annulla, Applica on; Elimina off). Nuovo,
// Trasmetti and Chiudi stay on. Every move to another row reloads the inputs
// (unsaved input is dropped without a question) and returns to Browsing.
// Trasmetti follows the user's right to the menu's send of the same kind: a
// user without it finds the button off, the reason in its tooltip.
//
// A table editor builds on ArchiveForm (archiveform.h), which is this frame
// over an archive store. A window of its own shape builds on the frame:
//
//     class frmProva : public EditorFrame {
//     public:
//         frmProva() {
//             SSTab1->addTab(page0, LoadResString(65436));  // its inputs, each edit calls MarkChanged()
//             buildFrame({.elimina = true});
//             setPositionPrefix(LoadResString(4036));       // "Prova: 1/3"
//             moveTo(0);
//         }
//         int count() const override { return int(m_rows.size()); }
//         void LoadRecord() override;   // the inputs of row position(), or the empty state
//         void SetDefaults() override;  // the inputs of a new row
//         void SaveRecord() override;   // check, write, then moveTo the saved row
//         void FillTree() override;     // nodes keyed "/" + row, the shown row selected
//         void cmdElimina_Click() override;
//     };
#include "ulvo95/widgets/childwindow.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ulvo {

// The optional parts of the frame.
struct EditorButtons
{
    bool elimina = true;           // the product editors delete nothing
    const char *send = nullptr;    // object name of Trasmetti; nullptr: the editor sends nothing
    // The right Trasmetti needs: the menu item of the same send ("Aggiornamento tabelle").
    const char *sendRight = "mnuComunicazione(3)";
    bool sendNeedsRow = false;     // Trasmetti only while a stored row is shown
    bool pageKeys = false;         // Page Up/Page Down on the buttons and the tabs move (MoveByKey)
    bool flagsOnly = false;        // single-row editors: SetButtons keeps the flags, every button stays on
    bool applyOnChange = false;    // with flagsOnly: Applica only while something changed
    bool nuovo = true;             // single-row editors add no row
    bool chiudi = true;            // without Chiudi the window closes through its title bar
    bool arrows = true;            // single-row editors do not move: the navigator only shows where it stands
};

class EditorFrame : public QWidget, public EditingChild
{
    Q_OBJECT
public:
    // Whether the logged-in user holds the right of that function key: an
    // empty text when so, else why not (shown as the tooltip). The main
    // window installs it with the user's rights; without one every send is
    // allowed.
    using SendRight = std::function<QString(const QString &function)>;
    static void setSendRight(SendRight check);

    explicit EditorFrame(QWidget *parent = nullptr);
    ~EditorFrame() override;

    // Input edited and not applied yet; saveEdits applies it as Applica does
    // and is true once nothing is left unsaved.
    bool hasUnsavedEdits() const override { return m_changed; }
    bool saveEdits() override;

    // The first edit of a shown row enables Annulla and Applica; later edits
    // and edits while the window fills its inputs (loading) change nothing.
    // An edit counts only once a value differs from what the row showed: a
    // key or a click that changes no value (Tab out of a list, a list
    // opened and left, an option chosen again) leaves the row unchanged. A
    // call made before its key has reached the input is checked again once
    // it has.
    void MarkChanged();
    void SetButtons(bool enabled, bool isNew, bool changed);
    // A control that is no value of the row: its changes mark nothing.
    static void markNotAValue(QWidget *control);
    // Page Up moves to the previous row, Page Down to the next; at either end,
    // on an empty window and for any other key nothing happens.
    void MoveByKey(int key);
    // Whether the keys of the window reach MoveByKey (EditorButtons::pageKeys).
    bool movesByPageKeys() const { return m_buttons.pageKeys; }

    // The shown row (0-based), -1 when there is none; the row count.
    int position() const { return m_position; }
    virtual int count() const = 0;
    // Shows row (kept inside the rows) afresh, in the Browsing state.
    void moveTo(int row);
    bool isNew() const { return newFlag(); }
    bool changed() const { return m_changed; }
    int summaryTab() const;

    // The inputs of the shown row, or the empty state without one.
    virtual void LoadRecord() = 0;
    // The inputs of a new row.
    virtual void SetDefaults() = 0;
    // Applica: the editor's checks and its write, then a move to the saved row.
    virtual void SaveRecord() = 0;
    // The summary tree: one node per row, the shown row's node selected.
    virtual void FillTree() = 0;

    // Controls, named as the windows carry them.
    QTabWidget *SSTab1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QWidget *frmCommand = nullptr;
    QPushButton *cmdAdd = nullptr;       // nullptr without Nuovo
    QPushButton *cmdElimina = nullptr;   // nullptr without Elimina
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmbSend = nullptr;      // nullptr without Trasmetti
    QPushButton *cmdClose = nullptr;     // nullptr without Chiudi
    QLabel *Data1 = nullptr;
    QToolButton *Data1Arrows[4] = {};    // first, previous, next, last
    QLabel *Image1 = nullptr;

protected:
    // Appends the summary tab after the tabs the window has added, and lays
    // out the tabs, the buttons (with their captions) and the navigator.
    void buildFrame(const EditorButtons &buttons);
    // The navigator shows prefix followed by "position/count".
    void setPositionPrefix(const QString &prefix) { m_prefix = prefix; }
    // Page Up/Page Down on these controls (besides the frame's) move too; a
    // control inside another one given here would move twice.
    void usePageKeys(std::initializer_list<QWidget *> controls);

    // Hooks of what a window does beyond the frame.
    virtual void cmdAdd_Click();
    // The default reloads the shown row and returns to Browsing.
    virtual void cmdAnnulla_Click();
    virtual void cmdElimina_Click() {}
    virtual void cmbSend_Click() {}
    virtual void cmdClose_Click();
    // After every reposition (the window enables or disables by row).
    virtual void afterReposition() {}
    // The summary tab is shown; the default fills the tree.
    virtual void showSummary();
    // The user leaves tab index for another one.
    virtual void leaveTab(int) {}
    // Back from the summary tab: the row node names, or nothing to stay on
    // the shown row. The default reads keys "<letter><row>" ("/3"), takes
    // row 0 for no node, and stays on an empty window.
    virtual std::optional<int> rowOfNode(const QTreeWidgetItem *node) const;
    // A box left for Annulla: what it holds is being discarded, so its check
    // does not run (the focus is already on its way when the box loses it).
    bool leftForAnnulla() const;
    // Runs a handler so that no error leaves it: the error is shown.
    virtual void run(const std::function<void()> &work);
    // Where the flags live: a window whose rules keep them elsewhere
    // (the product editors) points the frame there.
    virtual bool &newFlag() { return m_isNew; }
    virtual bool newFlag() const { return m_isNew; }
    virtual bool saving() const { return m_saving; }
    // The values the inputs show, which an edit must change: the text of the
    // boxes, the choice of the lists, the ticks of the options and check
    // boxes, the rich texts with their format. A control that shows where
    // the caret stands rather than a value is left out by markNotAValue.
    using ShownValues = QHash<const QWidget *, QString>;
    ShownValues shownValues() const;

    bool m_saving = false;    // a save is writing: moves reload nothing
    bool m_loading = false;   // the window fills its inputs: no edit of the user's

private:
    void reposition();
    void SSTab1_Click(int index);
    void markIfChanged();
    // Why the user may not send; empty when the send is theirs.
    QString sendRefusal() const;
    void enableSend(bool enabled);

    EditorButtons m_buttons;
    QObject *m_pageKeys = nullptr;
    QString m_prefix;
    int m_position = -1;
    int m_lastTab = 0;
    bool m_isNew = false;
    bool m_changed = false;
    bool m_recheck = false;     // a MarkChanged waits for its key to reach the input
    ShownValues m_shown;        // the values when the row was shown
};

} // namespace ulvo
