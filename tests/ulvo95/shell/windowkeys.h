#pragma once
// Helpers for the tests that walk windows keyboard only: the text a control
// shows, the pages of its tabs, the inputs a key reaches and what they show,
// the letters the window's controls hold, the button Esc must press.
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMultiMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <functional>

namespace ulvotest {

// The text a control shows, without its access-key mark.
inline QString shown(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Runs check on window as it stands, then once on every other page of each
// of its tabs, and leaves every tab on its page.
inline void onEveryPage(QWidget *window, const std::function<void()> &check)
{
    check();
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(window))
            continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == current || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            check();
        }
        tabs->setCurrentIndex(current);
    }
}

// The inputs of window a key can reach now: boxes, combos, lists and
// tables, text and spin boxes that are shown, enabled and take the focus.
inline QList<QWidget *> reachableInputs(QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (auto *box = qobject_cast<QLineEdit *>(w)) {
            if (!qobject_cast<QComboBox *>(box->parent()) && !qobject_cast<QAbstractSpinBox *>(box->parent()))
                found.append(w);
        } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QTextEdit *>(w)
                   || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            found.append(w);
        }
    }
    return found;
}

// What every input of window shows that a typed letter would change: the
// times a box, a text or a spin box holds letter (a box that formats its
// value as the focus leaves it changes its text, never its letters), a
// combo's or a list's current row.
inline QStringList inputsShown(QWidget *window, QChar letter)
{
    const auto letters = [letter](const QString &text) { return QString::number(text.count(letter, Qt::CaseInsensitive)); };
    QStringList shown;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (auto *box = qobject_cast<QLineEdit *>(w))
            shown << letters(box->text());
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            shown << QString::number(combo->currentIndex()) + combo->currentText();
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && !view->window()->inherits("QComboBoxPrivateContainer"))
            shown << QStringLiteral("%1,%2").arg(view->currentIndex().row()).arg(view->currentIndex().column());
        else if (auto *text = qobject_cast<QTextEdit *>(w))
            shown << letters(text->toPlainText());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            shown << letters(plain->toPlainText());
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            shown << letters(spin->text());
    }
    return shown;
}

// The letters window's own controls hold as access keys now ("Alt+E").
inline QStringList heldLetters(QWidget *window)
{
    QStringList held;
    const auto add = [&](const QString &text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            held << key.toString();
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button->text());
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            add(label->text());
        else if (auto *frame = qobject_cast<QGroupBox *>(w); frame && frame->isCheckable())
            add(frame->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    return held;
}

// The buttons among these that have no access letter, or share theirs with
// another of them, one line each: Alt and the letter must reach each one.
inline QStringList lettersMissingOrShared(const QList<QAbstractButton *> &buttons)
{
    QStringList faults;
    QMultiMap<QString, QString> holders;
    for (const QAbstractButton *button : buttons) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (key.isEmpty())
            faults << QStringLiteral("no access letter: \"%1\"").arg(shown(button->text()));
        else
            holders.insert(key.toString(), shown(button->text()));
    }
    for (const QString &key : holders.uniqueKeys())
        if (holders.count(key) > 1)
            faults << QStringLiteral("%1: %2").arg(key, holders.values(key).join(u','));
    return faults;
}

// The button of window shown with caption (without its access mark), or nullptr.
inline QPushButton *shownButton(QWidget *window, const char *caption)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisibleTo(window) && shown(b->text()).trimmed() == QLatin1String(caption))
            return b;
    return nullptr;
}

// The button Esc must press in window: its Annulla when it shows one that
// is on; else (nothing to cancel) its Chiudi.
inline QPushButton *escButton(QWidget *window)
{
    QPushButton *cancel = shownButton(window, "Annulla");
    if (cancel && cancel->isEnabled())
        return cancel;
    return shownButton(window, "Chiudi");
}

inline void closePopups()
{
    QApplication::processEvents();
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QApplication::processEvents();
}

// Alt and O (the letter of the Rapporti menu, which a dialog cannot reach)
// and Alt and E with the focus in each input of window, on every page of its
// tabs, sent to keys as the system delivers them: the inputs that any of
// them changed, as "input Alt+E".
inline QStringList changedByAltChords(QWidget *window, QWindow *keys)
{
    QStringList changed;
    onEveryPage(window, [&] {
        const QStringList held = heldLetters(window);
        for (QWidget *input : reachableInputs(window)) {
            // O first: a list searches the letters typed in a row ("eo").
            for (const Qt::Key key : {Qt::Key_O, Qt::Key_E}) {
                const QString chord = QKeySequence(QKeyCombination(Qt::AltModifier, key)).toString();
                if (held.contains(chord))
                    continue;
                input->setFocus();
                const QChar letter = QLatin1Char(char(key - Qt::Key_A + 'a'));
                const QStringList before = inputsShown(window, letter);
                QTest::keyClick(keys, key, Qt::AltModifier);
                closePopups();
                if (inputsShown(window, letter) != before)
                    changed << QStringLiteral("%1 %2 %3")
                                   .arg(QLatin1String(input->metaObject()->className()), input->objectName(), chord);
            }
        }
    });
    return changed;
}

// The read-only boxes of window that Tab would stop on, on every page of
// its tabs (a combo's or a spin box's own line goes with its control).
inline QStringList tabStopsOnReadOnly(QWidget *window)
{
    QStringList found;
    onEveryPage(window, [&] {
        for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
            if (box->isVisible() && box->isEnabled() && box->isReadOnly() && (box->focusPolicy() & Qt::TabFocus)
                && !ulvo::keepsTabStop(box) && !qobject_cast<QComboBox *>(box->parent()) && !qobject_cast<QAbstractSpinBox *>(box->parent()))
                found << box->objectName();
        }
    });
    found.removeDuplicates();
    return found;
}

} // namespace ulvotest
