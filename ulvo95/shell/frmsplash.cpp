/*
 * Shows a frameless dark window with the program's icon above its name, centred on the primary
 * screen. All the work is done in the constructor, and the caller shows and closes the window.
 */
#include "ulvo95/shell/frmsplash.h"

#include "platform/units.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace ulvo::shell {

namespace {
using namespace ulvo::strings::shell;
}

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(platform::twipsToPixels(5640), platform::twipsToPixels(3615));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    pal.setColor(QPalette::WindowText, Qt::white);
    // The child labels inherit this palette, which is what makes the program name white on the
    // dark grey.
    setPalette(pal);

    auto *picture = new QLabel(this);
    picture->setPixmap(AppIcon().pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(LoadResString(kStrProgram), this);
    QFont big = name->font();
    big.setPointSize(28);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(picture);
    layout->addWidget(name);
    layout->addStretch();

    // The available area leaves out taskbars. For an area of 1920 by 1040 at the origin and a
    // window of 400 by 200, the centres (959, 519) and (199, 99) put the corner at (760, 420).
    // Without a screen the position is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace ulvo::shell
