#pragma once
// The access keys of the active child window's buttons come before those of
// the other open children and of the menu bar: with two editors open Alt+N
// presses the "&Nuovo" of the one in front. The windows' letters are chosen
// apart from the menu bar's, so a letter no button of the child holds
// reaches the menus.
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QMdiArea;

namespace ulvo::shell {

class ChildAccessKeys : public QObject
{
public:
    // Watches the application's key events while area lives.
    explicit ChildAccessKeys(QMdiArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *buttonFor(QObject *receiver, const QKeyEvent &key) const;

    QMdiArea *m_area;
    QPointer<QAbstractButton> m_pending;
};

} // namespace ulvo::shell
