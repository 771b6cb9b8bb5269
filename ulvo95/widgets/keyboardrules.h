#pragma once
// The keys every window of both programs treats alike, held once for the
// whole application rather than window by window:
//
// - An Alt chord that no access key, menu or button took types nothing:
//   with the focus in a box it would add its letter ("14,00e"), in a combo or
//   a list it would jump to the first row of that letter (Alt+O chose
//   "Ortofrutta" in a department choice, and the report printed another
//   department). Alt with Ctrl stays a character: it is AltGr on some
//   keyboards.
// - Esc that no control of a window took presses the window's Annulla, or
//   its Chiudi when it shows no Annulla or one that is off: an editor with
//   edits cancels them first, and the next Esc closes it as Chiudi does.
//   Dialogs keep their own Esc.
// - Esc that closes a menu of the menu bar gives the keyboard back to the
//   window it was in at once, not to the menu bar (which would want a
//   second Esc).
// - Enter presses the button that has the keyboard, as Space does, in a
//   window that is not a dialog (Esegui of a subtotal's question did
//   nothing); a dialog keeps pressing its default button.
// - A read-only box is left out of the Tab order: Tab goes on to the next
//   input. A click still reaches it, to select and copy its text.
//
// Filters installed on the application after the rules see the keys first,
// so an access key of a child window claimed there still gets its press.
#include <QObject>

#include <QList>

class QAbstractButton;
class QKeyEvent;
class QMenu;
class QPushButton;
class QWidget;

namespace ulvo {

class KeyboardRules : public QObject
{
public:
    // Installs the rules on the running application, once: later calls
    // change nothing (the order of the filters stays).
    static void install();

    // Presses the Annulla of the window whose content is content, or its
    // Chiudi when it shows no Annulla or one that is off; false when the
    // window has neither, or two alike that it cannot choose between.
    static bool pressCancel(QWidget *content);

    // The button Esc presses in the window whose content is content, where
    // its Annulla does something else than leave (it clears a choice) or it
    // leaves by a button of its own ("Ritorna..."): an editor with an
    // Annulla that is on still cancels its edits first.
    static void setEscapeButton(QWidget *content, QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardRules(QObject *parent);
    static void leaveMenuBar(QMenu *menu);
};

// A key that changes the text of the box it is typed into, as an editor's
// change mark counts it: a character, a line break, a deletion; not Tab,
// Esc or an Alt chord, which type nothing.
bool typesACharacter(const QKeyEvent &key);

// Option buttons of one choice, as a person expects them by the keyboard:
// Tab reaches the ticked one (the first when none is), the arrows move the
// tick within the choice (exclusive buttons or not), and their Tab order is
// the order given, the order on screen.
void keepOptionKeys(const QList<QAbstractButton *> &onScreen);

// A box that stays a Tab stop while it is read-only: a key shown where the
// window opens (a stored product's code), read and copied there.
void keepTabStop(QWidget *box);
bool keepsTabStop(const QWidget *box);

} // namespace ulvo
