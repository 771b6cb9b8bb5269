/*
 * Runs a product editor window on arrays of controls keyed by index, which a derived window fills
 * through the add and row helpers. User input reaches boxEdited, listActivated or optionClicked
 * through run, while values set through the PluEditor setters trigger none of these. The event
 * filter calls leaveBox when the focus moves on from a box; m_refused and m_closing hold that
 * check back while a refused input waits for the focus or the window closes. Rows are found by key
 * in m_list, which the derived window must supply.
 */
#include "ulvo95/products/pluwindow.h"

#include "resources/icons/icons.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/plulist.h"
#include "ulvo95/products/plustore.h"
#include "ulvo95/widgets/keyboardrules.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

namespace ulvo::products {

namespace {

constexpr int kKeyRole = Qt::UserRole;

} // namespace

PluWindow::PluWindow(QWidget *parent)
    : EditorFrame(parent)
{
}

PluWindow::~PluWindow() = default;

// ---- the rows ---------------------------------------------------------------

int PluWindow::count() const
{
    // m_list is null until a derived window sets it; until then the window counts 0 rows.
    return m_list ? m_list->rowCount() : 0;
}

QAbstractItemModel *PluWindow::records() const
{
    return m_list;
}

int PluWindow::shownKey() const
{
    return position() >= 0 ? m_list->codeAt(position()) : 0;
}

void PluWindow::showKey(int key)
{
    // The reload comes first because it can shift the rows: the key is looked up in the new list,
    // never by an old row number.
    m_list->reload();
    const int row = m_list->rowOfCode(key);
    moveTo(row < 0 ? 0 : row);
}

void PluWindow::run(const std::function<void()> &work)
{
    guarded(work);
}

void PluWindow::showSummary()
{
    // The flag is cleared only after FillTree returns, so a fill that throws is tried again the
    // next time the summary is shown.
    if (fTreeDirty) {
        FillTree();
        fTreeDirty = false;
    }
}

void PluWindow::leaveTab(int tab)
{
    if (tab == m_textsTab)
        CheckText(0);
}

std::optional<int> PluWindow::rowOfNode(const QTreeWidgetItem *node) const
{
    // A product's key is "/" and its code, so "/125" gives 125, while the store "r" and the sector
    // "r1" have no slash and name no row. With a new record open, the node at the current position
    // does count as a move, since the editor is not showing that row.
    const QString key = keyOf(node);
    if (!key.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const int row = m_list->rowOfCode(key.mid(1).toInt());
    if (row < 0 || (!fNewRecord && row == position()))
        return std::nullopt;
    return row;
}

// ---- inputs ---------------------------------------------------------------

QLineEdit *PluWindow::addBox(int index, int maxLength)
{
    auto *box = new QLineEdit;
    box->setObjectName(QStringLiteral("txtFields(%1)").arg(index));
    box->setMaxLength(maxLength);
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("lbltxtFields(%1)").arg(index));
    txtFields.insert(index, box);
    lbltxtFields.insert(index, label);
    // setLockedBoxes must run before the box is created; a later call does not reach boxes that
    // already exist.
    if (m_lockedBoxes.contains(index))
        ShellWindows::ShowReadOnly(box);
    // textEdited comes from the user's editing, not from setText, so loading a row does not mark
    // it as changed.
    connect(box, &QLineEdit::textEdited, this, [this, index] { run([this, index] { boxEdited(index); }); });
    box->installEventFilter(this);
    return box;
}

QComboBox *PluWindow::addList(int index)
{
    auto *list = new QComboBox;
    list->setObjectName(QStringLiteral("cmbFields(%1)").arg(index));
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("lblcmbFields(%1)").arg(index));
    cmbFields.insert(index, list);
    lblcmbFields.insert(index, label);
    m_listCodes.insert(index, QStringLiteral("0"));
    list->installEventFilter(this);
    // activated is sent for a user's choice only; a change of index from code does not reach
    // listActivated.
    connect(list, qOverload<int>(&QComboBox::activated), this,
            [this, index] { run([this, index] { listActivated(index); }); });
    return list;
}

QRadioButton *PluWindow::addOption(int index)
{
    auto *option = new QRadioButton;
    option->setObjectName(QStringLiteral("opnAttivo(%1)").arg(index));
    // The rules keep each group to one choice, so a button can be cleared from code.
    option->setAutoExclusive(false);
    opnAttivo.insert(index, option);
    m_optionOrder.append(option);
    connect(option, &QRadioButton::clicked, this, [this, index] { run([this, index] { optionClicked(index); }); });
    return option;
}

void PluWindow::keepOptionGroups()
{
    // Groups are read from the parent widgets, so options not yet placed in a frame would all fall
    // into one group under a null parent. Within a frame the order is that of the addOption calls.
    QList<QWidget *> frames;
    for (QRadioButton *option : std::as_const(m_optionOrder))
        if (!frames.contains(option->parentWidget()))
            frames.append(option->parentWidget());
    for (QWidget *frame : std::as_const(frames)) {
        QList<QAbstractButton *> choice;
        for (QRadioButton *option : std::as_const(m_optionOrder))
            if (option->parentWidget() == frame)
                choice.append(option);
        keepOptionKeys(choice);
    }
}

QGroupBox *PluWindow::addFrame(int index)
{
    auto *frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("frmFields(%1)").arg(index));
    frmFields.insert(index, frame);
    return frame;
}

void PluWindow::place(QGridLayout *grid, int row, int column, QLabel *label, QWidget *input, QWidget *extra)
{
    if (label)
        grid->addWidget(label, row, column);
    grid->addWidget(input, row, column + 1);
    if (extra)
        grid->addWidget(extra, row, column + 2);
}

QLineEdit *PluWindow::boxRow(QGridLayout *grid, int row, int index, int maxLength, QWidget *extra)
{
    QLineEdit *box = addBox(index, maxLength);
    place(grid, row, 0, lbltxtFields[index], box, extra);
    return box;
}

QComboBox *PluWindow::listRow(QGridLayout *grid, int row, int index)
{
    QComboBox *list = addList(index);
    place(grid, row, 0, lblcmbFields[index], list);
    return list;
}

void PluWindow::applyCaptions(std::span<const Caption> boxes, std::span<const Caption> lists,
                              std::span<const Caption> options, std::span<const Caption> frames)
{
    // The loops below skip a caption whose control was not created, so a table may name more
    // controls than the window has.
    const auto caption = [](const Caption &c) {
        return LoadResString(c.text) + (c.colon ? QStringLiteral(":") : QString());
    };
    for (const Caption &c : boxes)
        if (QLabel *l = lbltxtFields.value(c.index))
            l->setText(caption(c));
    for (const Caption &c : lists)
        if (QLabel *l = lblcmbFields.value(c.index))
            l->setText(caption(c));
    for (const Caption &c : options)
        if (QRadioButton *o = opnAttivo.value(c.index))
            o->setText(LoadResString(c.text));
    for (const Caption &c : frames)
        if (QGroupBox *f = frmFields.value(c.index))
            f->setTitle(LoadResString(c.text));
}

void PluWindow::fillList(int list, const QList<LookupRow> &rows)
{
    QComboBox *box = cmbFields[list];
    const QSignalBlocker block(box);
    box->clear();
    for (const LookupRow &row : rows)
        box->addItem(row.text, row.code);
    // Clearing the combo box does not touch m_listCodes; without this the list would still answer
    // with the code chosen among the old rows.
    setListValue(list, QStringLiteral("0"));
}

// ---- PluEditor --------------------------------------------------------------

QString PluWindow::boxText(int box) const
{
    const QLineEdit *b = txtFields.value(box);
    return b ? b->text() : QString();
}

void PluWindow::setBoxText(int box, const QString &text)
{
    if (QLineEdit *b = txtFields.value(box))
        b->setText(text);
}

// Unlike EnableField, this keeps the text and the read-only state of the box.
void PluWindow::setBoxEnabled(int box, bool enabled)
{
    if (QLineEdit *b = txtFields.value(box))
        b->setEnabled(enabled);
}

void PluWindow::refocus(QWidget *input)
{
    QPointer<QWidget> target(input);
    // The zero timer waits for the event loop, so the focus change under way ends before this one
    // starts. If the input is destroyed meanwhile, the call is dropped.
    QTimer::singleShot(0, input, [target] {
        if (target)
            target->setFocus();
    });
}

void PluWindow::refocusInput(QWidget *input)
{
    // The input must have this window's event filter installed, as addBox and addList do: the
    // filter clears m_refused, and until then leavesForAnInput answers false for every box.
    m_refused = input;
    refocus(input);
}

void PluWindow::focusBox(int box)
{
    if (QLineEdit *b = txtFields.value(box))
        refocusInput(b);
}

QString PluWindow::listValue(int list) const
{
    return m_listCodes.value(list, QStringLiteral("0"));
}

void PluWindow::setListValue(int list, const QString &code)
{
    // The code is kept apart from the combo box, so a stored code without a row survives: with
    // "17" missing from the rows, the box shows no choice but listValue still returns "17".
    m_listCodes.insert(list, code);
    if (QComboBox *box = cmbFields.value(list)) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(box->findData(code.toInt()));
    }
}

bool PluWindow::option(int index) const
{
    const QRadioButton *o = opnAttivo.value(index);
    return o && o->isChecked();
}

void PluWindow::setOption(int index, bool on)
{
    if (QRadioButton *o = opnAttivo.value(index))
        o->setChecked(on);
}

void PluWindow::setOptionAvailable(int index, bool available)
{
    if (QRadioButton *o = opnAttivo.value(index))
        o->setEnabled(available);
}

void PluWindow::EnableField(Input input, bool on)
{
    QWidget *field = nullptr;
    QLabel *label = nullptr;
    if (input.kind == Input::Kind::List) {
        field = cmbFields.value(input.index);
        label = lblcmbFields.value(input.index);
        if (!on)
            setListValue(input.index, QStringLiteral("0"));
    } else {
        QLineEdit *box = txtFields.value(input.index);
        field = box;
        label = lbltxtFields.value(input.index);
        if (box) {
            if (!on)
                box->setText(QStringLiteral("0"));
            // Read-only follows the switch as well, since eventFilter tests it before it takes a
            // key press for an edit.
            box->setReadOnly(!on);
        }
    }
    if (field)
        field->setEnabled(on);
    if (label)
        label->setEnabled(on);
}

void PluWindow::boxEdited(int)
{
    MarkChanged();
}

void PluWindow::listActivated(int list)
{
    QComboBox *box = cmbFields[list];
    // With no row chosen the data is invalid, and the list falls back to "0".
    const QVariant code = box->currentData();
    m_listCodes.insert(list, code.isValid() ? QString::number(code.toInt()) : QStringLiteral("0"));
    MarkChanged();
}

// ---- summary tree -------------------------------------------------------------

QTreeWidgetItem *PluWindow::treeNode(const QString &key, const QString &text, int picture)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setIcon(0, ResIcon(picture));
    return item;
}

QString PluWindow::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem *PluWindow::fillTreeTop(const PluDepartment &d, const QString &departmentKey)
{
    // Clearing deletes the old items, so no node pointer from an earlier fill may be used after
    // this.
    TreeView1->clear();
    QTreeWidgetItem *store = treeNode(QStringLiteral("r"), shared().gDesNegozio, 30004);
    TreeView1->addTopLevelItem(store);
    QTreeWidgetItem *parent = store;
    // Without a sector, parent stays the store node and the department hangs directly under it.
    if (d.codSettore != 0) {
        parent = treeNode(QStringLiteral("r1"), d.desSettore, 30008);
        store->addChild(parent);
    }
    QTreeWidgetItem *department = treeNode(departmentKey, d.desReparto, 30011);
    parent->addChild(department);
    // Expanding works only on items already in the tree, so it follows the insertions.
    store->setExpanded(true);
    parent->setExpanded(true);
    department->setExpanded(true);
    return department;
}

// ---- focus and keys -------------------------------------------------------------

bool PluWindow::leavesForAnInput(const QEvent *event) const
{
    // The cast holds only for focus events, so the caller must test the event type first. Tab to
    // the next box passes; switching to another window or opening a popup menu does not.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible() && !m_closing
           && !m_refused && !leftForAnnulla();
}

void PluWindow::closeEvent(QCloseEvent *event)
{
    // Set before the base class acts, because closing takes the focus from the current box and
    // would otherwise run leaveBox on it.
    m_closing = true;
    QWidget::closeEvent(event);
}

// Say box A is refused as the focus goes to B: m_refused is A, so B losing the focus to the timer
// is not checked, and A's FocusIn then clears m_refused. Leaving A again is checked as usual.
bool PluWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The refused input has the focus back (or is typed into, or left again).
    if (watched == m_refused
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut))
        m_refused.clear();
    // The key press is seen before the box handles it, so boxEdited still finds the old text, and
    // it runs again through textEdited if the text changes. A character typed into a box already
    // at its maximum length thus marks a change too. The event is always passed on, so the box
    // still gets its keys.
    if (auto *box = qobject_cast<QLineEdit *>(watched); box && !m_closing) {
        const int index = txtFields.key(box, -1);
        if (index >= 0 && event->type() == QEvent::FocusOut && leavesForAnInput(event))
            run([this, index] { leaveBox(index); });
        else if (index >= 0 && event->type() == QEvent::KeyPress && typesACharacter(*static_cast<QKeyEvent *>(event)) && !box->isReadOnly())
            boxEdited(index);
        return QWidget::eventFilter(watched, event);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ulvo::products
