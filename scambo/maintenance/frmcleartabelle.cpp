/*
 * Offers a list of clearable items and turns the ticked ones into steps for RunClear. Ticking
 * products or totals shows a frame with their criteria; unticking hides it and restores the
 * defaults. Execution checks the dates, asks for confirmation, builds the steps in list order and
 * passes them on in one call. A row number, the position stored in its item and the item number of
 * a ClearStep are the same value, so the list must not be sorted or filtered.
 */
#include "scambo/maintenance/frmcleartabelle.h"

#include "platform/error.h"
#include "platform/units.h"
#include "resources/strings/ids/maintenance.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/maintenance/departmentrange.h"
#include "scambo/maintenance/maintenancedepartments.h"
#include "scambo/maintenance/tableclear.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <vector>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::maintenance;
using ulvo::strings::shell::kStrAttention;
using ulvo::strings::shell::kStrClose;

constexpr int kWidthTwips = 5580;
constexpr int kHeightTwips = 3120;
// Written in the form of kDayFormat, so that both day fields start out looking alike.
const QString kFirstDay = QStringLiteral("01/01/2000");
const QString kDayFormat = QStringLiteral("dd/MM/yyyy");

// Callers compare the answer with Yes, so whatever else comes back counts as a refusal.
Notifier::Answer ask(int text)
{
    return Notifier::current().question(LoadResString(text), LoadResString(kStrAttention), Notifier::Answer::No);
}

} // namespace

frmClearTabelle::frmClearTabelle(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmClearTabelle"));
    setWindowTitle(LoadResString(kStrClearCaption));

    auto *listFrame = new QGroupBox(LoadResString(kStrTableName), this);
    cmbListaTab = new QListWidget(listFrame);
    cmbListaTab->setObjectName(QStringLiteral("cmbListaTab"));
    (new QVBoxLayout(listFrame))->addWidget(cmbListaTab);

    freProducts = new QGroupBox(LoadResString(kStrProductFrame), this);
    freProducts->setObjectName(QStringLiteral("freDettaglio0"));
    const DepartmentRange range = BuildDepartmentRange(freProducts, 2);
    cmbReparto = range.cmbReparto;
    lblFamily = range.lblFamily;
    txtFrom = range.txtFrom;
    txtTo = range.txtTo;

    freTotals = new QGroupBox(LoadResString(kStrTotalsFrame), this);
    freTotals->setObjectName(QStringLiteral("freDettaglio12"));
    txtFromDay = new QLineEdit(freTotals);
    txtFromDay->setObjectName(QStringLiteral("txtPlu2"));
    txtToDay = new QLineEdit(freTotals);
    txtToDay->setObjectName(QStringLiteral("txtPlu3"));
    auto *totalsRow = new QHBoxLayout(freTotals);
    totalsRow->addWidget(new QLabel(LoadResString(kStrFrom), freTotals));
    totalsRow->addWidget(txtFromDay);
    totalsRow->addWidget(new QLabel(LoadResString(kStrTo), freTotals));
    totalsRow->addWidget(txtToDay);

    cmdOK = new QPushButton(LoadResString(kStrExecute), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdAnnulla = new QPushButton(LoadResString(kStrCancel), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdChiudi = new QPushButton(LoadResString(kStrClose), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAnnulla);
    buttons->addWidget(cmdChiudi);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(listFrame, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    // Ties the window to its size hint: it shrinks and grows as the frames are hidden and shown,
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(freProducts);
    layout->addWidget(freTotals);

    // The code travels as item data and is read back by GetDesGroupScale and execute. Adding the
    // first entry to an empty box also selects it, which ResetProductCriteria undoes below.
    guarded([this] {
        for (const DepartmentEntry &department : DepartmentsInUse(shared().gDatabase))
            cmbReparto->addItem(department.text, department.code);
    });
    // The pixels are doubled before the division by three. At 15 twips to the pixel, 5580 by 3120
    // gives 372 by 208, and so a minimum of 248 by 138.
    listFrame->setMinimumSize(platform::twipsToPixels(kWidthTwips) * 2 / 3, platform::twipsToPixels(kHeightTwips) * 2 / 3);
    FillTableList();
    ResetProductCriteria();
    ResetTotalsDates();
    freProducts->hide();
    freTotals->hide();

    txtFromDay->installEventFilter(this);
    txtToDay->installEventFilter(this);
    // Connected only after the list is filled and the criteria are reset, because setting check
    // states emits itemChanged and would run the handler during construction.
    connect(cmbListaTab, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { itemToggled(item); });
    connect(cmbReparto, &QComboBox::currentIndexChanged, this, [this] { GetDesGroupScale(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { execute(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { cancel(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    // Annulla only clears the choices: Esc leaves, as Chiudi.
    KeyboardRules::setEscapeButton(this, cmdChiudi);
    // Centred by the size hint, since the window has not been shown yet and its final size is not
    // settled.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
}

void frmClearTabelle::FillTableList()
{
    for (int position = 0; position < kClearItemCount; ++position) {
        auto *item = new QListWidgetItem(ClearItemCaption(position), cmbListaTab);
        item->setData(Qt::UserRole, position);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Without a check state the list draws no box, even for an item flagged as checkable.
        item->setCheckState(Qt::Unchecked);
    }
}

void frmClearTabelle::ResetProductCriteria()
{
    cmbReparto->setCurrentIndex(-1);
    txtFrom->clear();
    txtTo->clear();
    // Clearing the index reaches the label through GetDesGroupScale only when the index changes.
    // Cleared here too, the label is empty even if no department was chosen.
    lblFamily->clear();
}

void frmClearTabelle::ResetTotalsDates()
{
    txtFromDay->setText(kFirstDay);
    // Today is read at each reset, so a window left open past midnight picks up the new day.
    txtToDay->setText(QDate::currentDate().toString(kDayFormat));
}

void frmClearTabelle::GetDesGroupScale()
{
    // With no choice, currentData would convert to 0 and look like a department code.
    if (cmbReparto->currentIndex() < 0) {
        lblFamily->clear();
        return;
    }
    const int department = cmbReparto->currentData().toInt();
    // The namespace is spelled out because the member of the same name hides the free function.
    guarded([&] { lblFamily->setText(maintenance::GetDesGroupScale(shared().gDatabase, department)); });
}

bool frmClearTabelle::ticked(int position) const
{
    // A position outside the list gives a null item, which counts as not ticked.
    const QListWidgetItem *item = cmbListaTab->item(position);
    return item && item->checkState() == Qt::Checked;
}

void frmClearTabelle::itemToggled(QListWidgetItem *item)
{
    const int position = item->data(Qt::UserRole).toInt();
    const bool on = item->checkState() == Qt::Checked;
    // itemChanged reports other changes of an item besides its tick, so the state is compared with
    // the one last applied. With products already shown, a second signal with the box still ticked
    // falls through to the return and leaves the criteria alone.
    if (position == ClearProducts && on != m_products) {
        if (!on)
            ResetProductCriteria();
        m_products = on;
        freProducts->setVisible(on);
    } else if (position == ClearTotals && on != m_totals) {
        if (!on)
            ResetTotalsDates();
        m_totals = on;
        freTotals->setVisible(on);
    } else {
        return;
    }
    // The window's height follows the frames shown.
    layout()->activate();
}

void frmClearTabelle::cancel()
{
    // Each tick removed runs itemToggled, which hides the frame concerned. The resets below also
    // cover criteria whose item was not ticked.
    for (int position = 0; position < cmbListaTab->count(); ++position)
        cmbListaTab->item(position)->setCheckState(Qt::Unchecked);
    ResetProductCriteria();
    ResetTotalsDates();
}

bool frmClearTabelle::eventFilter(QObject *watched, QEvent *event)
{
    // A day field holding no valid date keeps the focus, except towards the
    // buttons that leave or reset the window.
    if (event->type() == QEvent::FocusOut && (watched == txtFromDay || watched == txtToDay)) {
        auto *field = static_cast<QLineEdit *>(watched);
        QWidget *next = QApplication::focusWidget();
        // The focus has already moved on when this event arrives, so next is the widget taking
        // over. Setting it back is queued to run after the change under way has finished. A hidden
        // window does not claim the focus.
        if (!ReadDay(field->text()) && next != cmdAnnulla && next != cmdChiudi && isVisible())
            QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void frmClearTabelle::execute()
{
    Notifier &notifier = Notifier::current();
    std::optional<QDate> fromDay;
    std::optional<QDate> toDay;
    // The days matter only when totals are ticked. They are checked before the confirmation, so a
    // bad period ends the whole run before the user is asked to approve it.
    if (ticked(ClearTotals)) {
        fromDay = ReadDay(txtFromDay->text());
        toDay = ReadDay(txtToDay->text());
        if (!fromDay || !toDay) {
            notifier.message(Notifier::Kind::Information, LoadResString(kStrBadPeriod));
            return;
        }
    }
    if (ask(kStrClearConfirm) != Notifier::Answer::Yes)
        return;

    std::vector<ClearStep> steps;
    for (int position = 0; position < kClearItemCount; ++position) {
        if (!ticked(position))
            continue;
        ClearStep step;
        step.item = position;
        if (position == ClearProducts) {
            // An empty department is passed as no value rather than as 0, which could be mistaken
            // for a code.
            const std::optional<int> department =
                cmbReparto->currentText().isEmpty() ? std::nullopt : std::optional<int>(cmbReparto->currentData().toInt());
            step.products = ReadProductCriteria(department, txtFrom->text(), txtTo->text());
            if (step.products.scope == ProductScope::Invalid) {
                notifier.message(Notifier::Kind::Information, LoadResString(kStrBadCriteria),
                                 LoadResString(kStrAttention));
                // Only the products are dropped, here or on a refused question below. With
                // products and one other item ticked, the other is still cleared.
                continue;
            }
            if (ask(ProductQuestion(step.products.scope)) != Notifier::Answer::Yes)
                continue;
        } else if (position == ClearTotals) {
            // Both days hold a value here: the check at the top returns when totals are ticked and
            // either is missing.
            step.fromDay = *fromDay;
            step.toDay = *toDay;
        }
        steps.push_back(step);
    }
    // Reached with no steps when nothing was ticked, or when products were the only item and were
    // dropped.
    if (steps.empty())
        return;

    std::vector<ClearOutcome> outcomes;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        outcomes = RunClear(shared().gDatabase, steps);
    } catch (const Error &e) {
        // Override cursors are stacked, so each exit restores exactly once, and before the
        // message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        qWarning("%s", qPrintable(e.detail()));
        notifier.message(Notifier::Kind::Critical, LoadResString(kStrClearFailed).arg(e.message()),
                         LoadResString(kStrAttention));
        return;
    }
    QApplication::restoreOverrideCursor();
    QString summary = LoadResString(kStrClearDone);
    for (const ClearOutcome &outcome : outcomes) {
        summary += QLatin1Char('\n') +
                   LoadResString(kStrItemDone).arg(ClearItemCaption(outcome.item)).arg(outcome.deleted).arg(outcome.kept);
    }
    notifier.message(Notifier::Kind::Information, summary);
}

// The window has no parent and deletes itself on closing, so the returned pointer must not be used
// after that.
QWidget *ShowClearTables()
{
    auto *window = new frmClearTabelle;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace ulvo::scambo::maintenance
