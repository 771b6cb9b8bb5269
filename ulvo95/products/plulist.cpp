/*
 * Feeds a table model from two saved queries, one for the keys and one for whole rows. reload
 * fills m_codes, which fixes the row count and the order; data then asks record for a row, and
 * record calls readPage when the row's page is not yet in m_pages. The keys must come in ascending
 * order, since rowOfCode searches them by halves and readPage uses it to place what it reads.
 * Until the first reload the model is empty.
 */
#include "ulvo95/products/plulist.h"

#include "dbaccess/namedqueries.h"

#include <QSqlQuery>

#include <algorithm>

namespace ulvo::products {

namespace {

const NamedQuery kQueries[] = {
    // The products of the department in the editor's order.
    {"qryFrmPluIn",
     "SELECT CodPlu FROM Plu WHERE CodReparto = :P_CodReparto AND CodCustomer = 0 ORDER BY CodPlu"},
    // One page of those products, whole.
    {"qryFrmPluPage",
     "SELECT * FROM Plu WHERE CodReparto = :P_CodReparto AND CodCustomer = 0 "
     "AND CodPlu BETWEEN :P_From AND :P_To ORDER BY CodPlu"},
    // The summary tree: the same products in the same order.
    {"qryFrmPluTree",
     "SELECT CodPlu, DesPlu, PzUnita, fAttivo FROM Plu WHERE CodReparto = :P_CodReparto AND CodCustomer = 0 "
     "ORDER BY CodPlu"},
};

const QString kCodes = QStringLiteral("qryFrmPluIn");
const QString kPageQuery = QStringLiteral("qryFrmPluPage");
const QString kTree = QStringLiteral("qryFrmPluTree");

// Pages kept before the oldest are dropped: a find over the whole
// department does not keep it all in memory.
constexpr int kMaxPages = 64;

} // namespace

PluList::PluList(Database &db, int codReparto, QObject *parent)
    : PluList(db, Source{kCodes, kPageQuery, QStringLiteral("CodPlu"), {{QStringLiteral(":P_CodReparto"), codReparto}}},
              parent)
{
}

PluList::PluList(Database &db, Source source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_source(std::move(source))
{
}

// Binds the source's scope by name, so both the key query and the page query must accept the same
// scope values; the page query still needs its :P_From and :P_To from the caller.
QSqlQuery PluList::prepared(const QString &query) const
{
    QSqlQuery q = m_db.prepare(query);
    q.setForwardOnly(true);
    for (auto it = m_source.scope.cbegin(); it != m_source.scope.cend(); ++it)
        q.bindValue(it.key(), it.value());
    return q;
}

std::span<const NamedQuery> PluList::queries()
{
    return kQueries;
}

void PluList::reload()
{
    // The reset is closed on the failing path too, before the exception goes on, so that attached
    // views are not left waiting for its end.
    beginResetModel();
    m_codes.clear();
    m_pages.clear();
    try {
        QSqlQuery q = prepared(m_source.keys);
        Database::exec(q, m_source.keys);
        while (q.next())
            m_codes.push_back(q.value(0).toInt());
        // Column names are read once and kept over later reloads. The range 1 to 0 matches no row,
        // yet the result still describes its fields.
        if (m_columns.isEmpty()) {
            QSqlQuery columns = prepared(m_source.page);
            columns.bindValue(QStringLiteral(":P_From"), 1);
            columns.bindValue(QStringLiteral(":P_To"), 0);
            Database::exec(columns, m_source.page);
            const QSqlRecord r = columns.record();
            for (int i = 0; i < r.count(); ++i)
                m_columns.append(r.fieldName(i));
        }
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void PluList::readTree(Database &db, int codReparto, const std::function<void(const PluTreeRow &)> &each)
{
    QSqlQuery q = db.prepare(kTree);
    q.setForwardOnly(true);
    q.bindValue(QStringLiteral(":P_CodReparto"), codReparto);
    Database::exec(q, kTree);
    while (q.next())
        each({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toInt()});
}

int PluList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_codes.size());
}

int PluList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PluList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A row without a record yields an empty QSqlRecord, whose value is invalid, so such a row
    // shows as blank cells. Reading a cell can run a query and throw.
    const QVariant v = record(index.row()).value(index.column());
    return v.isNull() ? QVariant() : v;
}

QVariant PluList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Finds the first code not below the one asked for and then checks that it is equal: in 3, 7, 9
// the code 7 gives row 1, while 8 lands on 9 and gives -1.
int PluList::rowOfCode(int code) const
{
    const auto it = std::lower_bound(m_codes.begin(), m_codes.end(), code);
    return it != m_codes.end() && *it == code ? int(it - m_codes.begin()) : -1;
}

// Row 450 is offset 50 of page 2. The reference points into the page cache and ends when the pages
// are dropped, so copy the record to keep it across further reads.
const QSqlRecord &PluList::record(int row) const
{
    const int page = row / kPage;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        readPage(page);
        it = m_pages.find(page);
    }
    const std::size_t offset = std::size_t(row % kPage);
    static const QSqlRecord none;
    // A row deleted elsewhere since the codes were read has no record.
    return offset < it->size() ? it->at(offset) : none;
}

void PluList::readPage(int page) const
{
    // A full cache is emptied as a whole, at 64 pages of 200 rows, before the new page goes in.
    if (m_pages.size() >= kMaxPages)
        m_pages.clear();
    const int first = page * kPage;
    // The last page may be short: with 450 codes, page 2 runs from row 400 to min(600, 450) - 1 =
    // 449.
    const int last = std::min(first + kPage, int(m_codes.size())) - 1;
    std::vector<QSqlRecord> rows(std::size_t(last - first + 1));
    QSqlQuery q = prepared(m_source.page);
    q.bindValue(QStringLiteral(":P_From"), m_codes[std::size_t(first)]);
    q.bindValue(QStringLiteral(":P_To"), m_codes[std::size_t(last)]);
    Database::exec(q, m_source.page);
    const int codeColumn = q.record().indexOf(m_source.keyColumn);
    while (q.next()) {
        // Rows are placed by their code, not by arrival. A product added since the codes were read
        // gives -1 and is passed over; a deleted one leaves its slot empty.
        const int row = rowOfCode(q.value(codeColumn).toInt());
        if (row >= first && row <= last)
            rows[std::size_t(row - first)] = q.record();
    }
    m_pages.insert(page, std::move(rows));
}

} // namespace ulvo::products
