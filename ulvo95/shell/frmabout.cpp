/*
 * Builds a small fixed-size dialog with the program's picture, title and release, and two buttons.
 * The constructor lays everything out and then calls SetCaptions for title and icon; OK closes the
 * window, while the other button only shows a message.
 */
#include "ulvo95/shell/frmabout.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/options.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ulvo::shell {

namespace {
using namespace ulvo::strings::options;
constexpr int kIconWindow = 30004;
constexpr int kPictureSize = 48;

QFont sansSerif(double points)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    // MS Sans Serif is a Windows font; the hint makes Qt choose another sans serif face where it
    // is not installed.
    font.setStyleHint(QFont::SansSerif);
    // The floating-point setter is needed for the release line, whose 9.75 points an integer size
    // could not hold.
    font.setPointSizeF(points);
    return font;
}
} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPictureSize, kPictureSize);
    // The label has a fixed size, so a picture of other dimensions is stretched or shrunk to 48 by
    // 48 instead of being cut.
    Image1->setScaledContents(true);
    Image1->setPixmap(LoadResPicture(kIconWindow));
    lblTitle = new QLabel(ShellWindows::ProgramTitle(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(sansSerif(12));
    lblVersion = new QLabel(LoadResString(kStrRelease) + QStringLiteral(ULVO_RELEASE), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(sansSerif(9.75));
    cmdOK = new QPushButton(LoadResString(kStrOk), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(LoadResString(kStrSysInfo), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Push buttons in a dialog are auto-default unless told otherwise. Switched off here, Enter
    // still presses OK when this button has the focus.
    cmdSysInfo->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    // The dialog keeps to the size its contents ask for, so longer texts widen the window and the
    // user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    grid->addLayout(buttons, 2, 0, 1, 2);

    SetCaptions();
    FitTitle(this);
    // Esc closes the window as well: the dialog's own cancel.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

// Sets only title and icon again; the texts of the labels and buttons are loaded once, in the
// constructor.
void frmAbout::SetCaptions()
{
    setWindowTitle(LoadResString(kStrAboutCaption));
    setWindowIcon(ResIcon(kIconWindow));
}

// This system has no System Information tool to start.
void frmAbout::StartSysInfo()
{
    ShellWindows::ShowMessage(this, LoadResString(kStrSysInfoMissing));
}

} // namespace ulvo::shell
