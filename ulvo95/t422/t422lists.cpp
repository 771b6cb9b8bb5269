/*
 * Keeps the SQL of the T422 editors in one table of named queries and offers two ways to use it.
 * The list sources hand back query names with their bound values, while the tree and customer
 * readers prepare a query by name and run it at once. Base products, variants and sub-products
 * share the table Plu: CodCustomer is 0 for a base product and the customer's code for a variant,
 * and fSubPlu sets sub-products apart.
 */
#include "ulvo95/t422/t422lists.h"


#include <QSqlQuery>

namespace ulvo::t422 {

namespace {

// These are string literals, so the compiler joins them to the SELECT and ORDER BY around them.
// COALESCE counts a Null fSubPlu as 0; a bare comparison with Null would drop the row.
#define ULVO_T422_BASE "FROM Plu WHERE CodReparto = :P_CodReparto AND CodCustomer = 0 AND COALESCE(fSubPlu, 0) = 0"
#define ULVO_T422_VARIANT                                                                                     \
    "FROM Plu WHERE CodReparto = :P_CodReparto AND CodPlu = :P_CodPlu AND CodCustomer <> 0 "                   \
    "AND COALESCE(fSubPlu, 0) = 0"

// The key, page and tree queries of one window keep the same filter and order, so that list and
// tree agree. The variant tree spells the filter out with the alias p, so a change to the macro
// has to be repeated there. Its LEFT JOIN keeps a variant whose customer has no Cliente row.
const NamedQuery kQueries[] = {
    {"qryFrmPluIn_T422", "SELECT CodPlu " ULVO_T422_BASE " ORDER BY CodPlu"},
    {"qryFrmPluPage_T422", "SELECT * " ULVO_T422_BASE " AND CodPlu BETWEEN :P_From AND :P_To ORDER BY CodPlu"},
    {"qryFrmPluTree_T422", "SELECT CodPlu, '' AS DesCliente, DesPlu, PzUnita, fAttivo " ULVO_T422_BASE " ORDER BY CodPlu"},
    {"qryFrmPluIn_T422_Cliente", "SELECT CodCustomer " ULVO_T422_VARIANT " ORDER BY CodCustomer"},
    {"qryFrmPluPage_T422_Cliente",
     "SELECT * " ULVO_T422_VARIANT " AND CodCustomer BETWEEN :P_From AND :P_To ORDER BY CodCustomer"},
    {"qryFrmPluTree_T422_Cliente",
     "SELECT p.CodCustomer, c.DesCliente, p.DesPlu, p.PzUnita, p.fAttivo FROM Plu p "
     "LEFT JOIN Cliente c ON c.CodCliente = p.CodCustomer WHERE p.CodReparto = :P_CodReparto "
     "AND p.CodPlu = :P_CodPlu AND p.CodCustomer <> 0 AND COALESCE(p.fSubPlu, 0) = 0 ORDER BY p.CodCustomer"},
    {"cmbPlu_Cliente", "SELECT CodCliente, DesCliente FROM Cliente ORDER BY DesCliente, CodCliente"},
    // The ranges of a weight table with their sub-products; the ranges
    // marked for deletion are listed too, as they count toward the table's
    // limit until the next send removes them.
    {T422Lists::kRangeRows,
     "SELECT t.Progr, t.da, t.a, t.CodPlu, p.DesPlu, p.DesPluRTF1, p.DesPlushort, p.EtichVal, p.EtichVal_sub, "
     "p.LenTextRow, p.fEditSubPlu FROM TabPeso t JOIN Plu p ON p.CodReparto = t.CodReparto "
     "AND p.CodPlu = t.CodPlu AND p.CodCustomer = 0 WHERE t.CodTabPeso = :P_CodTabPeso ORDER BY t.Progr"},
    {T422Lists::kRangeMax, "SELECT MAX(Progr) FROM TabPeso WHERE CodTabPeso = :P_CodTabPeso"},
};

#undef ULVO_T422_BASE
#undef ULVO_T422_VARIANT

// Reads columns by position, so both tree queries must keep the order key, customer name,
// description, price, active flag. The base query selects an empty DesCliente to hold that place.
void readTree(Database &db, const QString &name, const QVariantMap &values, const std::function<void(const T422Lists::T422TreeRow &)> &each)
{
    QSqlQuery q = db.prepare(name);
    q.setForwardOnly(true);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(it.key(), it.value());
    Database::exec(q, name);
    while (q.next())
        each({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
              q.value(4).toInt()});
}

} // namespace

// The span points into the static kQueries, so it stays valid while the program runs.
std::span<const NamedQuery> T422Lists::queries()
{
    return kQueries;
}

products::PluList::Source T422Lists::baseSource(int codReparto)
{
    return {QStringLiteral("qryFrmPluIn_T422"), QStringLiteral("qryFrmPluPage_T422"), QStringLiteral("CodPlu"),
            {{QStringLiteral(":P_CodReparto"), codReparto}}};
}

// Within one product the customer is the key, so :P_From and :P_To of the page query are customer
// codes here.
products::PluList::Source T422Lists::variantSource(int codReparto, int codPlu)
{
    return {QStringLiteral("qryFrmPluIn_T422_Cliente"), QStringLiteral("qryFrmPluPage_T422_Cliente"),
            QStringLiteral("CodCustomer"),
            {{QStringLiteral(":P_CodReparto"), codReparto}, {QStringLiteral(":P_CodPlu"), codPlu}}};
}

void T422Lists::readBaseTree(Database &db, int codReparto, const std::function<void(const T422TreeRow &)> &each)
{
    readTree(db, QStringLiteral("qryFrmPluTree_T422"), {{QStringLiteral(":P_CodReparto"), codReparto}}, each);
}

void T422Lists::readVariantTree(Database &db, int codReparto, int codPlu, const std::function<void(const T422TreeRow &)> &each)
{
    readTree(db, QStringLiteral("qryFrmPluTree_T422_Cliente"),
             {{QStringLiteral(":P_CodReparto"), codReparto}, {QStringLiteral(":P_CodPlu"), codPlu}}, each);
}

QList<products::LookupRow> T422Lists::customers(Database &db)
{
    const QString name = QStringLiteral("cmbPlu_Cliente");
    QSqlQuery q = db.prepare(name);
    q.setForwardOnly(true);
    Database::exec(q, name);
    QList<products::LookupRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), 0, QString()});
    return rows;
}

} // namespace ulvo::t422
