#pragma once
// The stores of the three scale-text tables the label editors keep: the
// promotional periods (TabTimePeriod), the receipt header and trailer (the
// one row of Scontrino) and the label messages of scale family 0
// (MesEtichetta). The senders read the same tables through their own queries.
#include "ulvo95/core/archivestore.h"
#include "dbaccess/namedqueries.h"

#include <span>

namespace ulvo::labels {

class TimePeriodStore : public ArchiveStore
{
public:
    explicit TimePeriodStore(Database &db);
    static std::span<const NamedQuery> queries();
};

// Scontrino has no key: its one row is told by its rowid ("RowKey").
class ReceiptStore : public ArchiveStore
{
public:
    explicit ReceiptStore(Database &db);
    static std::span<const NamedQuery> queries();
};

// The messages of family 0 only, keyed by their code within it.
class LabelMessageStore : public ArchiveStore
{
public:
    explicit LabelMessageStore(Database &db);
    static std::span<const NamedQuery> queries();
};

} // namespace ulvo::labels
