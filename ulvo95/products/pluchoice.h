#pragma once
// Which product editor shows which department: the departments offered to
// the product editors and the editor of each scale family.
#include "ulvo95/core/namedqueries.h"
#include <QList>
#include <QString>

namespace ulvo::products {

struct ChoosableDepartment
{
    int code = 0;       // CodReparto
    QString name;       // DesReparto
    int family = -1;    // CodGroupScale
};

namespace PluChoice {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();
// The row sources its queries select from.
std::span<const NamedQuery> views();

// The store departments other than the common products (department 0), in
// the order of the lookup list.
QList<ChoosableDepartment> departments();
// The product editor window of a scale family; "" for an unknown family.
QString editorWindow(int family);
}

} // namespace ulvo::products
