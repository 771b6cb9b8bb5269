#pragma once
// The sectors (table Settore) through the sector editor's saved queries.
#include "ulvo95/core/archivestore.h"

namespace ulvo::departments {

class SettoreStore : public ArchiveStore
{
public:
    explicit SettoreStore(Database &db);
};

} // namespace ulvo::departments
