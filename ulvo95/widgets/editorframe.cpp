/*
 * Runs the life of a window that edits one row at a time: it builds the tabs, buttons and
 * navigator, and decides when the shown row counts as changed. A move sets m_position, then
 * reposition has the derived window load its inputs, resets the buttons and records the shown
 * values in m_shown. MarkChanged compares the inputs with that record, and SetButtons is where the
 * new and changed flags are set together with the buttons. Button, tab and navigator handlers go
 * through run, which deals with their errors. buildFrame must come before any move, since moves
 * use the widgets it creates.
 */
#include "ulvo95/widgets/editorframe.h"

#include "resources/strings/stringtable.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/navigator.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ulvo {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr char kNotAValue[] = "ulvoNotAValue";

// One check shared by every editor frame, created at first use so that it can be installed before
// any frame exists.
EditorFrame::SendRight &sendRightCheck()
{
    static EditorFrame::SendRight check;
    return check;
}

// Page Up/Page Down pressed on a control move the frame; the key still
// reaches the control. Installed on no control that holds another, since an
// ignored key goes on to the control's parents.
class PageKeys : public QObject
{
public:
    explicit PageKeys(EditorFrame *frame)
        : QObject(frame)
        , m_frame(frame)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_frame->MoveByKey(static_cast<QKeyEvent *>(event)->key());
        return QObject::eventFilter(watched, event);
    }

private:
    EditorFrame *m_frame;
};

} // namespace

EditorFrame::EditorFrame(QWidget *parent)
    : QWidget(parent)
{
    // Created here and not in buildFrame, because a derived window adds its own tabs to SSTab1
    // before it calls buildFrame.
    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
}

EditorFrame::~EditorFrame() = default;

void EditorFrame::buildFrame(const EditorButtons &options)
{
    m_buttons = options;
    auto *summary = new QWidget;
    (new QVBoxLayout(summary))->addWidget(TreeView1);
    SSTab1->addTab(summary, LoadResString(65435));
    // Connected after addTab: the first tab added to an empty QTabWidget emits currentChanged, and
    // SSTab1_Click needs frmCommand, which does not exist yet.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) { run([this, index] { SSTab1_Click(index); }); });

    frmCommand = new QWidget;
    frmCommand->setObjectName(QStringLiteral("frmCommand"));
    auto *column = new QVBoxLayout(frmCommand);
    column->setContentsMargins(0, 0, 0, 0);
    // Creates the button, stores it in the given member and routes its click through run. Members
    // of buttons left out by the options stay nullptr, so code using them must test first.
    const auto addButton = [&](QPushButton *&button, const char *name, int caption, auto handler) {
        button = new QPushButton(LoadResString(caption));
        button->setObjectName(QString::fromLatin1(name));
        column->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, handler] { run([this, handler] { handler(this); }); });
    };
    if (options.nuovo)
        addButton(cmdAdd, "cmdAdd", 65434, [](EditorFrame *f) { f->cmdAdd_Click(); });
    if (options.elimina)
        addButton(cmdElimina, "cmdElimina", 65433, [](EditorFrame *f) { f->cmdElimina_Click(); });
    addButton(cmdAnnulla, "cmdAnnulla", 65427, [](EditorFrame *f) { f->cmdAnnulla_Click(); });
    addButton(cmdUpdate, "cmdUpdate", 65432, [](EditorFrame *f) { f->SaveRecord(); });
    if (options.send) {
        // The right is checked again at the press: the button is never the way around it.
        addButton(cmbSend, options.send, 65431, [](EditorFrame *f) {
            if (f->sendRefusal().isEmpty())
                f->cmbSend_Click();
        });
        enableSend(true);
    }
    if (options.chiudi)
        addButton(cmdClose, "cmdClose", 65429, [](EditorFrame *f) { f->cmdClose_Click(); });
    column->addStretch(1);
    if (!options.flagsOnly) {
        cmdAnnulla->setEnabled(false);
        cmdUpdate->setEnabled(false);
    } else if (options.applyOnChange) {
        cmdUpdate->setEnabled(false);
    }

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    auto *side = new QVBoxLayout;
    side->addWidget(Image1);
    side->addWidget(frmCommand, 1);

    const Navigator navigator = BuildNavigator(
        this, [this] { return count(); }, [this] { return m_position; },
        [this](int row) { run([this, row] { moveTo(row); }); });
    Data1 = navigator.caption;
    std::copy(std::begin(navigator.arrows), std::end(navigator.arrows), Data1Arrows);
    if (!options.arrows)
        for (QToolButton *arrow : Data1Arrows)
            arrow->hide();

    auto *main = new QGridLayout(this);
    main->addWidget(SSTab1, 0, 0);
    main->addLayout(side, 0, 1);
    main->addLayout(navigator.layout, 1, 0);

    if (options.pageKeys)
        // The tab control's keys come from its tab bar, which has its focus.
        usePageKeys({cmdAdd, cmdElimina, cmdAnnulla, cmdUpdate, cmdClose, SSTab1->tabBar()});
}

void EditorFrame::usePageKeys(std::initializer_list<QWidget *> controls)
{
    // One filter object serves all the controls, however often this is called; buttons the options
    // left out arrive as nullptr and are skipped.
    if (!m_pageKeys)
        m_pageKeys = new PageKeys(this);
    for (QWidget *control : controls)
        if (control)
            control->installEventFilter(m_pageKeys);
}

int EditorFrame::summaryTab() const
{
    // Looked up through the page that holds the tree, so the answer holds whatever number of tabs
    // the window added before it.
    return SSTab1->indexOf(TreeView1->parentWidget());
}

// Compares at once and, if nothing differs yet, once more from the event queue. m_recheck keeps
// several calls made before that second look from queueing more than one.
void EditorFrame::MarkChanged()
{
    if (m_changed || m_loading)
        return;
    markIfChanged();
    if (m_changed || m_recheck)
        return;
    // Called for a key the input has not had yet: checked again once the
    // key has been delivered.
    m_recheck = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_recheck = false;
            // Tested again because a load may have begun, or another edit may have marked the row,
            // while this call was waiting.
            if (!m_changed && !m_loading)
                markIfChanged();
        },
        Qt::QueuedConnection);
}

void EditorFrame::markIfChanged()
{
    if (shownValues() != m_shown)
        SetButtons(true, newFlag(), true);
}

void EditorFrame::markNotAValue(QWidget *control)
{
    control->setProperty(kNotAValue, true);
}

EditorFrame::ShownValues EditorFrame::shownValues() const
{
    // By control, not by their order among the children, which a control
    // raised or a page shown rearranges; a list's open popup is a window of
    // its own and no value.
    ShownValues values;
    const QWidget *own = window();
    for (const QWidget *w : findChildren<QWidget *>()) {
        if (w->property(kNotAValue).toBool() || w->window() != own)
            continue;
        if (const auto *line = qobject_cast<const QLineEdit *>(w)) {
            // The line inside a list or a spin box is that control's value.
            if (!qobject_cast<const QComboBox *>(line->parent()) && !qobject_cast<const QAbstractSpinBox *>(line->parent()))
                values.insert(w, line->text());
        } else if (const auto *list = qobject_cast<const QComboBox *>(w)) {
            // Index and text together: typing in an editable list can change the text while the
            // index stays, and two entries with the same text differ only by index.
            values.insert(w, QString::number(list->currentIndex()) + QLatin1Char(':') + list->currentText());
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            // A plain push button is a command and holds no value; only checkable ones count.
            if (button->isCheckable())
                values.insert(w, QString::number(int(button->isChecked())));
        } else if (const auto *rich = qobject_cast<const QTextEdit *>(w)) {
            values.insert(w, rich->toHtml());
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
            values.insert(w, plain->toPlainText());
        } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
            values.insert(w, spin->text());
        } else if (const auto *items = qobject_cast<const QListWidget *>(w)) {
            // One digit per item from its check state, 0 unticked and 2 ticked: three items with
            // the first and last ticked give "202". Moving the selection alone changes nothing.
            QString ticks;
            for (int i = 0; i < items->count(); ++i)
                ticks += QString::number(int(items->item(i)->checkState()));
            values.insert(w, ticks);
        }
    }
    return values;
}

void EditorFrame::SetButtons(bool enabled, bool isNew, bool changed)
{
    // With flagsOnly the buttons are left alone, except that applyOnChange ties Applica to the
    // changed flag, not to enabled.
    if (!m_buttons.flagsOnly) {
        cmdAnnulla->setEnabled(enabled);
        cmdUpdate->setEnabled(enabled);
        if (cmdElimina)
            cmdElimina->setEnabled(!enabled);
    } else if (m_buttons.applyOnChange) {
        cmdUpdate->setEnabled(changed);
    }
    newFlag() = isNew;
    m_changed = changed;
    // Shown afresh or cancelled: what the inputs show now is the row.
    if (!changed)
        m_shown = shownValues();
    if (cmbSend && m_buttons.sendNeedsRow)
        enableSend(m_position >= 0);
}

void EditorFrame::setSendRight(SendRight check)
{
    sendRightCheck() = std::move(check);
}

QString EditorFrame::sendRefusal() const
{
    // With no check installed, or no right named in the options, nothing is refused.
    const SendRight &check = sendRightCheck();
    if (!check || !m_buttons.sendRight)
        return QString();
    return check(QString::fromLatin1(m_buttons.sendRight));
}

void EditorFrame::enableSend(bool enabled)
{
    const QString refusal = sendRefusal();
    cmbSend->setEnabled(enabled && refusal.isEmpty());
    cmbSend->setToolTip(refusal);
}

bool EditorFrame::saveEdits()
{
    run([this] { SaveRecord(); });
    // SaveRecord clears the flag through its move to the saved row; when its checks stop it or the
    // write fails, the flag stays set and the answer is false.
    return !m_changed;
}

void EditorFrame::MoveByKey(int key)
{
    // On an empty window the position is -1 and the count 0, so -1 + 1 equals the count and Page
    // Down does nothing.
    if (key == Qt::Key_PageUp && m_position > 0)
        moveTo(m_position - 1);
    else if (key == Qt::Key_PageDown && m_position + 1 != count())
        moveTo(m_position + 1);
}

void EditorFrame::moveTo(int row)
{
    // The empty case comes first because clamp needs an upper bound not below the lower one. With
    // 6 rows left, a move to row 6 shows row 5, the new last one.
    m_position = count() == 0 ? -1 : std::clamp(row, 0, count() - 1);
    reposition();
}

void EditorFrame::reposition()
{
    // During a save the new position is kept, but inputs, buttons and caption stay as they are.
    if (saving())
        return;
    LoadRecord();
    SetButtons(false, false, false);
    // Shown from 1: position 2 of 7 rows reads "3/7", and an empty window, at -1, reads "0/0".
    Data1->setText(m_prefix + QStringLiteral("%1/%2").arg(m_position + 1).arg(count()));
    afterReposition();
    // afterReposition may alter the inputs, so the values are recorded again; otherwise its own
    // changes would later pass for an edit.
    if (!m_changed)
        m_shown = shownValues();
}

bool EditorFrame::leftForAnnulla() const
{
    return cmdAnnulla && QApplication::focusWidget() == cmdAnnulla;
}

void EditorFrame::cmdAdd_Click()
{
    // Set before SetDefaults so that the window's code already sees a new row. The changed flag
    // stays false: untouched defaults are no unsaved edit. m_position is not moved, so Annulla
    // returns to the row shown before.
    newFlag() = true;
    SetDefaults();
    SetButtons(true, true, false);
}

void EditorFrame::cmdAnnulla_Click()
{
    LoadRecord();
    SetButtons(false, false, false);
}

void EditorFrame::cmdClose_Click()
{
    ShellWindows::UnloadWindow(this);
}

void EditorFrame::showSummary()
{
    FillTree();
}

std::optional<int> EditorFrame::rowOfNode(const QTreeWidgetItem *node) const
{
    if (count() == 0)
        return std::nullopt;
    // The first character of the key is dropped: "/3" gives row 3. A key without a number after it
    // gives 0.
    return node ? node->data(0, kKeyRole).toString().mid(1).toInt() : 0;
}

void EditorFrame::SSTab1_Click(int index)
{
    const int previous = m_lastTab;
    m_lastTab = index;
    const int summary = summaryTab();
    if (index == summary) {
        frmCommand->hide();
        showSummary();
        return;
    }
    frmCommand->show();
    leaveTab(previous);
    // Between two input tabs nothing is reloaded, so edits spread over several tabs survive the
    // switch. Only a return from the summary moves to a row, which loads it afresh.
    if (previous != summary)
        return;
    if (const std::optional<int> row = rowOfNode(TreeView1->currentItem()))
        moveTo(*row);
}

void EditorFrame::run(const std::function<void()> &work)
{
    guardedSlot(this, work);
}

} // namespace ulvo
