#pragma once
// An editable grid over the rows of an archive store, as the transcoding
// windows edit their tables: every stored row and, below them, a new-row
// line. A row's edits are kept until the grid leaves the row (or "Aggiorna"
// stores them), then written by the store's update or insert, and the rows
// are read again. Whole-number columns take only whole numbers. While read
// only, nothing can be edited, added or deleted.
#include "ulvo95/widgets/archivemodel.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <map>

namespace ulvo::scambo::import {

// The keys that move in a grid or leave it alone (Escape, the arrows, Page Up
// and Page Down): they do not count as an edit.
bool isNavigationKey(int key);

struct GridColumn
{
    const char *field;
    QString caption;  // empty: hidden
    int twips = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool number = false;
    bool editable = true;
};

class TranscodingModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TranscodingModel(ArchiveStore &store, QList<GridColumn> columns, QObject *parent = nullptr);

    // The values a new row starts with, beside those the user types.
    void setNewRowValues(std::function<ArchiveRecord()> values) { m_newValues = std::move(values); }
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }

    // Reads the rows again; edits not stored are dropped. Throws DbError.
    void reload();
    // Stores the pending edits of a row, if any. Throws DbError (the edits
    // stay pending).
    void commit();
    bool pending() const { return m_row >= 0; }
    // Deletes a stored row. Throws DbError.
    void removeStored(int row);
    int storedRows() const { return m_source.rowCount(); }
    const QList<GridColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ArchiveStore &m_store;
    ArchiveModel m_source;
    QList<GridColumn> m_columns;
    std::function<ArchiveRecord()> m_newValues;
    bool m_readOnly = false;
    int m_row = -1;         // the row whose edits are pending
    ArchiveRecord m_edits;  // its record with the edits
};

// The grid of a transcoding window: stores a row when the current row
// changes, deletes the selected stored row with the Delete key, and tells
// through edited() of the keys that enable "Aggiorna".
class TranscodingGrid : public QTableView
{
    Q_OBJECT

public:
    TranscodingGrid(TranscodingModel &model, QWidget *parent = nullptr);
    // Lays out the columns: widths in twips, hidden ones hidden.
    void layoutColumns();
    // "Aggiorna": stores the pending row and keeps the current one. Errors
    // are reported through the Notifier.
    void store();

signals:
    void edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rowLeft(int previous);

    TranscodingModel &m_model;
};

} // namespace ulvo::scambo::import
