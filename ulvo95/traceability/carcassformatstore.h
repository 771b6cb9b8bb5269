#pragma once
// The carcass label format of Non-Preset traceability (table CarcassaFrm,
// one row delivered with the database): the format, the barcode and the
// customised barcode, each as scale text, RTF and plain text. The sender
// reads the row through its own query.
#include "ulvo95/core/archivestore.h"
#include "dbaccess/namedqueries.h"

#include <span>

namespace ulvo::traceability {

// CarcassaFrm has no key: its row is told by its rowid ("RowKey").
class CarcassFormatStore : public ArchiveStore
{
public:
    explicit CarcassFormatStore(Database &db);
    static std::span<const NamedQuery> queries();
};

} // namespace ulvo::traceability
