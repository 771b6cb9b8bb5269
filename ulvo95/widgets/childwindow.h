#pragma once
// What the main window asks of its child windows. The print items and the
// find item of the main window follow the active child window: they are
// enabled while a child that implements the matching interface is active.
class QWidget;

namespace ulvo {

class CFind;

// A child window with a print report: 0 print preview, 1 printer.
class PrintableChild
{
public:
    virtual ~PrintableChild() = default;
    virtual void Stampa(int destination) = 0;
    // False while the window has nothing to print (the print items stay off).
    virtual bool canPrint() const { return true; }
};

// A child window that can be searched by the find window.
class FindableChild
{
public:
    virtual ~FindableChild() = default;
    // The window's find definition; nullptr while it has none.
    virtual CFind *cFindPar() const = 0;
};

// A child window whose input may hold edits not applied yet: asked before
// the store under it changes.
class EditingChild
{
public:
    virtual ~EditingChild() = default;
    virtual bool hasUnsavedEdits() const = 0;
    // Applies the edits as the window's own button does; false when they are
    // still unsaved (the window has said why).
    virtual bool saveEdits() = 0;
};

// The main window of the program (the parent of every child window), or
// nullptr before it exists.
namespace MainWindowHost {
QWidget *mainWindow();
void setMainWindow(QWidget *window);
}

} // namespace ulvo
