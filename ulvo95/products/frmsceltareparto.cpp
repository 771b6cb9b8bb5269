/*
 * Leads the user to the product editor that fits a department's scale family. OpenPluForm goes
 * straight to the editor when there is nothing to choose and shows the window only for two or more
 * departments; the window then reads the department list again for itself. Both routes hand the
 * choice over in the shared gCodReparto, written before showChild so that it is in place when the
 * editor opens.
 */
#include "ulvo95/products/frmsceltareparto.h"

#include "platform/units.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo::products {

using shell::MDIFormMain;

namespace {
using namespace ulvo::strings::shell;
using ulvo::strings::mainwindow::kStrChooseDepartmentCaption;
using ulvo::strings::mainwindow::kStrDepartment;
using ulvo::strings::mainwindow::kStrNoDepartment;
constexpr int kWidth = 6195;
constexpr int kHeight = 2640;
} // namespace

frmSceltaReparto::frmSceltaReparto(MDIFormMain *main, QWidget *parent)
    : QWidget(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmSceltaReparto"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget;
    lblLabels2 = new QLabel(page);
    lblLabels2->setObjectName(QStringLiteral("lblLabels_2"));
    cmbFields = new QComboBox(page);
    cmbFields->setObjectName(QStringLiteral("cmbFields"));
    cmdOk = new QPushButton(page);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdAnnulla = new QPushButton(page);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    lblLabels2->setBuddy(cmbFields);

    auto *row = new QHBoxLayout;
    row->addWidget(lblLabels2);
    row->addWidget(cmbFields, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(row);
    pageLayout->addStretch();
    pageLayout->addLayout(buttons);
    SSTab1->addTab(page, QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);

    // Load: the first department is preselected.
    m_departments = PluChoice::departments(shared().gDatabase);
    // The code travels with each entry, so a choice is matched by code and not by its position in
    // the list.
    for (const ChoosableDepartment &d : std::as_const(m_departments))
        cmbFields->addItem(d.name, d.code);
    // With no departments nothing is selected and m_current stays 0, which cmdOk_Click rejects
    // because 0 is not below a size of 0.
    cmbFields->setCurrentIndex(m_departments.isEmpty() ? -1 : 0);
    m_current = 0;
    CenterForm(this, kWidth, kHeight, 0.6);
    SetCaptions();

    // activated is emitted for the user's choices, not for setCurrentIndex, which is why m_current
    // is set by hand above.
    connect(cmbFields, &QComboBox::activated, this, &frmSceltaReparto::cmbFields_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmSceltaReparto::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmSceltaReparto::closeWindow);
}

// Apart from the department names, the window's visible texts are set here, so they can be renewed
// without rebuilding the widgets.
void frmSceltaReparto::SetCaptions()
{
    setWindowTitle(LoadResString(kStrChooseDepartmentCaption));
    SSTab1->setTabText(0, LoadResString(kStrDepartment));
    lblLabels2->setText(LoadResString(kStrDepartment));
    cmdOk->setText(LoadResString(kStrOk));
    cmdAnnulla->setText(LoadResString(kStrCancel));
}

// The current row follows the chosen department, found by its code.
void frmSceltaReparto::cmbFields_Click(int row)
{
    // If no department has this code, m_current keeps its earlier value.
    const int code = cmbFields->itemData(row).toInt();
    for (int i = 0; i < m_departments.size(); ++i) {
        if (m_departments.at(i).code == code) {
            m_current = i;
            return;
        }
    }
}

void frmSceltaReparto::cmdOk_Click()
{
    // Without a valid row the window just closes, and gCodReparto keeps the department it had.
    if (m_current < 0 || m_current >= m_departments.size()) {
        closeWindow();
        return;
    }
    // The code comes from the list and the family from m_current, so both must point at the same
    // department; cmbFields_Click keeps them in step.
    shared().gCodReparto = cmbFields->currentData().toInt();
    const QString editor = PluChoice::editorWindow(m_departments.at(m_current).family);
    closeWindow();
    // m_main is read after closeWindow, so unloading must not destroy this object at once. A
    // family without an editor window closes the choice and opens nothing.
    if (!editor.isEmpty() && m_main)
        m_main->showChild(editor);
}

void frmSceltaReparto::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the keypad's. click() follows the same path as the
    // mouse, and other keys go on to QWidget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOk->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSceltaReparto::closeWindow()
{
    ShellWindows::UnloadWindow(this);
}

void OpenPluForm(MDIFormMain &main, int kind)
{
    // The common products need no choice: department 0 goes with the editor of the KL family.
    if (kind == 0) {
        shared().gCodReparto = 0;
        main.showChild(PluChoice::editorWindow(ScaleFamily::KL));
        return;
    }
    if (kind != 1)
        return;
    const QList<ChoosableDepartment> departments = PluChoice::departments(shared().gDatabase);
    if (departments.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, ShellWindows::ProgramTitle(),
                        LoadResString(kStrNoDepartment), QMessageBox::Ok, &main);
        box.exec();
        return;
    }
    // A single department is taken without asking, with the same steps as cmdOk_Click.
    if (departments.size() == 1) {
        shared().gCodReparto = departments.first().code;
        const QString editor = PluChoice::editorWindow(departments.first().family);
        if (!editor.isEmpty())
            main.showChild(editor);
        return;
    }
    // gCodReparto is not touched here; it changes when Ok is pressed, so cancelling keeps the
    // previous department.
    main.showChild(QStringLiteral("frmSceltaReparto"));
}

} // namespace ulvo::products
