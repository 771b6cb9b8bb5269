#pragma once
// Which product editor shows which department: the departments offered to
// the product editors and the editor of each scale family.
#include "dbaccess/database.h"
#include "ulvo95/core/enums.h"
#include "dbaccess/namedqueries.h"
#include <QList>
#include <QString>

#include <optional>

namespace ulvo::products {

struct ChoosableDepartment
{
    int code = 0;       // CodReparto
    QString name;       // DesReparto
    std::optional<ScaleFamily> family;  // CodGroupScale; none while no network serves it
};

namespace PluChoice {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();
// The row sources its queries select from.
std::span<const NamedQuery> views();

// The store departments other than the common products (department 0), in
// the order of the lookup list.
QList<ChoosableDepartment> departments(Database &db);
// The product editor window of a scale family; "" for none or an unknown family.
QString editorWindow(std::optional<ScaleFamily> family);
}

} // namespace ulvo::products
