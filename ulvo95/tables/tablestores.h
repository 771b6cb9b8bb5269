#pragma once
// The store tables of VAT rates, discounts, stored tares, fixed weights and
// customers, each through its editor's saved queries. The rows query of
// each ("qryFrmIvaIn") is the one the table's sender reads.
#include "ulvo95/core/archivestore.h"

namespace ulvo::tables {

extern const ArchiveQueries kIvaQueries;
extern const ArchiveQueries kScontoQueries;
extern const ArchiveQueries kTaraQueries;
extern const ArchiveQueries kPesoFissoQueries;
extern const ArchiveQueries kClienteQueries;

class IvaStore : public ArchiveStore
{
public:
    explicit IvaStore(Database &db);
};

class ScontoStore : public ArchiveStore
{
public:
    explicit ScontoStore(Database &db);
};

class TaraStore : public ArchiveStore
{
public:
    explicit TaraStore(Database &db);
};

class PesoFissoStore : public ArchiveStore
{
public:
    explicit PesoFissoStore(Database &db);
};

class ClienteStore : public ArchiveStore
{
public:
    explicit ClienteStore(Database &db);
};

} // namespace ulvo::tables
