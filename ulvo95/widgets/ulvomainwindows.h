#pragma once
// Window helpers of the main program: the main window's saved geometry and
// caption, and the placement of child windows in its client area.
class QMessageBox;
class QWidget;

namespace ulvo {

class MultiStoreApi;

// Restores the window's width, height, left and top (twips, settings section
// "Windows", keys named after the window's object name); a zero or missing
// value is replaced by its default, which is written back at once.
void LoadFormPos(QWidget *window);
// Stores the window's geometry while it is neither minimised nor maximised.
void SaveFormPos(QWidget *window);

// Sizes a child window (twips, a starting size: never below what its layout
// needs) and places it in the main window's client area: centred across, at
// factor × the centred position down, never at a negative position. A window
// not yet in the client area is sized now and placed when it is first shown
// there. A dialog is centred on the window of its parent.
void CenterForm(QWidget *window, int width, int height, double factor);

// The width a window needs for its title bar to show its title whole: the
// title in bold, beside the icon and the buttons of the window manager.
int TitleWidth(const QWidget *window);
// Widens a dialog, at its current title, to TitleWidth; a dialog of fixed
// size stays fixed at its layout's height; a message box gets a row that wide.
void FitTitle(QWidget *dialog);
// Widens a message box whose text, wrapped at the width the box picks itself
// (half the screen, 500 pixels at most), would stand taller than three
// quarters of its screen: a row as wide as that height calls for, up to the
// screen's width less a margin.
void FitText(QMessageBox *box);

// The main window's caption with the active store's name in multi-store
// mode, and the store items of the File menu ("mnuFile(0)" to "mnuFile(2)")
// shown only then. Calling it again does not stack the suffix.
void SetMainCaption(QWidget *mainWindow, const MultiStoreApi &store);
void SetMainCaption(QWidget *mainWindow);

// Shows or hides the main window's control box after the option bHideButton.
void SetHideButton(QWidget *mainWindow);

} // namespace ulvo
