/*
 * Sets one chosen field to one value across a code range of a department. Choosing the department
 * drives the rest: its family selects a field list, which fills both cmbField and m_fields.
 * Execution checks the range, the family, the field and the value in that order, asks for
 * confirmation and hands a BulkChange to RunBulkChange. A row of cmbField is used as an index into
 * m_fields, so the two must be refilled together and in the same order.
 */
#include "scambo/maintenance/frmmodificaplu.h"

#include "platform/error.h"
#include "platform/locale.h"
#include "platform/units.h"
#include "resources/strings/ids/maintenance.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/maintenance/departmentrange.h"
#include "scambo/maintenance/maintenancedepartments.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::maintenance;
using ulvo::strings::shell::kStrClose;

void tell(int text)
{
    Notifier::current().message(Notifier::Kind::Information, LoadResString(text));
}

} // namespace

frmModificaPlu::frmModificaPlu(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmModificaPlu"));
    setWindowTitle(LoadResString(kStrChangeCaption));

    auto *freGroup = new QGroupBox(LoadResString(kStrRange), this);
    freGroup->setObjectName(QStringLiteral("freGroup"));
    const DepartmentRange range = BuildDepartmentRange(freGroup, 1);
    cmbReparto = range.cmbReparto;
    lblFamily = range.lblFamily;
    lblFamily->setText(QStringLiteral(" "));
    txtFrom = range.txtFrom;
    txtTo = range.txtTo;

    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    cmbField = new QComboBox(frame1);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    txtValue = new QLineEdit(frame1);
    txtValue->setObjectName(QStringLiteral("txtPlu2"));
    auto *fieldGrid = new QGridLayout(frame1);
    fieldGrid->addWidget(new QLabel(LoadResString(kStrField), frame1), 0, 0);
    fieldGrid->addWidget(cmbField, 0, 1);
    fieldGrid->addWidget(new QLabel(LoadResString(kStrValue), frame1), 1, 0);
    fieldGrid->addWidget(txtValue, 1, 1);

    cmdOK = new QPushButton(LoadResString(kStrExecute), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdAnnulla = new QPushButton(LoadResString(kStrCancel), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdChiudi = new QPushButton(LoadResString(kStrClose), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAnnulla);
    buttons->addWidget(cmdChiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(freGroup);
    layout->addWidget(frame1);
    layout->addLayout(buttons);

    guarded([this] {
        for (const DepartmentEntry &department : DepartmentsInUse(shared().gDatabase))
            cmbReparto->addItem(department.text, department.code);
    });
    // Adding the first department selected it. The choice is undone before the signal is
    // connected, so departmentChosen waits for the user.
    cmbReparto->setCurrentIndex(-1);

    connect(cmbReparto, &QComboBox::currentIndexChanged, this, [this] { departmentChosen(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { execute(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { ClearFields(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    // Esc leaves the window, as Chiudi: Annulla only clears the boxes.
    KeyboardRules::setEscapeButton(this, cmdChiudi);
    resize(platform::twipsToPixels(6945), platform::twipsToPixels(4305));
    // The converted size is only a starting point: larger fonts or longer captions can need more
    // room, and the window then grows to its minimum hint.
    resize(size().expandedTo(minimumSizeHint()));
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// Leaves the department, its family and the field list in place, so after Annulla another field
// can be picked at once.
void frmModificaPlu::ClearFields()
{
    cmbField->setCurrentIndex(-1);
    txtFrom->clear();
    txtTo->clear();
    txtValue->clear();
}

void frmModificaPlu::departmentChosen()
{
    ClearFields();
    // The old list is dropped before the lookup. If there is no department, or the lookup fails,
    // m_fields stays empty and execute refuses to go on instead of using the fields of the
    // previous department.
    cmbField->clear();
    m_fields.clear();
    m_list = FieldList::None;
    if (cmbReparto->currentIndex() < 0)
        return;
    const int department = cmbReparto->currentData().toInt();
    guarded([&] {
        const QString family = GetDesGroupScale(shared().gDatabase, department);
        lblFamily->setText(family);
        m_list = FieldListOf(family);
        m_fields = Fields(shared().gDatabase, m_list);
    });
    for (const PluField &field : m_fields)
        cmbField->addItem(field.caption, field.column);
    // The first field added became the current one. Clearing it makes the user pick a field on
    // purpose.
    cmbField->setCurrentIndex(-1);
}

void frmModificaPlu::execute()
{
    if (!ValidBound(txtFrom->text()) || !ValidBound(txtTo->text())) {
        tell(kStrBadRange);
        return;
    }
    // A department whose family has no field list gets its own message. Without a department this
    // test is passed over, and the next one refuses.
    if (cmbReparto->currentIndex() >= 0 && m_list == FieldList::None) {
        tell(kStrNoFamily);
        return;
    }
    const int chosen = cmbField->currentIndex();
    // The row must also exist in m_fields: with five fields, 0 to 4 are accepted.
    if (cmbReparto->currentIndex() < 0 || chosen < 0 || chosen >= static_cast<int>(m_fields.size())) {
        tell(kStrNoField);
        return;
    }
    // A reference into m_fields, which departmentChosen empties, so it must not be kept beyond
    // this run.
    const PluField &field = m_fields[static_cast<std::size_t>(chosen)];
    const FieldValue value = ConvertValue(field.type, txtValue->text());
    // The refusal is itself the id of the message to show, with 0 meaning that the value was
    // accepted.
    if (value.refusal != 0) {
        tell(value.refusal);
        return;
    }
    // The box shows the value as it was understood before the question is put, so the user
    // confirms what will be written.
    txtValue->setText(value.shown);
    if (Notifier::current().question(LoadResString(kStrChangeConfirm), QString(), Notifier::Answer::No) !=
        Notifier::Answer::Yes)
        return;

    BulkChange change;
    change.list = m_list;
    change.department = cmbReparto->currentData().toInt();
    change.column = field.column;
    change.value = value.value;
    change.from = *platform::AppLocale::toDouble(txtFrom->text());
    change.to = *platform::AppLocale::toDouble(txtTo->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RunBulkChange(shared().gDatabase, change);
    } catch (const Error &e) {
        // The wait cursor goes before the message is shown; the success path below restores it
        // separately.
        QApplication::restoreOverrideCursor();
        qWarning("%s", qPrintable(e.detail()));
        tell(kStrFailed);
        return;
    }
    QApplication::restoreOverrideCursor();
    tell(kStrChangeDone);
}

// Nothing else owns the window: it is freed when closed, and the caller's pointer ends with it.
QWidget *ShowBulkChange()
{
    auto *window = new frmModificaPlu;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace ulvo::scambo::maintenance
