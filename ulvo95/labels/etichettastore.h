#pragma once
// The user label formats of one orientation (table Etichetta, codes 10-19,
// 30-39, 50-59) as the label format editor reads and writes them. The
// pre-programmed formats delivered with the database are never read or
// written here. The table keeps no change marks (fEdit, LastEdit).
#include "ulvo95/core/archivestore.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/labels/labellayout.h"
#include "ulvo95/transmission/storetablesenders.h"

#include <span>

namespace ulvo::labels {

// The column of each printable variable, in table order (positions 7 to 30).
inline constexpr const auto &kLayoutColumns = transmission::kLabelLayoutColumns;
// The label message codes, positions 4 to 6.
extern const char *const kMessageColumns[kLabelMessages];

class EtichettaStore : public ArchiveStore
{
public:
    explicit EtichettaStore(Database &db, int orientation = 0);

    // The orientation whose formats are read, and written by a save.
    void setOrientation(int orientation);
    int orientation() const;

    static std::span<const NamedQuery> queries();
};

} // namespace ulvo::labels
