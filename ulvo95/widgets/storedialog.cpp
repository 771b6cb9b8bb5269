/*
 * Builds fixed-size dialogs laid out in twips, with two buttons that settle one result text. A
 * derived class calls makeButtons and supplies chosenText, which is asked only when OK is clicked;
 * whoever ran the dialog then reads resultText.
 */
#include "ulvo95/widgets/storedialog.h"

#include "platform/units.h"

#include <QPushButton>
#include <QScreen>

namespace ulvo {

namespace {
constexpr int kButtonWidth = 1185;
constexpr int kButtonHeight = 405;
}

StoreDialog::StoreDialog(const QString &caption, int width, int height, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);
    setFixedSize(platform::twipsToPixels(width), platform::twipsToPixels(height));
}

void StoreDialog::place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(platform::twipsToPixels(left), platform::twipsToPixels(top),
                        platform::twipsToPixels(width), platform::twipsToPixels(height));
}

void StoreDialog::makeButtons(int okLeft, int okTop, int cancelLeft, int cancelTop)
{
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    place(cmdOk, okLeft, okTop, kButtonWidth, kButtonHeight);
    cmdCancel = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, cancelLeft, cancelTop, kButtonWidth, kButtonHeight);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // Taken before accept() ends the dialog, so the result is in place when the modal call
        // returns.
        m_result = chosenText();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_result.clear();
        reject();
    });
}

void StoreDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Example: an available area of 1920 by 1080 at 0,0 has its centre at 959,539 and a dialog of
    // 400 by 200 its own at 199,99, so it moves to 760,440.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

} // namespace ulvo
