#pragma once
// The store departments (table Reparto) through the department editor's
// saved queries, with the lists and the lookups the editor shows.
#include "ulvo95/core/archivestore.h"

#include <vector>

namespace ulvo::departments {

struct CodeAndName
{
    qint64 code;
    QString name;
};

// One row of the summary tree: department 0 first, then by sector.
struct DepartmentTreeRow
{
    qint64 department;
    QString name;
    qint64 sector;
    QString sectorName;
};

class RepartoStore : public ArchiveStore
{
public:
    explicit RepartoStore(Database &db);

    // Throw DbError.
    std::vector<CodeAndName> sectors() const;
    std::vector<CodeAndName> messages() const;
    std::vector<DepartmentTreeRow> treeRows() const;
    // The description of the family that serves the department; string 221
    // "Non installato" when no network serves it.
    QString GetDesGroupScale(qint64 department) const;

private:
    std::vector<CodeAndName> list(const char *query) const;
};

} // namespace ulvo::departments
