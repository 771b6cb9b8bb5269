#pragma once
// The frame of the two store dialogs: a fixed dialog centred on the screen
// with an "&Ok" and an "&Annulla" button, and the result text it leaves to
// the member that showed it (empty after Cancel, Esc or the window button).
#include <QDialog>
#include <QString>

class QPushButton;

namespace ulvo {

class StoreDialog : public QDialog
{
    Q_OBJECT
public:
    QString resultText() const { return m_result; }

protected:
    // Sizes and places are given in twips.
    StoreDialog(const QString &caption, int width, int height, QWidget *parent);
    void place(QWidget *widget, int left, int top, int width, int height);
    void makeButtons(int okLeft, int okTop, int cancelLeft, int cancelTop);
    // What OK takes as the result.
    virtual QString chosenText() const = 0;
    void showEvent(QShowEvent *event) override;

    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    QString m_result;
};

} // namespace ulvo
