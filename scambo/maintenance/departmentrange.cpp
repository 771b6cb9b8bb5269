/*
 * Builds the group of controls that two windows share and hands them back as plain pointers. The
 * widgets and the grid belong to the frame passed in, so callers only copy the pointers and must
 * not delete them. Filling the department list, connecting signals and checking the bounds are
 * left to the caller.
 */
#include "scambo/maintenance/departmentrange.h"

#include "resources/strings/ids/maintenance.h"
#include "resources/strings/stringtable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::maintenance;

} // namespace

DepartmentRange BuildDepartmentRange(QGroupBox *frame, int familySpan)
{
    DepartmentRange r;
    r.cmbReparto = new QComboBox(frame);
    r.cmbReparto->setObjectName(QStringLiteral("cmbReparto"));
    r.lblFamily = new QLabel(frame);
    r.lblFamily->setObjectName(QStringLiteral("lblLabel5"));
    r.lblFamily->setFrameShape(QFrame::Panel);
    r.lblFamily->setFrameShadow(QFrame::Sunken);
    r.lblFamily->setAlignment(Qt::AlignCenter);
    r.txtFrom = new QLineEdit(frame);
    r.txtFrom->setObjectName(QStringLiteral("txtPlu0"));
    r.txtTo = new QLineEdit(frame);
    r.txtTo->setObjectName(QStringLiteral("txtPlu1"));
    // The grid installs itself as the frame's layout, so frame must arrive without one.
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(LoadResString(kStrDepartment), frame), 0, 0);
    grid->addWidget(r.cmbReparto, 0, 1, 1, 2);
    grid->addWidget(r.lblFamily, 0, 3, 1, familySpan);
    grid->addWidget(new QLabel(LoadResString(kStrFrom), frame), 1, 0);
    grid->addWidget(r.txtFrom, 1, 1);
    grid->addWidget(new QLabel(LoadResString(kStrTo), frame), 1, 2);
    grid->addWidget(r.txtTo, 1, 3);
    return r;
}

} // namespace ulvo::scambo::maintenance
