/*
 * Shows the rows of an archive store in a table and writes edits back one row at a time. setData()
 * collects the edits of a single row in m_edits, with m_row as its number, and data() shows them
 * in place of the stored record. When the current row changes, or on store(), the grid has the
 * model commit: an update for a row below m_source.rowCount(), an insert for the line after it.
 * Each successful write or delete reads all rows again through a model reset, which loses the
 * view's current cell, so the grid notes the position before a commit and sets it again
 * afterwards.
 */
#include "scambo/import/transcodinggrid.h"

#include "platform/units.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/guard.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace ulvo::scambo::import {

TranscodingModel::TranscodingModel(ArchiveStore &store, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(store)
    , m_source(store)
    , m_columns(std::move(columns))
{
}

void TranscodingModel::setReadOnly(bool readOnly)
{
    // A full reset, because the new-row line comes or goes with the flag and so the row count
    // changes by one. Pending edits are not touched: a new row still being typed would lose its
    // line, so the caller stores it first.
    beginResetModel();
    m_readOnly = readOnly;
    endResetModel();
}

void TranscodingModel::reload()
{
    beginResetModel();
    m_row = -1;
    m_edits.clear();
    try {
        m_source.reload();
        m_source.fetchAll();
    } catch (...) {
        // The reset is closed on failure too, as a view left between begin and end would no longer
        // follow the model. The pending edits are gone by then in either case.
        endResetModel();
        throw;
    }
    endResetModel();
}

void TranscodingModel::commit()
{
    if (m_row < 0)
        return;
    if (m_row < m_source.rowCount()) {
        // The key comes from the stored record, not from m_edits, so the update finds the row
        // whatever was typed. If update or insert throws, reload() is not reached and m_row and
        // m_edits stay for another try.
        const QVariant key = m_source.record(m_row).value(m_store.keyField());
        m_store.update(key, m_edits);
    } else {
        m_store.insert(m_edits);
    }
    reload();
}

void TranscodingModel::removeStored(int row)
{
    // The new-row line has no stored record, so deleting there does nothing and leaves its typed
    // values pending.
    if (row < 0 || row >= m_source.rowCount())
        return;
    m_store.remove(m_source.record(row).value(m_store.keyField()));
    reload();
}

int TranscodingModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const int stored = m_source.rowCount();
    // The new-row line, and the new row being typed below the stored ones.
    return m_readOnly ? stored : stored + 1;
}

int TranscodingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TranscodingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn &column = m_columns.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QString field = QString::fromLatin1(column.field);
    // Tested before the stored rows, since the pending row may be one of them and must show its
    // edits.
    if (index.row() == m_row)
        return m_edits.value(field);
    if (index.row() < m_source.rowCount())
        return m_source.record(index.row()).value(field);
    return {};
}

bool TranscodingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const GridColumn &column = m_columns.at(index.column());
    QVariant stored = value;
    if (column.number) {
        const QString text = value.toString().trimmed();
        // Empty text counts as 0; " 12 " becomes 12, while "12a" or "1.5" is refused. The refusal
        // comes before m_row is set, so a bad value does not make the row pending.
        bool ok = text.isEmpty();
        const qint64 number = ok ? 0 : text.toLongLong(&ok);
        if (!ok)
            return false;
        stored = number;
    }
    if (m_row != index.row()) {
        // A row's first edit; the edits of another row were stored when the grid left it.
        m_row = index.row();
        if (m_row < m_source.rowCount())
            m_edits = m_source.record(m_row);
        else
            m_edits = m_newValues ? m_newValues() : ArchiveRecord();
    }
    m_edits.insert(QString::fromLatin1(column.field), stored);
    // The whole row is announced, not just the cell: the first edit of a new row also brings in
    // the starting values of its other columns.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

Qt::ItemFlags TranscodingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_readOnly && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TranscodingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section == m_source.rowCount())
        return QStringLiteral("*");
    return QAbstractTableModel::headerData(section, orientation, role);
}

TranscodingGrid::TranscodingGrid(TranscodingModel &model, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("grdGrid"));
    setModel(&model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Connected after setModel(), so the view's own reset handling runs before the columns are
    // laid out again.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { layoutColumns(); });
    // The selection model is created by setModel(), so this connection cannot be made earlier.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) { rowLeft(previous.row()); });
}

void TranscodingGrid::layoutColumns()
{
    const QList<GridColumn> &columns = m_model.columns();
    for (int c = 0; c < columns.size(); ++c) {
        setColumnHidden(c, columns[c].caption.isEmpty());
        if (!columns[c].caption.isEmpty())
            setColumnWidth(c, platform::twipsToPixels(columns[c].twips));
    }
}

void TranscodingGrid::rowLeft(int previous)
{
    // Also ends the nested call that setCurrentIndex() below can cause: after a successful commit
    // nothing is pending.
    if (previous < 0 || !m_model.pending())
        return;
    const QModelIndex current = currentIndex();
    const int row = current.row();
    const int column = current.column();
    if (guarded([this] { m_model.commit(); })) {
        // The rows were read again: the grid goes back to the row moved to.
        const int target = std::min(row, m_model.rowCount() - 1);
        setCurrentIndex(m_model.index(std::max(target, 0), std::max(column, 0)));
    }
}

void TranscodingGrid::store()
{
    // Text still in an open cell editor has not reached setData() yet; without this step the
    // commit would miss it.
    if (state() == QAbstractItemView::EditingState)
        commitData(focusWidget());
    const QModelIndex current = currentIndex();
    if (guarded([this] { m_model.commit(); }) && current.isValid())
        setCurrentIndex(m_model.index(std::min(current.row(), m_model.rowCount() - 1), current.column()));
}

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

void TranscodingGrid::keyPressEvent(QKeyEvent *event)
{
    // While a cell is being edited, Delete belongs to the editor's text and must not remove the
    // row.
    if (event->key() == Qt::Key_Delete && !m_model.readOnly() && state() != QAbstractItemView::EditingState
        && currentIndex().isValid()) {
        const int row = currentIndex().row();
        guarded([&] { m_model.removeStored(row); });
        emit edited();
        return;
    }
    if (!isNavigationKey(event->key()))
        emit edited();
    QTableView::keyPressEvent(event);
}

} // namespace ulvo::scambo::import
