/*
 * Builds the dialog for one command, fills a two-column item model from CommandStore and writes it
 * back through CommandStore::save. The constructor loads the model before it connects the signals.
 * From then on a committed cell or a removed row goes through one handler, which keeps a blank row
 * at the end and enables the buttons. m_loading marks the changes the dialog makes to the model
 * itself, so they are not taken for edits. SaveLines gathers the rows that are not blank, stores
 * them with the description and reloads the grid.
 */
#include "ulvo95/usercommands/frmcommanddt.h"

#include "platform/units.h"
#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/usercommands/commandstore.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

namespace ulvo::usercommands {

namespace {

using namespace ulvo::strings::shell;
using ulvo::strings::options::kStrActionsTab;
using ulvo::strings::options::kStrApply;
using ulvo::strings::options::kStrCode;
using ulvo::strings::options::kStrCommandDetailCaption;
using ulvo::strings::options::kStrCommands;
using ulvo::strings::options::kStrDescription;
using ulvo::strings::options::kStrLine;
using ulvo::strings::options::kStrUnconfirmed;
// The column and grid widths are in twips and go through twipsToPixels in SetGrid. At 96 pixels to
// the inch a pixel is 15 twips, so 800 comes to about 53 pixels.
constexpr int kWidth = 7005;
constexpr int kHeight = 4785;
constexpr int kLineColumnWidth = 800;
constexpr int kCommandColumnWidth = 3900;
constexpr int kGridWidth = 5000;
constexpr int kDescriptionLength = 50;

// Line numbers are whole numbers.
class LineNumberDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        // Without a range the validator takes the whole int range, negative numbers included,
        // which matches the toInt in SaveLines. The editor owns it, so both go when the cell
        // closes.
        editor->setValidator(new QIntValidator(editor));
        editor->setAlignment(Qt::AlignCenter);
        return editor;
    }
};

// The grid, telling whether a cell is being typed into.
class LineGrid : public QTableView
{
public:
    using QTableView::QTableView;
    // state() is protected in the Qt view classes, so only a subclass can pass it on.
    bool isEditing() const { return state() == EditingState; }
};

// The cast holds only because the constructor creates grdGrid as a LineGrid. Another kind of
// QTableView must not be passed here.
bool isEditing(const QTableView *grid)
{
    return static_cast<const LineGrid *>(grid)->isEditing();
}

// An invalid QVariant gives a blank cell, which isEmptyRow counts as empty; the blank last row is
// made that way.
QStandardItem *lineNumberItem(const QVariant &number)
{
    auto *item = new QStandardItem;
    item->setData(number, Qt::EditRole);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Both cells must be blank. A row with just a number or just a command is a line and is saved.
bool isEmptyRow(const QStandardItemModel &model, int row)
{
    return model.data(model.index(row, 0)).toString().isEmpty() && model.data(model.index(row, 1)).toString().isEmpty();
}

} // namespace

frmCommandDt::frmCommandDt(const QString &code, const QString &description, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , sCodComm(code)
    , sDesComm(description)
{
    setObjectName(QStringLiteral("frmCommandDt"));
    setModal(true);
    SSTab1 = new QTabWidget(this);
    auto *page = new QWidget;
    txtCodice = new QLineEdit(page);
    txtCodice->setObjectName(QStringLiteral("txtCodice"));
    ShellWindows::ShowReadOnly(txtCodice);
    txtDescrizione = new QLineEdit(page);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtDescrizione->setMaxLength(kDescriptionLength);
    for (int i = 0; i < 2; ++i)
        lblLabels[i] = new QLabel(page);
    lblLabels[0]->setBuddy(txtCodice);
    lblLabels[1]->setBuddy(txtDescrizione);
    m_lines = new QStandardItemModel(0, 2, this);
    grdGrid = new LineGrid(page);
    grdGrid->setObjectName(QStringLiteral("grdGrid"));
    grdGrid->setModel(m_lines);
    // A view does not take ownership of its delegate, so the grid is made its parent.
    grdGrid->setItemDelegateForColumn(0, new LineNumberDelegate(grdGrid));
    grdGrid->verticalHeader()->hide();
    // The filter sees the keys sent to the grid itself, which is how Delete reaches eventFilter.
    grdGrid->installEventFilter(this);

    auto *grid = new QGridLayout(page);
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(txtCodice, 0, 1);
    grid->addWidget(lblLabels[1], 1, 0);
    grid->addWidget(txtDescrizione, 1, 1);
    grid->addWidget(grdGrid, 2, 0, 1, 2);
    SSTab1->addTab(page, LoadResString(kStrActionsTab));

    cmdUpdate = new QPushButton(LoadResString(kStrApply), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    // "Ann&ulla", as every window has it: "&Applica" holds the A.
    cmdAnnulla = new QPushButton(LoadResString(kStrCancel), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdClose = new QPushButton(LoadResString(kStrClose), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // In a QDialog an auto-default button is pressed by Enter. Turned off, Enter in the
    // description box does not save or close the window.
    for (QPushButton *b : {cmdUpdate, cmdAnnulla, cmdClose})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdAnnulla);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    setWindowTitle(LoadResString(kStrCommandDetailCaption));
    lblLabels[0]->setText(LoadResString(kStrCode));
    lblLabels[1]->setText(LoadResString(kStrDescription));
    CenterForm(this, kWidth, kHeight, 0.6);
    loadLines();
    SetGrid();
    txtCodice->setText(sCodComm);
    txtDescrizione->setText(sDesComm);
    SetButtons(false);

    // textEdited comes from typing only, so the setText calls above do not enable the buttons.
    connect(txtDescrizione, &QLineEdit::textEdited, this, [this] { SetButtons(true); });
    // removeRows in loadLines also emits rowsRemoved. Without the m_loading test a reload would
    // add a blank row halfway and enable the buttons again.
    const auto edited = [this] {
        if (!m_loading) {
            keepEmptyLastRow();
            SetButtons(true);
        }
    };
    connect(m_lines, &QStandardItemModel::dataChanged, this, edited);
    connect(m_lines, &QStandardItemModel::rowsRemoved, this, edited);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        if (SaveLines())
            SetButtons(false);
    });
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Closing this way always saves first, edited or not, and the window stays open when SaveLines
    // returns false.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (SaveLines())
            accept();
    });
}

void frmCommandDt::loadLines()
{
    m_loading = true;
    m_lines->removeRows(0, m_lines->rowCount());
    guardedSlot(this, [this] {
        for (const CommandLine &l : CommandStore::lines(shared().gDatabase, sCodComm))
            m_lines->appendRow({lineNumberItem(l.number), new QStandardItem(l.line)});
    });
    // The blank row comes after the stored ones: three stored lines give four rows, with row 3
    // blank.
    m_lines->appendRow({lineNumberItem(QVariant()), new QStandardItem});
    m_loading = false;
}

// Typing into the empty last row makes it a line and opens another.
void frmCommandDt::keepEmptyLastRow()
{
    const int last = m_lines->rowCount() - 1;
    // With rows 0 and 1 filled and row 2 blank, typing into row 2 makes the last row non-empty and
    // row 3 is added. A model with no rows gives last = -1 and gets its blank row too. Blank rows
    // higher up stay where they are, and SaveLines skips them.
    if (last < 0 || !isEmptyRow(*m_lines, last)) {
        m_loading = true;
        m_lines->appendRow({lineNumberItem(QVariant()), new QStandardItem});
        m_loading = false;
    }
}

void frmCommandDt::SetGrid()
{
    // This call creates the header items. It must come before the alignment lines, since
    // horizontalHeaderItem returns null for a header not yet set.
    m_lines->setHorizontalHeaderLabels({LoadResString(kStrLine), LoadResString(kStrCommands)});
    m_lines->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    m_lines->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdGrid->setColumnWidth(0, platform::twipsToPixels(kLineColumnWidth));
    grdGrid->setColumnWidth(1, platform::twipsToPixels(kCommandColumnWidth));
    // The two columns take 800 + 3900 = 4700 twips, so the minimum leaves 300 over.
    grdGrid->setMinimumWidth(platform::twipsToPixels(kGridWidth));
}

// Apply and cancel go on and off together; cmdClose is left out and stays enabled.
void frmCommandDt::SetButtons(bool enabled)
{
    cmdUpdate->setEnabled(enabled);
    cmdAnnulla->setEnabled(enabled);
}

bool frmCommandDt::SaveLines()
{
    // A cell still being typed into is not a confirmed change.
    if (isEditing(grdGrid)
        && !ShellWindows::AskYesNo(this, LoadResString(kStrUnconfirmed), LoadResString(kStrAttention)))
        return false;

    QList<CommandLine> lines;
    for (int row = 0; row < m_lines->rowCount(); ++row) {
        if (isEmptyRow(*m_lines, row))
            continue;
        // A row with a command but no number is passed on with number 0, which is what toInt gives
        // for a blank cell.
        lines.append({m_lines->data(m_lines->index(row, 0)).toInt(), m_lines->data(m_lines->index(row, 1)).toString()});
    }
    // On failure the reload below is not reached, so the rows as edited stay in the grid.
    if (!guardedSlot(this, [this, &lines] { CommandStore::save(shared().gDatabase, sCodComm, txtDescrizione->text(), lines); }))
        return false;
    // The grid shows what is stored now; an unconfirmed cell is dropped.
    loadLines();
    return true;
}

// Delete removes the selected lines, never the empty last row.
bool frmCommandDt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && !isEditing(grdGrid)) {
        // Selecting both cells of a row gives two indexes with the same row, which the set merges.
        // The order runs from the highest row down, because removing a row shifts those below it:
        // for rows 1 and 3, taking out 1 first would turn 3 into 2.
        std::set<int, std::greater<>> rows;
        for (const QModelIndex &index : grdGrid->selectionModel()->selectedIndexes())
            rows.insert(index.row());
        for (const int row : rows) {
            // The count is read again at each step, as every removal lowers it. The blank row
            // stays last throughout, so the test keeps sparing it.
            if (row < m_lines->rowCount() - 1)
                m_lines->removeRow(row);
        }
        // The key is used up here and does not go on to the grid.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ulvo::usercommands
