#pragma once
// The products of one department as the editor browses them, in code order
// (or the rows of another source: the customer variants of one product in
// customer order). Opening reads only the keys; the rows themselves are read a
// page at a time when they are first asked for, so a department of a hundred
// thousand products opens at once and the find window can still search every
// row.
#include "dbaccess/database.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QHash>
#include <QSqlRecord>
#include <QVariantMap>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

namespace ulvo {
struct NamedQuery;
}

namespace ulvo::products {

class PluList : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kPage = 200;

    // Where the rows come from: a saved query of the keys in ascending order
    // (one column), one of the whole rows whose key lies between :P_From and
    // :P_To, the key's column, and the values bound by name to both.
    struct Source
    {
        QString keys;
        QString page;
        QString keyColumn;
        QVariantMap scope;
    };

    // The products of department codReparto, customer 0, read through db.
    PluList(Database &db, int codReparto, QObject *parent = nullptr);
    PluList(Database &db, Source source, QObject *parent);

    // The saved queries it runs, registered under their names.
    static std::span<const NamedQuery> queries();

    struct PluTreeRow
    {
        int codPlu;
        QString desPlu;
        double pzUnita;
        int fAttivo;
    };
    // Every product of the department for the summary tree, in the list's
    // order; a Null column reads as 0 or empty. Throws DbError.
    static void readTree(Database &db, int codReparto, const std::function<void(const PluTreeRow &)> &each);

    // Reads the department's codes again and forgets the rows read. Throws DbError.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The stored value; a Null column reads as an invalid QVariant.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The key of a row, and the row of a key (-1 when there is no such row).
    int codeAt(int row) const { return m_codes.at(std::size_t(row)); }
    int rowOfCode(int code) const;
    // Row row with every column of Plu. Throws DbError.
    const QSqlRecord &record(int row) const;

private:
    void readPage(int page) const;

    QSqlQuery prepared(const QString &query) const;

    Database &m_db;
    Source m_source;
    std::vector<int> m_codes;
    QStringList m_columns;
    mutable QHash<int, std::vector<QSqlRecord>> m_pages;
};

} // namespace ulvo::products
