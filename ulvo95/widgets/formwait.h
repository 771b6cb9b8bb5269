#pragma once
// The wait window of long operations: while it is up the main window is
// disabled and the title line names the step under way.
//
//   FormWait wait;            // one object per long operation
//   wait.StartForm();
//   wait.Title(...);          // any number of times
//   wait.StopForm();          // also done by the destructor
//
// The pointer is the hourglass while the wait is up (a question asked
// meanwhile shows the arrow). The window stands centred over the window the
// work started from (the child window that had the keyboard; the main
// window's client area for its own menus), whole inside the client area;
// without a main window (the start, before the login) in the middle of the
// screen. The destructor stops a running wait, so an exception or an early return
// inside the operation can never leave the main window disabled. The stop
// gives the keyboard back to the control that had it at the start. Annulla
// ends the driver run under way as its time-out would, and the rest of the
// operation's runs are refused (each logged as cancelled) until the wait stops.
#include "ulvo95/widgets/pointershape.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ulvo {

// Stays enabled while the main window it belongs to is disabled, and closes
// only when the wait ends: neither its close button nor Esc closes it (Esc
// presses Annulla).
class frmWait : public QDialog
{
    Q_OBJECT
public:
    explicit frmWait(QWidget *mainWindow);

    // The step under way, whole: the window grows to show it.
    void setStep(const QString &text);
    // How far the work got, on a bar under the step (shown from the first call).
    void setProgress(int done, int total);
    void finish();
    void reject() override;
    // The window gets the keyboard, its Annulla the focus.
    void takeKeyboard();
    // Places the window's frame at place (inside the main window's client
    // area) and puts it back there when a window manager first puts its
    // title bar above it, over the menus.
    void placeAt(const QPoint &place);

    QLabel *Image1 = nullptr;
    QLabel *txtTitolo = nullptr;
    QProgressBar *prgAvanzamento = nullptr;
    QPushButton *cmdAnnulla = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    bool m_finished = false;
    std::optional<QPoint> m_place;
    int m_replaced = 0;  // the placings undone: a window dragged later goes where it is dragged
};

class FormWait
{
public:
    // mainWindow: the window disabled during the wait; the main window of
    // the program when none is given.
    explicit FormWait(QWidget *mainWindow = nullptr);
    ~FormWait();
    FormWait(const FormWait &) = delete;
    FormWait &operator=(const FormWait &) = delete;

    void StartForm();
    void Title(const QString &sStr);
    void StopForm();
    // Before StartForm: the window's title for this wait, in place of
    // "Trasferimento in corso...".
    void Caption(const QString &text);
    // How far the work got: done of total, on a bar under the title line.
    void Progress(int done, int total);
    // Whether the step under way can be stopped: Annulla is offered only then.
    void Stoppable(bool stoppable);
    // Annulla was pressed during this wait (also for work that runs no driver).
    bool cancelRequested() const;

    bool isRunning() const { return m_started; }
    // The one wait window of the program, or nullptr when none is up.
    static frmWait *current();

private:
    QPointer<QWidget> m_main;
    QPointer<frmWait> m_window;
    QPointer<QWidget> m_focus;   // where the keyboard was when the wait started
    QString m_caption;
    std::optional<PointerShape> m_busy;   // the hourglass for the length of the wait
    bool m_started = false;
};

} // namespace ulvo
