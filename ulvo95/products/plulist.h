#pragma once
// The products of one department as the editor browses them, in code order.
// Opening reads only the codes; the rows themselves are read a page at a time
// when they are first asked for, so a department of a hundred thousand
// products opens at once and the find window can still search every row.
#include <QAbstractTableModel>
#include <QHash>
#include <QSqlRecord>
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

    explicit PluList(int codReparto, QObject *parent = nullptr);

    // The saved queries it runs, registered under their names.
    static std::span<const NamedQuery> queries();

    struct TreeRow
    {
        int codPlu;
        QString desPlu;
        double pzUnita;
        int fAttivo;
    };
    // Every product of the department for the summary tree, in the list's
    // order; a Null column reads as 0 or empty. Throws DbError.
    static void readTree(int codReparto, const std::function<void(const TreeRow &)> &each);

    // Reads the department's codes again and forgets the rows read. Throws DbError.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The stored value; a Null column reads as an invalid QVariant.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int codeAt(int row) const { return m_codes.at(std::size_t(row)); }
    // The row of a product code; -1 when the department has no such product.
    int rowOfCode(int code) const;
    // Row row with every column of Plu. Throws DbError.
    const QSqlRecord &record(int row) const;

private:
    void readPage(int page) const;

    int m_codReparto;
    std::vector<int> m_codes;
    QStringList m_columns;
    mutable QHash<int, std::vector<QSqlRecord>> m_pages;
};

} // namespace ulvo::products
