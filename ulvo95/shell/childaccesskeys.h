#pragma once
// The access keys of the active child window's buttons come before the menu
// bar's: in an editor Alt+T presses "&Trasmetti", not "Rappor&ti", as the
// button shows. Letters no button of the child holds still reach the menus.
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
