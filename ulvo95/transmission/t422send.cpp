#include "ulvo95/transmission/t422send.h"

#include "resources/strings/stringtable.h"
#include "rq740ol/error.h"
#include "rq740ol/plu_101.h"
#include "rq740ol/plu_151.h"
#include "rq740ol/plu_181.h"
#include "rq740ol/pludeletecom_104.h"
#include "rq740ol/pludeletecus_154.h"
#include "rq740ol/pludeletesub_184.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/scalefamily.h"
#include "rq740ol/tabweight_191.h"
#include "rq740ol/tabweightdelete_194.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/fullsendmark.h"
#include "dbaccess/sqlitestatement.h"
#include "ulvo95/transmission/productbatch.h"
#include "ulvo95/transmission/rowreader.h"
#include "ulvo95/transmission/sentproducts.h"


#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

namespace ulvo::transmission::t422send {

namespace {

constexpr int kJob = 22;
constexpr int kCountryCode = 22;
constexpr int kBandDeleted = 3;

// The department and the product the selector names (NULL for "*").
#define ULVO_T422_SEL \
    "(SELECT :P_CodReparto AS rep, CAST(NULLIF(:P_NumPlu, '*') AS INTEGER) AS code) sel"
// Base products or variants to delete (cond on p) of the selection, noted in
// the batch with where the row lies, so that the reading and the marking go
// straight to it.
#define ULVO_T422_NOTE_DELETED(cond)                                                                            \
    "INSERT INTO T422Batch (Phase, CodReparto, CodPlu, CodCustomer, fSubPlu, Variant, CodTabPeso, fAttivo, "    \
    "fEdit, LastEdit, PluRow) SELECT 'D', p.CodReparto, p.CodPlu, p.CodCustomer, 0, "                            \
    "p.CodCustomer <> 0, COALESCE(p.CodTabPeso, 0), p.fAttivo, p.fEdit, p.LastEdit, p.rowid "                   \
    "FROM Plu p JOIN " ULVO_T422_SEL " "                                                                        \
    "ON p.CodReparto = sel.rep AND p.CodPlu = COALESCE(sel.code, p.CodPlu) "                                    \
    "WHERE COALESCE(p.fSubPlu, 0) = 0 AND " cond
// Sub-products (cond on s) of the selection: with "*" every one of the
// department, else the bands of the product's table; noted with their band.
// "fSubPlu <> 0" as it stands reads them through their own index.
#define ULVO_T422_NOTE_SUBS(phase, cond)                                                                        \
    "INSERT INTO T422Batch (Phase, CodReparto, CodPlu, CodCustomer, fSubPlu, Variant, CodTabPeso, fAttivo, "    \
    "fEdit, fEditSubPlu, LastEdit, PluRow, DesPlu, EtichVal, EtichVal_sub, da, a) SELECT '" phase "', "         \
    "s.CodReparto, s.CodPlu, s.CodCustomer, 1, s.CodCustomer <> 0, tp.CodTabPeso, s.fAttivo, s.fEdit, "         \
    "s.fEditSubPlu, s.LastEdit, s.rowid, s.DesPlu, s.EtichVal, s.EtichVal_sub, tp.da, tp.a FROM Plu s JOIN "    \
    ULVO_T422_SEL " "                                                                                          \
    "ON s.CodReparto = sel.rep LEFT JOIN TabPeso tp ON tp.CodReparto = s.CodReparto "                           \
    "AND tp.CodPlu = s.CodPlu AND tp.CodCustomer = s.CodCustomer WHERE s.fSubPlu <> 0 "                         \
    "AND (sel.code IS NULL OR EXISTS (SELECT 1 FROM Plu o WHERE o.CodReparto = s.CodReparto "                   \
    "AND o.CodPlu = sel.code AND COALESCE(o.fSubPlu, 0) = 0 AND o.CodTabPeso <> 0 "                             \
    "AND o.CodTabPeso = tp.CodTabPeso)) AND " cond
// A base product or a variant that the batch notes to delete, as it read
// it: the batch's rows lead, each finding its product where it lay, with its
// key still, so that only they are looked at (one batch row a product). A row
// stored anew meanwhile is not found and stays pending.
#define ULVO_T422_DELETED_ROWS                                                                                  \
    "FROM T422Batch b WHERE b.Phase = 'D' AND b.fSubPlu = 0 AND b.CodReparto = :P_CodReparto "                  \
    "AND Plu.rowid = b.PluRow AND Plu.CodReparto = b.CodReparto AND Plu.CodPlu = b.CodPlu "                     \
    "AND Plu.CodCustomer = b.CodCustomer "                                                                      \
    "AND Plu.LastEdit IS b.LastEdit AND Plu.fAttivo IS b.fAttivo AND Plu.fEdit IS b.fEdit"
// A sub-product that the batch holds in phase (b its batch row; a
// sub-product may have more than one). Only the rows of the batch are looked
// at, each found by its key; Variant is given so that the batch row is found
// by its key too.
#define ULVO_T422_IN_BATCH(phase)                                                                               \
    "(CodReparto, CodPlu, CodCustomer) IN (SELECT CodReparto, CodPlu, CodCustomer FROM T422Batch "              \
    "WHERE Phase = '" phase "' AND fSubPlu = 1 AND CodReparto = :P_CodReparto) "                                \
    "AND EXISTS (SELECT 1 FROM T422Batch b WHERE b.Phase = '" phase "' AND b.fSubPlu = 1 "                      \
    "AND b.CodReparto = Plu.CodReparto AND b.Variant = (Plu.CodCustomer <> 0) AND b.CodPlu = Plu.CodPlu "       \
    "AND b.CodCustomer = Plu.CodCustomer AND Plu.LastEdit IS b.LastEdit AND Plu.fAttivo IS b.fAttivo "          \
    "AND Plu.fEdit IS b.fEdit"
// Pending (t the alias of Plu): changed, or counted as changed by a full send
// of its department under way.
#define ULVO_T422_PENDING(t)                                                                                   \
    "(" t ".fEdit = 1 OR (" ULVO_FULL_SEND_ROW " AND " t ".CodReparto IN (SELECT CodReparto FROM T422FullSend)))"
// The product the selector names, of the department in dep (every one for "*").
#define ULVO_T422_SELECTED(t, dep)                                                                            \
    t ".CodReparto = " dep " AND " t ".CodPlu = COALESCE(CAST(NULLIF(:P_NumPlu, '*') AS INTEGER), " t ".CodPlu)"
// The columns of the product records, in the order of Col below, then where
// the row lies and its LastEdit, for the marking.
#define ULVO_T422_RECORD_COLUMNS                                                                              \
    "p.CodPlu, p.CodCustomer, p.fSubPlu, p.CodGruppo, p.TaraVal, p.PesoCheckMode, p.PesoCheckLow, "            \
    "p.PesoCheckUpper, p.PesoCheckFix, p.CodTabPeso, p.PzUnita, p.\"Peso-Confezione\", p.EtichVal, "          \
    "p.EtichVal_sub, p.DesPlu, p.EAN, p.FlagNumber, p.BarCodeVal, p.DurataData1, p.TipoData1, p.DurataData2, "  \
    "p.TipoData2, p.PesoFissoVal, p.PrintLabPos, p.PrintPlungerFor, p.PrintStopPos, p.PrintConvSpeed, "       \
    "p.PrintLabPrg, p.Totale1, p.Totale2, p.Totale3, p.Totale5, p.fCarcassPLU, p.rowid, p.LastEdit"
// The base products (kind "p.CodCustomer = 0") or the variants
// ("p.CodCustomer <> 0") to send, read straight by their marks in code
// order, each kind through its own index.
#define ULVO_T422_TO_SEND(kind)                                                                               \
    "SELECT " ULVO_T422_RECORD_COLUMNS " FROM Plu p WHERE " ULVO_T422_SELECTED("p", ":P_CodReparto1") " AND "  \
    kind " AND COALESCE(p.fSubPlu, 0) = 0 AND p.fAttivo = 0 AND " ULVO_T422_PENDING("p")                      \
    " ORDER BY p.CodPlu, p.CodCustomer"
// Unchanged since the batch read it: a range edit leaves LastEdit alone, so
// the band and the columns its records carry are compared too.
#define ULVO_T422_SUB_UNCHANGED                                                                                \
    " AND Plu.fEditSubPlu IS b.fEditSubPlu AND Plu.DesPlu IS b.DesPlu AND Plu.EtichVal IS b.EtichVal "          \
    "AND Plu.EtichVal_sub IS b.EtichVal_sub AND b.da IS (SELECT tp.da FROM TabPeso tp WHERE "                   \
    "tp.CodTabPeso = b.CodTabPeso AND tp.CodPlu = b.CodPlu) AND b.a IS (SELECT tp.a FROM TabPeso tp WHERE "     \
    "tp.CodTabPeso = b.CodTabPeso AND tp.CodPlu = b.CodPlu))"

// The rows of the send under way that its reading and marking find through
// notes, on this connection only: nothing of it outlives the program. Phase D
// to delete (base products, variants and sub-products), U a sub-product to
// send, T a table to send; the key finds a row of Plu in its phase, and
// gives the order in which the records go: base products, variants (Variant
// 1), sub-products. PluRow: the rowid of the row in Plu. The base products
// and variants to send, the many, are not noted: they are read straight and
// marked by what SentProducts keeps of them.
const NamedQuery kWorkTables[] = {
    {"T422Batch",
     "Phase TEXT NOT NULL, CodReparto INTEGER NOT NULL, fSubPlu INTEGER, Variant INTEGER, CodPlu INTEGER, "
     "CodCustomer INTEGER, CodTabPeso INTEGER, fAttivo INTEGER, fEdit INTEGER, fEditSubPlu INTEGER, "
     "LastEdit TEXT, PluRow INTEGER, DesPlu TEXT, EtichVal INTEGER, EtichVal_sub INTEGER, da REAL, a REAL, "
     "PRIMARY KEY (Phase, CodReparto, fSubPlu, Variant, CodPlu, CodCustomer, CodTabPeso)"},
};

const NamedQuery kQueries[] = {
    // Deletion phase: base products and variants to delete.
    {"qryTxPluT422_DBase", ULVO_T422_NOTE_DELETED("p.CodCustomer = 0 AND p.fAttivo = 1")},
    {"qryTxPluT422_DCustomer", ULVO_T422_NOTE_DELETED("p.CodCustomer <> 0 AND p.fAttivo = 1")},
    // The ranges deleted in the weight-range editor, not yet removed.
    {"qryTxPluT422_DPeso_1", ULVO_T422_NOTE_SUBS("D", "s.fEditSubPlu = 3 AND s.fAttivo <> 2")},
    // The ranges of the tables of the products deleted now go with them.
    {"qryTxPluT422_DPeso_2",
     "INSERT INTO T422Batch (Phase, CodReparto, CodPlu, CodCustomer, fSubPlu, Variant, CodTabPeso, fAttivo, "
     "fEdit, fEditSubPlu, LastEdit, PluRow, DesPlu, EtichVal, EtichVal_sub, da, a) SELECT DISTINCT 'D', "
     "s.CodReparto, s.CodPlu, s.CodCustomer, 1, s.CodCustomer <> 0, tp.CodTabPeso, s.fAttivo, s.fEdit, "
     "s.fEditSubPlu, s.LastEdit, s.rowid, s.DesPlu, s.EtichVal, s.EtichVal_sub, tp.da, tp.a FROM T422Batch o "
     "JOIN TabPeso tp ON tp.CodTabPeso = o.CodTabPeso "
     "JOIN Plu s ON s.CodReparto = tp.CodReparto AND s.CodPlu = tp.CodPlu AND s.CodCustomer = tp.CodCustomer "
     "WHERE o.Phase = 'D' AND o.fSubPlu = 0 AND o.CodTabPeso <> 0 AND o.CodReparto = :P_CodReparto "
     "AND s.fAttivo <> 2 AND NOT EXISTS (SELECT 1 FROM T422Batch d WHERE d.Phase = 'D' AND d.fSubPlu = 1 "
     "AND d.CodReparto = s.CodReparto AND d.Variant IN (0, 1) AND d.CodPlu = s.CodPlu)"},
    {"qryTxPluT422_DTrasm",
     "SELECT CodPlu, CodCustomer, fSubPlu FROM T422Batch WHERE Phase = 'D' AND CodReparto = :P_CodReparto1 "
     "ORDER BY fSubPlu, Variant, CodPlu, CodCustomer"},
    {"qryTxPluT422_DTabPeso",
     "SELECT DISTINCT CodTabPeso FROM T422Batch WHERE Phase = 'D' AND fSubPlu = 0 AND CodTabPeso <> 0 "
     "AND CodReparto = :P_CodReparto1 ORDER BY CodTabPeso"},
    // Update phase: the changed ranges; the changed base products and
    // variants need no note (see qryTxPluT422_UTrasm).
    {"qryTxPluT422_UPeso_1",
     ULVO_T422_NOTE_SUBS("U", "s.fAttivo = 0 AND COALESCE(s.fEditSubPlu, 0) <> 3 AND (" ULVO_T422_PENDING("s")
                              " OR s.fEditSubPlu = 1) AND NOT EXISTS (SELECT 1 FROM T422Batch d WHERE d.Phase = 'D' "
                              "AND d.fSubPlu = 1 AND d.CodReparto = s.CodReparto AND d.Variant IN (0, 1) "
                              "AND d.CodPlu = s.CodPlu)")},
    // A table goes whole when one of its ranges changed, unless it goes away;
    // only the sub-products of the batch are looked at.
    {"qryTxPluT422_UPeso_2",
     "INSERT INTO T422Batch (Phase, CodReparto, CodTabPeso) SELECT DISTINCT 'T', b.CodReparto, b.CodTabPeso "
     "FROM T422Batch b WHERE b.Phase IN ('D', 'U') AND b.CodReparto = :P_CodReparto AND b.fSubPlu = 1 "
     "AND b.CodTabPeso IS NOT NULL AND (b.Phase = 'U' OR b.fEditSubPlu = 3) AND NOT EXISTS (SELECT 1 "
     "FROM T422Batch o WHERE o.Phase = 'D' AND o.fSubPlu = 0 AND o.CodReparto = b.CodReparto "
     "AND o.CodTabPeso = b.CodTabPeso)"},
    // The rows to send, one statement a kind: base products, variants, then
    // the sub-products noted by the update phase.
    {"qryTxPluT422_UTrasm", ULVO_T422_TO_SEND("p.CodCustomer = 0")},
    {"qryTxPluT422_UTrasmCustomer", ULVO_T422_TO_SEND("p.CodCustomer <> 0")},
    {"qryTxPluT422_UTrasmSub",
     "SELECT " ULVO_T422_RECORD_COLUMNS " FROM T422Batch b JOIN Plu p ON p.rowid = b.PluRow "
     "AND p.CodReparto = b.CodReparto AND p.CodPlu = b.CodPlu AND p.CodCustomer = b.CodCustomer "
     "WHERE b.Phase = 'U' AND b.fSubPlu = 1 AND b.CodReparto = :P_CodReparto1 "
     "ORDER BY b.Variant, b.CodPlu, b.CodCustomer"},
    // Every range of the tables to send, in band order; a range whose
    // sub-product is gone or going is a band of zeros (fEdit 3).
    {"qryTxPluT422_UTabPeso2",
     "SELECT tp.CodTabPeso, tp.da, tp.a, tp.CodPlu, CASE WHEN s.fEditSubPlu = 3 OR s.fAttivo = 2 "
     "OR s.CodPlu IS NULL THEN 3 ELSE COALESCE(s.fEditSubPlu, 0) END AS fEdit FROM T422Batch t "
     "JOIN TabPeso tp ON tp.CodTabPeso = t.CodTabPeso LEFT JOIN Plu s ON s.CodReparto = tp.CodReparto "
     "AND s.CodPlu = tp.CodPlu AND s.CodCustomer = tp.CodCustomer WHERE t.Phase = 'T' "
     "AND t.CodReparto = :P_CodReparto ORDER BY tp.CodTabPeso, tp.Progr"},
    // Closing, after a run without error: the rows of the batch as it read
    // them, leaving alone those that hold their marks already.
    {"qryTxPluT422_ZDB_1",
     "UPDATE Plu SET fAttivo = 2, fEdit = 0 " ULVO_T422_DELETED_ROWS},
    {"qryTxPluT422_ZDB_2",
     "UPDATE Plu SET fAttivo = 2, fEdit = 0 WHERE CodReparto = :P_CodReparto AND " ULVO_T422_IN_BATCH("D")
         ULVO_T422_SUB_UNCHANGED},
    // The base products and variants sent: read by the same marks, as read.
    {"qryTxPluT422_ZDB_3",
     "UPDATE Plu SET fEdit = 0 WHERE " ULVO_T422_SELECTED("Plu", ":P_CodReparto") " AND COALESCE(fSubPlu, 0) = 0 "
     "AND fAttivo = 0 AND fEdit <> 0 AND " ULVO_T422_PENDING("Plu") " AND " ULVO_SENT_AS_READ},
    {"qryTxPluT422_ZDB_4",
     "UPDATE Plu SET fEdit = 0, fEditSubPlu = 0 WHERE CodReparto = :P_CodReparto AND "
     ULVO_T422_IN_BATCH("U") " AND NOT (b.fEdit IS 0 AND b.fEditSubPlu IS 0)" ULVO_T422_SUB_UNCHANGED
     " AND " ULVO_SENT_NOT_REFUSED},
    // The department's full send, marked sent with its rows.
    {"qryTxPluT422_ZFull", "DELETE FROM T422FullSend WHERE CodReparto = :P_CodReparto"},
    // After every send: the batch is forgotten, what it did not mark stays
    // pending. It holds this send's rows alone (one send at a time runs, and
    // each ends here), so it is emptied whole, the quick way.
    {"qryTxPluT422_ZDB_5", "DELETE FROM T422Batch"},
    // Full send: every live row of the department counts as changed, by one
    // note rather than a write to each row.
    {"qryTxPluT422_UALL", "INSERT OR IGNORE INTO T422FullSend (CodReparto) VALUES (:P_CodReparto)"},
};

#undef ULVO_T422_SEL
#undef ULVO_T422_NOTE_DELETED
#undef ULVO_T422_NOTE_SUBS
#undef ULVO_T422_DELETED_ROWS
#undef ULVO_T422_IN_BATCH
#undef ULVO_T422_SUB_UNCHANGED
#undef ULVO_T422_PENDING
#undef ULVO_T422_SELECTED
#undef ULVO_T422_RECORD_COLUMNS
#undef ULVO_T422_TO_SEND

// The columns of the rows to send (qryTxPluT422_UTrasm and its kinds) in
// their order; qryTxPluT422_DTrasm has the first three.
enum Col {
    cCodPlu, cCodCustomer, cfSubPlu, cCodGruppo, cTaraVal, cPesoCheckMode, cPesoCheckLow, cPesoCheckUpper,
    cPesoCheckFix, cCodTabPeso, cPzUnita, cPesoConfezione, cEtichVal, cEtichVal_sub, cDesPlu, cEAN, cFlagNumber,
    cBarCodeVal, cDurataData1, cTipoData1, cDurataData2, cTipoData2, cPesoFissoVal, cPrintLabPos, cPrintPlungerFor,
    cPrintStopPos, cPrintConvSpeed, cPrintLabPrg, cTotale1, cTotale2, cTotale3, cTotale5, cfCarcassPLU, cRowid,
    cLastEdit
};
// The columns of qryTxPluT422_UTabPeso2 in its order.
enum TabCol { tCodTabPeso, tDa, tA, tCodPlu, tfEdit };

struct Send
{
    Database &db;
    int department;
    QString selector;
    bool showMessage;
    const PluSendProgressFn &progress;
};

// A saved query with those of the send's values that its statement names,
// read through SQLite's own statement: the rows of a send are many.
SqliteStatement prepared(const char *name, const Send &s)
{
    SqliteStatement q = SqliteStatement::named(s.db, QString::fromLatin1(name));
    for (const char *department : {":P_CodReparto", ":P_CodReparto1"}) {
        if (q.names(department))
            q.bind(q.parameter(department), s.department);
    }
    if (q.names(":P_NumPlu"))
        q.bind(q.parameter(":P_NumPlu"), s.selector);
    return q;
}

// The fields the base record (101) and the variant record (151) share.
// text, ean: the row's DesPlu and EAN, read once.
void writeShared(rq740ol::T422Product &plu, const RowReader &c, const QString &text, const QString &ean)
{
    plu.CodLocalGroup(c.whole(cCodGruppo));
    plu.TareValue(c.times10(cTaraVal));
    plu.WeightCheckMode(c.whole(cPesoCheckMode));
    plu.WeightCheckLow(c.times10(cPesoCheckLow));
    plu.WeightCheckUpper(c.times10(cPesoCheckUpper));
    plu.WeightCheckFix(c.times10(cPesoCheckFix));
    plu.WeightBandTab(c.whole(cCodTabPeso));
    plu.Price(c.price(cPzUnita));
    plu.UnitOfMeasure(c.whole(cPesoConfezione));
    plu.CountryCode(kCountryCode);
    plu.CodLabel(c.whole(cEtichVal));
    plu.CodLabelSub(c.whole(cEtichVal_sub));
    plu.PluText(text);
    plu.EAN(ean);
    plu.FlagNumber(c.text(cFlagNumber));
    plu.CodBarCode(c.whole(cBarCodeVal));
    plu.DateOffSet1(c.whole(cDurataData1));
    plu.DatePrintCnt1(c.whole(cTipoData1));
    plu.DateOffSet2(c.whole(cDurataData2));
    plu.DatePrintCnt2(c.whole(cTipoData2));
    plu.NetWeightVal(c.whole(cPesoFissoVal));
    plu.LabelPosition(c.whole(cPrintLabPos));
    plu.PlungerForce(c.whole(cPrintPlungerFor));
    plu.StopPosition(c.whole(cPrintStopPos));
    plu.ConveroySpeed(c.whole(cPrintConvSpeed));
    plu.LabellingProgram(c.whole(cPrintLabPrg));
    plu.Total1(c.whole(cTotale1));
    plu.Total2(c.whole(cTotale2));
    plu.Total3(c.whole(cTotale3));
    plu.Total5(c.whole(cTotale5));
}

// The three kinds of product row, in the order their records go.
enum class Kind { Base, Variant, Sub };
// The rows to send of each kind.
constexpr const char *kToSend[] = {"qryTxPluT422_UTrasm", "qryTxPluT422_UTrasmCustomer", "qryTxPluT422_UTrasmSub"};

Kind kindOf(const RowReader &c)
{
    if (c.flag(cfSubPlu) != 0)
        return Kind::Sub;
    return c.flag(cCodCustomer) != 0 ? Kind::Variant : Kind::Base;
}

void report(const Send &s, int written)
{
    if (s.progress)
        s.progress(PluSendProgress{s.department, rq740ol::ScaleFamily::T422, written});
}

struct Removed
{
    int code;
    QVariant customer;
};

template <class List>
void deleteList(const Send &s, const std::vector<Removed> &rows)
{
    if (rows.empty())
        return;
    List list;
    list.OpenPluDelete(s.department, int(rows.size()), 0);
    for (const Removed &row : rows) {
        if constexpr (std::is_same_v<List, rq740ol::PluDeleteCus_154>)
            list.AddPluDelete(row.code, row.customer);
        else
            list.AddPluDelete(row.code);
    }
    list.SendPluDelete(0);
}

void deletions(const Send &s)
{
    std::vector<Removed> kinds[3];
    {
        SqliteStatement q = prepared("qryTxPluT422_DTrasm", s);
        const RowReader c(q, s.department);
        while (q.next())
            kinds[int(kindOf(c))].push_back(Removed{c.whole(cCodPlu), c.value(cCodCustomer)});
    }
    deleteList<rq740ol::PluDeleteCom_104>(s, kinds[int(Kind::Base)]);
    deleteList<rq740ol::PluDeleteCus_154>(s, kinds[int(Kind::Variant)]);
    deleteList<rq740ol::PluDeleteSub_184>(s, kinds[int(Kind::Sub)]);

    std::vector<int> tables;
    SqliteStatement q = prepared("qryTxPluT422_DTabPeso", s);
    const RowReader c(q, s.department, -1);
    while (q.next())
        tables.push_back(c.whole(0));
    if (tables.empty())
        return;
    rq740ol::TabWeightDelete_194 list;
    list.OpenTabWeight(s.department, int(tables.size()), 0);
    for (const int table : tables)
        list.AddTabWeight(table);
    list.DeleteTabWeight(0);
}

// The rows of one kind into its record, opened at the first row (a kind
// without rows writes no job) and sent at the last; fill sets the fields
// after the code, given the row's text and EAN as read for its checks. A row the scales cannot take as it stands (a text they
// cannot show, an empty or unreadable column, a value wider than its field)
// is left out of the batch alone and stays pending.
template <class Record, class Fill>
int writeKind(const Send &s, Kind kind, SentProducts &sent, LeftOutProducts &leftOut, const Fill &fill)
{
    SqliteStatement q = prepared(kToSend[int(kind)], s);
    const RowReader c(q, s.department, 0, T422ColumnNames());
    std::optional<Record> record;
    int written = 0;
    while (q.next()) {
        try {
            const int code = c.whole(cCodPlu);
            const QString text = c.text(cDesPlu);
            // A sub-product carries no EAN of its own.
            const QString ean = kind == Kind::Sub ? QString() : c.text(cEAN);
            if (!leftOut.sendable(code, text, ean)) {
                sent.refuse(q.integer(cRowid));
                continue;
            }
            if (!record) {
                record.emplace();
                record->OpenPlu(s.department, 0, 0);
            }
            record->NewPlu();
            record->CodPlu(code);
            fill(*record, c, text, ean);
            record->UpdatePlu();
        } catch (const rq740ol::RefusedRecord &e) {
            leftOut.add(int(q.integer(cCodPlu)), e.reason());
            sent.refuse(q.integer(cRowid));
            continue;
        }
        // A sub-product is marked by its note (qryTxPluT422_ZDB_4).
        if (kind != Kind::Sub)
            sent.add(q, cRowid, cLastEdit);
        ++written;
    }
    if (record)
        record->SendPlu(0);
    return written;
}

// The product records: base products, variants, sub-products.
int products(const Send &s, SentProducts &sent, LeftOutProducts &leftOut)
{
    int written = writeKind<rq740ol::Plu_101>(
        s, Kind::Base, sent, leftOut,
        [](rq740ol::Plu_101 &plu, const RowReader &c, const QString &text, const QString &ean) {
            writeShared(plu, c, text, ean);
            plu.CarcassPLU(c.truth(cfCarcassPLU));
        });
    written += writeKind<rq740ol::Plu_151>(
        s, Kind::Variant, sent, leftOut,
        [](rq740ol::Plu_151 &plu, const RowReader &c, const QString &text, const QString &ean) {
            plu.CodCustomer(c.whole(cCodCustomer));
            writeShared(plu, c, text, ean);
        });
    written += writeKind<rq740ol::Plu_181>(
        s, Kind::Sub, sent, leftOut, [](rq740ol::Plu_181 &plu, const RowReader &c, const QString &text, const QString &) {
            plu.CodLabel(c.whole(cEtichVal));
            plu.CodLabelSub(c.whole(cEtichVal_sub));
            plu.PluText(text);
        });
    return written;
}

void tables(const Send &s)
{
    SqliteStatement q = prepared("qryTxPluT422_UTabPeso2", s);
    const RowReader c(q, s.department, tCodPlu);
    std::optional<rq740ol::TabWeight_191> tab;
    int current = 0;
    while (q.next()) {
        if (!tab) {
            tab.emplace();
            tab->OpenTab(s.department, 0);
        }
        const int table = c.whole(tCodTabPeso);
        if (table != current) {
            current = table;
            tab->UpdateTab();
            tab->NewTab(current);
        }
        const bool deleted = c.whole(tfEdit) == kBandDeleted;
        tab->Low(deleted ? 0 : c.whole(tDa));
        tab->Upper(deleted ? 0 : c.whole(tA));
        tab->CodSubPlu(deleted ? 0 : c.whole(tCodPlu));
        tab->AddTab();
    }
    if (!tab)
        return;
    tab->UpdateTab();
    tab->SendTab(0);
}

void runAction(const char *name, const Send &s)
{
    prepared(name, s).run();
}

// Forgets the batch whatever happened: its rows not marked stay pending, and
// a full send not marked sent leaves every row it counted pending.
class BatchEnd
{
public:
    explicit BatchEnd(const Send &s)
        : m_send(s)
    {
    }
    ~BatchEnd()
    {
        try {
            runAction("qryTxPluT422_ZDB_5", m_send);
        } catch (const std::exception &e) {
            qWarning("qryTxPluT422_ZDB_5: %s", e.what());
        }
        try {
            FullSendMark::settle(m_send.db);
        } catch (const std::exception &e) {
            qWarning("T422FullSend: %s", e.what());
        }
    }
    BatchEnd(const BatchEnd &) = delete;
    BatchEnd &operator=(const BatchEnd &) = delete;

private:
    const Send &m_send;
};

bool send(const Send &s, bool full)
{
    // A batch of its own: an error on the way frees the driver with it.
    rq740ol::Rq740Environment batch;
    std::optional<BatchEnd> end;
    SentProducts sent;
    LeftOutProducts leftOut(s.db, LoadResString(kJob), s.department);
    const bool ran = RunProductBatch(s.db, batch, LoadResString(kJob), s.showMessage, [&] {
        report(s, 0);
        end.emplace(s);
        // Taken before the phases read anything: a save stored after the
        // reading stamps a LastEdit of this second or later.
        sent.start(s.db);
        DbTransaction phases(s.db, DbTransaction::Files::Data);
        if (full)
            runAction("qryTxPluT422_UALL", s);
        for (const char *name :
             {"qryTxPluT422_DBase", "qryTxPluT422_DCustomer", "qryTxPluT422_DPeso_1", "qryTxPluT422_DPeso_2"})
            runAction(name, s);
        deletions(s);
        for (const char *name : {"qryTxPluT422_UPeso_1", "qryTxPluT422_UPeso_2"})
            runAction(name, s);
        const int written = products(s, sent, leftOut);
        tables(s);
        phases.commit();
        report(s, written);
    });
    if (!ran)
        return false;
    DbTransaction marking(s.db, DbTransaction::Files::Data);
    for (const char *name : {"qryTxPluT422_ZDB_1", "qryTxPluT422_ZDB_2", "qryTxPluT422_ZDB_3", "qryTxPluT422_ZDB_4",
                             "qryTxPluT422_ZFull"}) {
        SqliteStatement q = prepared(name, s);
        sent.bind(q);
        q.run();
    }
    if (sent.othersWrote(s.db))
        return leftOut.empty();
    marking.commit();
    // A product left out is a send that did not do all it was asked.
    return leftOut.empty();
}

} // namespace

std::span<const NamedQuery> queries()
{
    return kQueries;
}

std::span<const NamedQuery> workTables()
{
    return kWorkTables;
}

bool SendChangedPlu(Database &db, int department, bool showMessage, const QString &numPlu, const PluSendProgressFn &progress)
{
    return send(Send{db, department, numPlu, showMessage, progress}, false);
}

bool SendAllPlu(Database &db, int department, const PluSendProgressFn &progress)
{
    return send(Send{db, department, QStringLiteral("*"), true, progress}, true);
}

} // namespace ulvo::transmission::t422send
