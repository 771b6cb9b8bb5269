/*
 * Keeps one table row per kind of carcass text and the queries that read and write those texts. A
 * caller picks a kind from the table and builds a store on it; the store reads through the kind's
 * own query and writes through statements shared by all six. registerQueries puts the texts of
 * these queries, and those of two other stores, into the registry where the names are looked up.
 */
#include "ulvo95/traceability/carcasskinds.h"
#include "ulvo95/traceability/carcassformatstore.h"

#include "resources/strings/ids/traceability.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/traceability/presetcarcassstore.h"

#include <stdexcept>

namespace ulvo::traceability {

void registerQueries(NamedQueries &registry);

namespace {

using namespace ulvo::strings::traceability;

// Filled by position, in the field order of CarcassKind. Cutting is the one kind whose navigator
// word (5411) and tree group (5412) differ, and breed alone has its own limit label and range
// message.
const CarcassKind kKinds[] = {
    {CarcassTextKind::Origin, "frmCarcassaOrigine", "qryFrmCarOrigine", 5400, 5410, 5410, 5420, 30, 5430, 5432,
     kStrRange, 30027},
    {CarcassTextKind::SlaughterReference, "frmCarcassaMacel", "qryFrmCarMacel", 5402, 5413, 5413, 5422, 40, 5431,
     5432, kStrRange, 30035},
    {CarcassTextKind::CuttingReference, "frmCarcassaTaglio", "qryFrmCarTaglio", 5401, 5411, 5412, 5421, 40, 5431,
     5432, kStrRange, 30034},
    {CarcassTextKind::Category, "frmCarcassaCategoria", "qryFrmCarCategoria", 5403, 5414, 5414, 5423, 40, 5431,
     5432, kStrRange, 30028},
    {CarcassTextKind::Breed, "frmCarcassaRazza", "qryFrmCarrazza", 5404, 5415, 5415, 5424, 40, 5431, 5433,
     kStrRangeBreed, 30029},
    {CarcassTextKind::Sex, "frmCarcassaTipo", "qryFrmCarTipo", 5405, 5416, 5416, 5425, 40, 5431, 5432, kStrRange,
     30036},
};

// The digit is pasted in as a string literal, so breed reads WHERE TipoCarcassa = 8. It must equal
// the kind's enum value, which the store binds when writing; otherwise a window would list one
// kind and save another.
#define ULVO_CARCASS_ROWS(kind)                                                                              \
    "SELECT TipoCarcassa, CodMsgCarcassa, DesMsgCarcassa FROM CarcassaMsg WHERE TipoCarcassa = " kind        \
    " ORDER BY CodMsgCarcassa"

// The maximum is taken within one kind, and is NULL while that kind has no texts.
const NamedQuery kQueries[] = {
    {"qryFrmCarOrigine", ULVO_CARCASS_ROWS("1")},
    {"qryFrmCarTaglio", ULVO_CARCASS_ROWS("2")},
    {"qryFrmCarMacel", ULVO_CARCASS_ROWS("3")},
    {"qryFrmCarCategoria", ULVO_CARCASS_ROWS("7")},
    {"qryFrmCarrazza", ULVO_CARCASS_ROWS("8")},
    {"qryFrmCarTipo", ULVO_CARCASS_ROWS("9")},
    {"qryFrmCarMsgMax", "SELECT MAX(CodMsgCarcassa) AS Massimo FROM CarcassaMsg WHERE TipoCarcassa = :TipoCarcassa"},
    {"qryFrmCarMsgAdd", "INSERT INTO CarcassaMsg (TipoCarcassa, CodMsgCarcassa, DesMsgCarcassa) "
                        "VALUES (:TipoCarcassa, :CodMsgCarcassa, :DesMsgCarcassa)"},
    {"qryFrmCarMsgSet", "UPDATE CarcassaMsg SET DesMsgCarcassa = :DesMsgCarcassa "
                        "WHERE TipoCarcassa = :TipoCarcassa AND CodMsgCarcassa = :Key"},
    {"qryFrmCarMsgDel", "DELETE FROM CarcassaMsg WHERE TipoCarcassa = :TipoCarcassa AND CodMsgCarcassa = :Key"},
};

#undef ULVO_CARCASS_ROWS

} // namespace

std::span<const CarcassKind> carcassKinds()
{
    return kKinds;
}

const CarcassKind &carcassKind(CarcassTextKind kind)
{
    // The reference returned points into the static table, so it stays valid for the whole run.
    for (const CarcassKind &k : kKinds) {
        if (k.kind == kind)
            return k;
    }
    throw std::out_of_range("no such carcass text kind");
}

CarcassaMsgStore::CarcassaMsgStore(Database &db, const CarcassKind &kind)
    : ArchiveStore(db, QStringLiteral("CodMsgCarcassa"),
                   {kind.rowsQuery, "qryFrmCarMsgMax", "qryFrmCarMsgAdd", "qryFrmCarMsgSet", "qryFrmCarMsgDel"})
{
    // Fills :TipoCarcassa in the four shared statements, which name no kind themselves.
    setScope({{QStringLiteral("TipoCarcassa"), kind.digit()}});
}

// A store added here needs its queries registered in this one call too.
void registerQueries(NamedQueries &registry)
{
    registry.add(kQueries);
    registry.add(PresetCarcassStore::queries());
    registry.add(CarcassFormatStore::queries());
}

} // namespace ulvo::traceability
