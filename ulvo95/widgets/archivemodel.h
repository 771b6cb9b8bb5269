#pragma once
// One Qt model over the rows of an archive store: one row per table row, one
// column per field of the rows query, read a batch at a time as views ask
// for more. The archive form asks for every row at once, since its navigator
// shows the count.
#include "ulvo95/core/archivestore.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QStringList>

#include <vector>

namespace ulvo {

class ArchiveModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kBatch = 256;

    explicit ArchiveModel(const ArchiveStore &store, QObject *parent = nullptr);

    // Runs the rows query again from its first row. Throws DbError.
    void reload();
    void fetchAll();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

    const ArchiveRecord &record(int row) const { return m_rows.at(std::size_t(row)); }
    // The row whose key field holds key; -1 when none has been read.
    int rowOfKey(const QVariant &key) const;

private:
    const ArchiveStore &m_store;
    QSqlQuery m_query;
    bool m_atEnd = true;
    QStringList m_columns;
    std::vector<ArchiveRecord> m_rows;
};

} // namespace ulvo
