#pragma once
// The store tables of VAT rates, discounts, stored tares, fixed weights,
// customers, merchandise groups, advertising messages and operators, each
// through its editor's saved queries. The rows query of each ("qryFrmIvaIn")
// is the one the table's sender reads.
#include "ulvo95/core/archivestore.h"

#include <utility>

namespace ulvo::tables {

// The highest code the editors save of a merchandise group and of an
// operator (from 1; 0 is the delivered row of none): what the scales may
// hold totals under, whatever the archive lists today.
inline constexpr int kMaxGroupCode = 99;
inline constexpr int kMaxOperatorCode = 99;

extern const ArchiveQueries kIvaQueries;
extern const ArchiveQueries kScontoQueries;
extern const ArchiveQueries kTaraQueries;
extern const ArchiveQueries kPesoFissoQueries;
extern const ArchiveQueries kClienteQueries;
extern const ArchiveQueries kGruppoMercQueries;
extern const ArchiveQueries kMesPubblicitaQueries;
extern const ArchiveQueries kOperatoreQueries;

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

class GruppoMercStore : public ArchiveStore
{
public:
    explicit GruppoMercStore(Database &db);
};

class MesPubblicitaStore : public ArchiveStore
{
public:
    explicit MesPubblicitaStore(Database &db);
};

// The operators; Stato holds the mode (true: training), Istruzione the
// connection (true: connected), as the scales' operator record reads them.
class OperatoreStore : public ArchiveStore
{
public:
    explicit OperatoreStore(Database &db);
    // The sectors an operator may belong to (code, description), in code
    // order ("cmbPlu_Settore"). Throws DbError.
    std::vector<std::pair<qint64, QString>> sectors() const;
};

} // namespace ulvo::tables
