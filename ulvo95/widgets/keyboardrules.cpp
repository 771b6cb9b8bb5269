#include "ulvo95/widgets/keyboardrules.h"

#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/widgets/childwindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTimer>

#include <algorithm>

namespace ulvo {

namespace {

using namespace ulvo::strings::shell;

// The focus policy a box had before it became read-only.
constexpr char kTabPolicy[] = "ulvoTabPolicy";
constexpr char kKeepsTabStop[] = "ulvoKeepsTabStop";
// The button a window names for Esc.
constexpr char kEscapeButton[] = "ulvoEscapeButton";

QPointer<KeyboardRules> g_rules;

// A caption as shown, without its access-key mark.
QString shownCaption(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("&&"), QLatin1String("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return shown.trimmed();
}

// Alt with a printable key, as it reaches a control once no access key,
// menu or button took it. Menus take Alt and a letter for their items.
bool strayAltChord(const QKeyEvent &key, const QObject *receiver)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier) || key.text().isEmpty()
        || !key.text().at(0).isPrint())
        return false;
    return !qobject_cast<const QMenu *>(receiver) && !qobject_cast<const QMenuBar *>(receiver);
}

// A menu bar's access key whose menus are all hidden or off: the bar still
// holds the letter, and taking it would only leave the bar holding the
// keyboard with nothing open, so the letters typed next would be lost.
bool emptyMenuBarKey(const QObject *receiver, const QShortcutEvent &shortcut)
{
    const auto *bar = qobject_cast<const QMenuBar *>(receiver);
    if (!bar || shortcut.isAmbiguous())
        return false;
    bool held = false;
    for (const QAction *item : bar->actions()) {
        if (QKeySequence::mnemonic(item->text()) != shortcut.key())
            continue;
        if (item->isVisible() && item->isEnabled())
            return false;
        held = true;
    }
    return held;
}

bool plainKey(const QKeyEvent &key)
{
    return key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
}

bool isEscape(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Escape && plainKey(key);
}

// The button Enter presses: the one that has the keyboard, outside a dialog
// (a dialog presses its own default button).
QPushButton *buttonForEnter(const QKeyEvent &key, QObject *receiver)
{
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || !plainKey(key) || key.isAutoRepeat())
        return nullptr;
    auto *button = qobject_cast<QPushButton *>(receiver);
    if (!button || !button->hasFocus() || !button->isEnabled() || qobject_cast<QDialog *>(button->window()))
        return nullptr;
    return button;
}

// The content of the window that receiver closes: an Esc reaches the
// frame of a child window, or a window of its own, only when no control of
// it took the key. A dialog has its own Esc; the main window has no Annulla.
QWidget *windowContent(QWidget *receiver)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(receiver))
        return frame->widget();
    if (receiver->isWindow() && !qobject_cast<QDialog *>(receiver) && !qobject_cast<QMainWindow *>(receiver))
        return receiver;
    return nullptr;
}

// The box's own line inside a combo or a spin box goes with its control.
bool isBox(const QObject *object)
{
    if (qobject_cast<const QAbstractSpinBox *>(object))
        return true;
    const auto *line = qobject_cast<const QLineEdit *>(object);
    return line && !qobject_cast<const QComboBox *>(line->parent())
           && !qobject_cast<const QAbstractSpinBox *>(line->parent());
}

bool isReadOnly(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->isReadOnly();
    return static_cast<const QAbstractSpinBox *>(box)->isReadOnly();
}

// A read-only box keeps the focus a click gives, not the one of Tab; an
// editable one again has the focus it had.
void followReadOnly(QWidget *box)
{
    if (keepsTabStop(box))
        return;
    const QVariant kept = box->property(kTabPolicy);
    if (isReadOnly(box)) {
        if (!kept.isValid() && (box->focusPolicy() & Qt::TabFocus)) {
            box->setProperty(kTabPolicy, int(box->focusPolicy()));
            box->setFocusPolicy(Qt::FocusPolicy(box->focusPolicy() & ~Qt::TabFocus));
        }
    } else if (kept.isValid()) {
        box->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
        box->setProperty(kTabPolicy, QVariant());
    }
}

} // namespace

KeyboardRules::KeyboardRules(QObject *parent)
    : QObject(parent)
{
}

void KeyboardRules::install()
{
    if (g_rules || !qApp)
        return;
    g_rules = new KeyboardRules(qApp);
    qApp->installEventFilter(g_rules);
}

void KeyboardRules::setEscapeButton(QWidget *content, QPushButton *button)
{
    content->setProperty(kEscapeButton, QVariant::fromValue(static_cast<QObject *>(button)));
}

bool KeyboardRules::pressCancel(QWidget *content)
{
    if (!content)
        return false;
    const QString captions[] = {shownCaption(LoadResString(kStrCancel)), shownCaption(LoadResString(kStrClose))};
    if (auto *escape = qobject_cast<QPushButton *>(content->property(kEscapeButton).value<QObject *>());
        escape && escape->isVisibleTo(content) && escape->isEnabled()) {
        bool editsToCancel = false;
        if (dynamic_cast<EditingChild *>(content))
            for (QPushButton *button : content->findChildren<QPushButton *>())
                if (button->isVisibleTo(content) && button->isEnabled() && shownCaption(button->text()) == captions[0])
                    editsToCancel = true;
        if (!editsToCancel) {
            escape->click();
            return true;
        }
    }
    for (const QString &caption : captions) {
        QList<QPushButton *> shown;
        for (QPushButton *button : content->findChildren<QPushButton *>()) {
            if (button->isVisibleTo(content) && shownCaption(button->text()) == caption)
                shown.append(button);
        }
        if (shown.size() > 1)
            return false;
        // An Annulla that is off has nothing to cancel (an editor's row is
        // as stored, a run is not under way): Esc is the window's Chiudi,
        // which closes it as its button does. An editor's edits are never
        // dropped by it: while there are some, its Annulla is on and Esc
        // cancels them first.
        if (shown.isEmpty() || !shown.first()->isEnabled())
            continue;
        shown.first()->click();
        return true;
    }
    return false;
}

void KeyboardRules::leaveMenuBar(QMenu *menu)
{
    QMenuBar *bar = nullptr;
    for (QObject *owner : menu->menuAction()->associatedObjects())
        if (auto *candidate = qobject_cast<QMenuBar *>(owner))
            bar = candidate;
    if (!bar)
        return;
    // The menu closes first and leaves its bar holding the keyboard; once it
    // has, the bar lets go of it.
    QTimer::singleShot(0, bar, [bar] {
        if (!bar->hasFocus())
            return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &escape);
    });
}

bool KeyboardRules::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (strayAltChord(key, watched))
            return true;
        if (QPushButton *button = buttonForEnter(key, watched)) {
            button->click();
            return true;
        }
        if (isEscape(key)) {
            if (auto *menu = qobject_cast<QMenu *>(watched))
                leaveMenuBar(menu);
            else if (pressCancel(windowContent(static_cast<QWidget *>(watched))))
                return true;
        }
    } else if (event->type() == QEvent::Shortcut && emptyMenuBarKey(watched, *static_cast<QShortcutEvent *>(event))) {
        return true;
    } else if (event->type() == QEvent::ReadOnlyChange && isBox(watched)) {
        followReadOnly(static_cast<QWidget *>(watched));
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// The arrows of one choice: they move the tick to the next option that takes
// it, in the order on screen, and never leave the choice. Qt's own arrows do
// so only for exclusive buttons; options that the rules keep to one choice
// themselves would pass the keyboard on as Tab does.
class OptionArrows : public QObject
{
public:
    OptionArrows(const QList<QAbstractButton *> &onScreen, QObject *parent)
        : QObject(parent)
    {
        for (QAbstractButton *button : onScreen) {
            m_buttons.append(button);
            button->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: step = -1; break;
        case Qt::Key_Down:
        case Qt::Key_Right: step = 1; break;
        default: return false;
        }
        auto *from = static_cast<QAbstractButton *>(watched);
        for (qsizetype i = m_buttons.indexOf(from) + step; i >= 0 && i < m_buttons.size(); i += step) {
            QAbstractButton *to = m_buttons.at(i);
            if (!to || !to->isEnabled() || !to->isVisibleTo(to->window()))
                continue;
            to->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            // The tick moves with the keyboard, as a click moves it.
            if (from->isChecked())
                to->click();
            break;
        }
        return true;
    }

private:
    QList<QPointer<QAbstractButton>> m_buttons;
};

} // namespace

void keepTabStop(QWidget *box)
{
    box->setProperty(kKeepsTabStop, true);
    const QVariant kept = box->property(kTabPolicy);
    if (kept.isValid()) {
        box->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
        box->setProperty(kTabPolicy, QVariant());
    }
}

bool keepsTabStop(const QWidget *box)
{
    return box->property(kKeepsTabStop).toBool();
}

void keepOptionKeys(const QList<QAbstractButton *> &onScreen)
{
    if (onScreen.isEmpty())
        return;
    new OptionArrows(onScreen, onScreen.first());
    for (qsizetype i = 1; i < onScreen.size(); ++i)
        QWidget::setTabOrder(onScreen.at(i - 1), onScreen.at(i));
    // Tab stops on the ticked option only, as the arrows then move the tick
    // from it; the others keep the focus a click gives.
    const auto follow = [onScreen] {
        const bool anyTicked = std::any_of(onScreen.begin(), onScreen.end(),
                                           [](const QAbstractButton *b) { return b->isChecked(); });
        QAbstractButton *focused = nullptr;
        QAbstractButton *tabStop = nullptr;
        for (QAbstractButton *button : onScreen) {
            const bool stop = button->isChecked() || (!anyTicked && button == onScreen.first());
            button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
            if (stop)
                tabStop = button;
            else if (button->hasFocus())
                focused = button;
        }
        // A tick moved by the program (Annulla reloading the row) takes the
        // keyboard along, so the arrows go on from the ticked option.
        if (focused && tabStop && tabStop->isEnabled())
            tabStop->setFocus(Qt::OtherFocusReason);
    };
    for (QAbstractButton *button : onScreen)
        QObject::connect(button, &QAbstractButton::toggled, button, follow);
    follow();
}

bool typesACharacter(const QKeyEvent &key)
{
    if (key.text().isEmpty() || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab
        || key.key() == Qt::Key_Escape)
        return false;
    return !((key.modifiers() & Qt::AltModifier) && !(key.modifiers() & Qt::ControlModifier));
}

} // namespace ulvo
