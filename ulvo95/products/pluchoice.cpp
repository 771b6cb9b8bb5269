#include "ulvo95/products/pluchoice.h"

#include <QSqlQuery>

#include <array>

namespace ulvo::products {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // The departments offered to the product editors.
    {"qryPluEditorDepartments", "SELECT * FROM cmbPlu_Reparto WHERE CodReparto <> 0"},
};

// The departments with their network family, as a row source for the lookups.
const NamedQuery kViews[] = {
    // The store departments with the family of the network that serves them
    // (none while no network serves the department).
    {"cmbPlu_Reparto",
     "SELECT r.CodReparto AS CodReparto, r.DesReparto AS DesReparto, "
     "(SELECT n.CodGroupScale FROM \"Rete-Reparto\" rr JOIN Rete n ON n.IdHostRete = rr.IdHostrete "
     "WHERE rr.CodReparto = r.CodReparto ORDER BY n.IdHostRete LIMIT 1) AS CodGroupScale "
     "FROM Reparto r ORDER BY r.CodReparto"},
};
// The product editor of each scale family, by family code.
constexpr std::array<const char *, 4> kEditors{"frmPlu", "frmPlu_T422", "frmPlu_VELDRA", "frmPlu_ZT"};
} // namespace

QString PluChoice::editorWindow(std::optional<ScaleFamily> family)
{
    if (!family || stored(*family) < 0 || stored(*family) >= int(kEditors.size()))
        return {};
    return QString::fromLatin1(kEditors[std::size_t(stored(*family))]);
}

QList<ChoosableDepartment> PluChoice::departments(Database &db)
{
    const QString query = QStringLiteral("qryPluEditorDepartments");
    QSqlQuery q = db.prepare(query);
    Database::exec(q, query);
    QList<ChoosableDepartment> rows;
    while (q.next()) {
        const QVariant family = q.value(QStringLiteral("CodGroupScale"));
        rows.append({q.value(QStringLiteral("CodReparto")).toInt(), q.value(QStringLiteral("DesReparto")).toString(),
                     family.isNull() ? std::nullopt : std::optional(scaleFamilyOf(family.toInt()))});
    }
    return rows;
}

} // namespace ulvo::products

std::span<const ulvo::NamedQuery> ulvo::products::PluChoice::queries()
{
    return kQueries;
}

std::span<const ulvo::NamedQuery> ulvo::products::PluChoice::views()
{
    return kViews;
}
