/*
 * Asks for a path and closes with success only when the typed text names something on disk. The
 * constructor fills the text field with the proposal; cmdFirst_Click then either stores the text
 * in m_folder and accepts, or shows a message and leaves the window open for another try.
 */
#include "ulvo95/shell/frmdirworkrq740.h"

#include "platform/units.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulvo::shell {

namespace {
using namespace ulvo::strings::mainwindow;
} // namespace

frmDirWorkRq740::frmDirWorkRq740(const QString &proposal, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDirWorkRq740"));
    setWindowTitle(LoadResString(kStrFirstStartCaption));
    // The sizes are in twips, 1440 to the inch, so 6720 is about 4.67 inches. They are a lower
    // limit only: the layout may make the window larger.
    setMinimumSize(platform::twipsToPixels(6720), platform::twipsToPixels(1005));

    lblLabels = new QLabel(LoadResString(kStrLabel), this);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    txtfield = new QLineEdit(proposal, this);
    txtfield->setObjectName(QStringLiteral("txtfield"));
    cmdFirst = new QPushButton(LoadResString(kStrOk), this);
    cmdFirst->setObjectName(QStringLiteral("cmdFirst"));
    cmdFirst->setDefault(true);
    cmdFirst->setAutoDefault(true);

    auto *row = new QHBoxLayout;
    row->addWidget(txtfield, 1);
    row->addWidget(cmdFirst);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblLabels);
    layout->addLayout(row);

    connect(cmdFirst, &QPushButton::clicked, this, &frmDirWorkRq740::cmdFirst_Click);
}

void frmDirWorkRq740::cmdFirst_Click()
{
    const QString text = txtfield->text();
    if (!text.isEmpty() && QFileInfo::exists(text)) {
        // Stored before accept(), so folder() already has its value when the caller's exec()
        // returns.
        m_folder = text;
        accept();
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ShellWindows::ProgramTitle(), LoadResString(kStrNoFolder),
                    QMessageBox::Ok, this);
    // Nothing is cleared after the message: the rejected text stays in the field to be corrected.
    box.exec();
}

} // namespace ulvo::shell
