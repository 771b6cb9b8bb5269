/*
 * Reads the rows query of an archive store into memory batch by batch and serves the rows to Qt
 * views. reload opens the query and takes the column names from its record, fetchMore moves rows
 * from the query into m_rows, and data finds a cell through the field name of its column. Row
 * counts and rowOfKey cover only what has been read so far, so a caller that needs the whole table
 * calls reload and then fetchAll.
 */
#include "ulvo95/widgets/archivemodel.h"

#include <QSqlRecord>

namespace ulvo {

ArchiveModel::ArchiveModel(const ArchiveStore &store, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(store)
{
}

void ArchiveModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_columns.clear();
    // Stays true until the query is open: when openRows throws, the model is left empty and asks
    // for no rows.
    m_atEnd = true;
    try {
        m_query = m_store.openRows();
    } catch (...) {
        endResetModel();
        throw;
    }
    const QSqlRecord r = m_query.record();
    for (int i = 0; i < r.count(); ++i)
        m_columns.append(r.fieldName(i));
    m_atEnd = false;
    endResetModel();
}

void ArchiveModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

int ArchiveModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ArchiveModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ArchiveModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return record(index.row()).value(m_columns.at(index.column()));
}

QVariant ArchiveModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ArchiveModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void ArchiveModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    std::vector<ArchiveRecord> batch;
    while (int(batch.size()) < kBatch) {
        if (!m_query.next()) {
            m_atEnd = true;
            m_query.finish();
            break;
        }
        batch.push_back(ArchiveStore::recordOf(m_query));
    }
    // A table of exactly 256 rows fills one batch without meeting the end, so the next call reads
    // nothing; beginInsertRows would then get first 256 and last 255.
    if (batch.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(batch.size()) - 1);
    for (auto &row : batch)
        m_rows.push_back(std::move(row));
    endInsertRows();
}

int ArchiveModel::rowOfKey(const QVariant &key) const
{
    const QString field = m_store.keyField();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(field) == key)
            return int(i);
    return -1;
}

} // namespace ulvo
