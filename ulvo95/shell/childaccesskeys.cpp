#include "ulvo95/shell/childaccesskeys.h"

#include "ulvo95/widgets/keyboardrules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace ulvo::shell {

ChildAccessKeys::ChildAccessKeys(QMdiArea *area)
    : QObject(area)
    , m_area(area)
{
    // The rules first: a filter installed later sees the keys first, so the
    // access key claimed here gets its press before the rules drop a stray
    // Alt chord.
    KeyboardRules::install();
    qApp->installEventFilter(this);
}

// The one shown, enabled button of the active child whose access key this
// is; none when no button or several hold it (Qt then cycles as usual).
QAbstractButton *ChildAccessKeys::buttonFor(QObject *receiver, const QKeyEvent &key) const
{
    if (key.modifiers() != Qt::AltModifier || key.key() < Qt::Key_0 || key.key() > Qt::Key_Z)
        return nullptr;
    // The focus may be in the child or, after a wait window, on no widget of
    // it; a key the menu bar itself holds the focus for stays the menus'.
    QMdiSubWindow *active = m_area->activeSubWindow();
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!active || !active->widget() || !widget || widget->window() != m_area->window()
        || qobject_cast<QMenuBar *>(widget))
        return nullptr;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    QAbstractButton *found = nullptr;
    for (QAbstractButton *button : active->widget()->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(active) || !button->isEnabled()
            || QKeySequence::mnemonic(button->text()) != wanted)
            continue;
        if (found)
            return nullptr;
        found = button;
    }
    return found;
}

bool ChildAccessKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed here, the key skips the shortcut map and arrives as a key press.
        if (QAbstractButton *button = buttonFor(watched, *static_cast<QKeyEvent *>(event))) {
            m_pending = button;
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && m_pending && watched->isWidgetType()) {
        // The press passes the system window first; the focus widget takes it.
        QPointer<QAbstractButton> button = std::exchange(m_pending, nullptr);
        if (button && buttonFor(watched, *static_cast<QKeyEvent *>(event)) == button) {
            button->animateClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ulvo::shell
