#include "ulvo95/transmission/plusend.h"

#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740plu_1.h"
#include "rq740ol/rq740pludelete_4.h"
#include "rq740ol/rq740pluprice_3.h"
#include "rq740ol/scalefamily.h"
#include "dbaccess/dbtransaction.h"
#include "dbaccess/sqlitestatement.h"
#include "ulvo95/transmission/productbatch.h"
#include "ulvo95/transmission/rowreader.h"
#include "ulvo95/transmission/sentproducts.h"

#include <array>
#include <optional>
#include <vector>

namespace ulvo::transmission {

namespace {

using rq740ol::ScaleFamily;

using namespace ulvo::strings::transmission;

constexpr int kJobChangedKlVeldra = 34;
constexpr int kJobChangedZt = 93;

constexpr int kProgressStep = 1000;

// The products of the department that the selector names: "*" every one,
// otherwise the one whose code it holds.
#define ULVO_TXPLU_SELECTION                                                                                 \
    "CodReparto = :P_CodReparto AND CodCustomer = 0 "                                                        \
    "AND CodPlu = COALESCE(CAST(NULLIF(:P_NumPlu, '*') AS INTEGER), CodPlu)"
#define ULVO_TXPLU_NOW "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')"
// The columns of a product record, in the order of Col below.
#define ULVO_TXPLU_COLUMNS                                                                                   \
    "CodPlu, CodIva1, CodIva2, CodGruppo, CodSubRep, CodTara, \"Open-Close\", PzUnita, \"Peso-Confezione\", "  \
    "PzKgPos, Quantita, TipoPromo, SogliaPeso1, SogliaPeso2, SogliaPezzi1, SogliaPezzi2, CodMesPromo, "        \
    "fMsgPromo, PzPrimoPromo, PzSecondoPromo, CodSconto1, CodSconto2, PesoLibero, PezziLiberi, "               \
    "\"CodEtich-P\", DesPlu, EAN, fBarcode, CodBarCode, CodMsg1, CodMsg2, DurataData1, TipoData1, "            \
    "DurataData2, TipoData2, CodPesoFix, fCarcassPLU, CodPromoTimePeriod, PesoFissoVal, Totale1, LastEdit, rowid"

enum Col {
    cCodPlu, cCodIva1, cCodIva2, cCodGruppo, cCodSubRep, cCodTara, cOpenClose, cPzUnita, cPesoConfezione,
    cPzKgPos, cQuantita, cTipoPromo, cSogliaPeso1, cSogliaPeso2, cSogliaPezzi1, cSogliaPezzi2, cCodMesPromo,
    cfMsgPromo, cPzPrimoPromo, cPzSecondoPromo, cCodSconto1, cCodSconto2, cPesoLibero, cPezziLiberi, cCodEtichP,
    cDesPlu, cEAN, cfBarcode, cCodBarCode, cCodMsg1, cCodMsg2, cDurataData1, cTipoData1, cDurataData2, cTipoData2,
    cCodPesoFix, cfCarcassPLU, cCodPromoTimePeriod, cPesoFissoVal, cTotale1, cLastEdit, cRowid, kColumns
};

const NamedQuery kQueries[] = {
    // An ended promotion is taken off the product, which goes out whole.
    // The stored ISO text is compared first, through its index, so that only
    // the products whose date has come are looked at: one dated today or
    // before is below tomorrow's date.
    {"qryTxPlu_1_PromoOut",
     "UPDATE Plu SET TipoPromo = 0, PromoDataA = NULL, fEdit = 1, LastEdit = " ULVO_TXPLU_NOW " WHERE "
     ULVO_TXPLU_SELECTION " AND PromoDataA < date('now', 'localtime', '+1 day') AND fAttivo = 0 "
     "AND TipoPromo <> 0 AND datetime(PromoDataA) <= datetime('now', 'localtime')"},
    // A product past the last day it is active is to be deleted.
    {"qryTxPlu_2_StatusOut",
     "UPDATE Plu SET fAttivo = 1, fEdit = 1, LastEdit = " ULVO_TXPLU_NOW " WHERE " ULVO_TXPLU_SELECTION
     " AND DataAttivoA < date('now', 'localtime') AND fAttivo = 0 "
     "AND date(DataAttivoA) < date('now', 'localtime')"},
    {"qryTxPlu_3_Delete",
     "SELECT CodPlu, LastEdit, rowid FROM Plu WHERE " ULVO_TXPLU_SELECTION " AND fAttivo = 1 ORDER BY CodPlu"},
    {"qryTxPlu_4_OnlyPrice",
     "SELECT CodPlu, PzUnita, PzPrimoPromo, PzSecondoPromo, LastEdit, rowid FROM Plu WHERE " ULVO_TXPLU_SELECTION
     " AND fAttivo = 0 AND fEdit = 2 ORDER BY CodPlu"},
    {"qryTxPlu_5_All",
     "SELECT " ULVO_TXPLU_COLUMNS " FROM Plu WHERE " ULVO_TXPLU_SELECTION
     " AND fAttivo = 0 AND fEdit = 1 ORDER BY CodPlu"},
    {"qryTxPlu_5bis_AllAll",
     "SELECT " ULVO_TXPLU_COLUMNS " FROM Plu WHERE CodReparto = ? AND CodCustomer = 0 AND fAttivo = 0 "
     "ORDER BY CodPlu"},
    // The families whose networks serve the department: the scales a KL send
    // of its products reaches.
    {"qryTxPlu_Families",
     "SELECT DISTINCT n.CodGroupScale FROM \"Rete-Reparto\" rr JOIN Rete n ON n.IdHostRete = rr.IdHostrete "
     "WHERE rr.CodReparto = :P_CodReparto"},
    // The deleted products: no longer on the scales, nothing left to send.
    {"qryTxPlu_6_UpdateStatus",
     "UPDATE Plu SET fAttivo = 2, fEdit = 0 WHERE " ULVO_TXPLU_SELECTION " AND fAttivo = 1 AND " ULVO_SENT_AS_READ},
    // The active products of the lists the batch held: the whole records, the
    // prices only when it had a price list, every one after a full send.
    {"qryTxPlu_7_UpdatefEdit",
     "UPDATE Plu SET fEdit = 0 WHERE " ULVO_TXPLU_SELECTION " AND fAttivo = 0 AND (fEdit = 1 "
     "OR (fEdit = 2 AND :P_PriceList <> 0) OR (fEdit <> 0 AND :P_AllProducts <> 0)) AND " ULVO_SENT_AS_READ},
};

// Where the families differ: the records of a ZT product.
struct Road
{
    bool zt;
};
constexpr Road kRoadKl{false};
constexpr Road kRoadZt{true};

struct Send
{
    Database &db;
    const Road &road;
    ScaleFamily family;
    int department;
    bool full;
    QString selector;
    bool showMessage;
    const PluSendProgressFn &progress;
};

// The rows of a send are many: read through SQLite's own statement, each
// value straight from its column.
SqliteStatement select(const char *name, const Send &s)
{
    const QString query = QString::fromLatin1(name);
    SqliteStatement q = SqliteStatement::named(s.db, query);
    if (query == QLatin1String("qryTxPlu_5bis_AllAll")) {
        q.bind(1, s.department);
    } else {
        q.bind(q.parameter(":P_CodReparto"), s.department);
        q.bind(q.parameter(":P_NumPlu"), s.selector);
    }
    return q;
}

void run(const char *name, const Send &s)
{
    select(name, s).run();
}

// One product as its record takes it, converted while the rows are read.
struct ProductRow
{
    std::array<int, kColumns> n{};
    bool carcass = false;
    QString text;
    QString ean;
};

void readProduct(const RowReader &r, bool zt, ProductRow &p)
{
    for (const int c : {cCodPlu, cCodIva1, cCodIva2, cCodGruppo, cCodSubRep, cCodTara, cOpenClose, cPesoConfezione,
                        cPzKgPos, cQuantita, cTipoPromo, cSogliaPezzi1, cSogliaPezzi2, cCodMesPromo, cfMsgPromo,
                        cCodSconto1, cCodSconto2, cPezziLiberi, cCodEtichP, cfBarcode, cCodBarCode, cCodMsg1,
                        cCodMsg2, cDurataData1, cTipoData1, cDurataData2, cTipoData2, cCodPesoFix, cPesoFissoVal})
        p.n[c] = r.whole(c);
    for (const int c : {cPzUnita, cPzPrimoPromo, cPzSecondoPromo})
        p.n[c] = r.price(c);
    for (const int c : {cSogliaPeso1, cSogliaPeso2, cPesoLibero})
        p.n[c] = r.times10(c);
    p.n[cCodPromoTimePeriod] = r.wholeOrZero(cCodPromoTimePeriod);
    if (!zt)
        p.n[cTotale1] = r.whole(cTotale1);
    p.carcass = r.truth(cfCarcassPLU);
    p.text = r.text(cDesPlu);
    p.ean = r.text(cEAN);
}

void writeProduct(rq740ol::Rq740Plu_1 &plu, ProductRow &p, bool zt)
{
    const auto &n = p.n;
    plu.NewPlu();
    plu.CodPlu(n[cCodPlu]);
    plu.CodTax1(n[cCodIva1]);
    plu.CodTax2(n[cCodIva2]);
    plu.CodLocalGroup(n[cCodGruppo]);
    plu.SubDeptId(n[cCodSubRep]);
    plu.CodTare(n[cCodTara]);
    plu.PluType(n[cOpenClose]);
    plu.Price(n[cPzUnita]);
    plu.UnitOfMeasure(n[cPesoConfezione]);
    plu.PriceBase(n[cPzKgPos]);
    plu.PriceMultiple(n[cQuantita]);
    plu.PromoControl(n[cTipoPromo] == 0 ? 0 : 1);
    plu.PromoType(n[cTipoPromo] == 0 ? 0 : n[cTipoPromo] - 1);
    plu.WeightBreak1(n[cSogliaPeso1]);
    plu.WeightBreak2(n[cSogliaPeso2]);
    plu.ItemBreak1(n[cSogliaPezzi1]);
    plu.ItemBreak2(n[cSogliaPezzi2]);
    plu.CodMsgPromo(n[cCodMesPromo]);
    plu.MsgPromo(n[cfMsgPromo]);
    plu.RetailPrice2(n[cPzPrimoPromo]);
    plu.RetailPrice3(n[cPzSecondoPromo]);
    plu.CodDiscount1(n[cCodSconto1]);
    plu.CodDiscount2(n[cCodSconto2]);
    plu.WeightFree(n[cPesoLibero]);
    plu.ItemsFree(n[cPezziLiberi]);
    plu.CodLabel(n[cCodEtichP]);
    if (zt)
        plu.PluTextLine(p.text);
    else
        plu.PluText(p.text);
    plu.EAN(p.ean);
    plu.BarCodeCnt(n[cfBarcode] != 0 ? 0 : 1);
    plu.CodBarCode(n[cCodBarCode]);
    plu.CodMsg1(n[cCodMsg1]);
    plu.CodMsg2(n[cCodMsg2]);
    plu.DateOffSet1(n[cDurataData1]);
    plu.DatePrintCnt1(n[cTipoData1]);
    plu.DateOffSet2(n[cDurataData2]);
    plu.DatePrintCnt2(n[cTipoData2]);
    plu.CodNetWeight(n[cCodPesoFix]);
    plu.CarcassPLU(p.carcass);
    plu.CodPromoTimePeriod(n[cCodPromoTimePeriod]);
    plu.NetWeightValue(n[cPesoFissoVal]);
    if (zt) {
        plu.UpdatePluZT();
    } else {
        plu.DiscountPerc(n[cTotale1]);
        plu.UpdatePlu();
    }
}

// The job name of the send: it names the families it reaches, those of the
// department's networks for the KL and SERIE R send (the common products of
// department 0 go to both).
QString job(const Send &s)
{
    if (s.road.zt)
        return LoadResString(s.full ? kStrJobAllZt : kJobChangedZt);
    bool kl = false;
    bool veldra = false;
    SqliteStatement q = SqliteStatement::named(s.db, QStringLiteral("qryTxPlu_Families"));
    q.bind(q.parameter(":P_CodReparto"), s.department);
    while (q.next()) {
        const ScaleFamily family = rq740ol::scaleFamilyOf(int(q.integer(0)));
        kl = kl || family == ScaleFamily::KL;
        veldra = veldra || family == ScaleFamily::VELDRA;
    }
    if (kl == veldra)
        return LoadResString(s.full ? kStrJobAllKlVeldra : kJobChangedKlVeldra);
    if (kl)
        return LoadResString(s.full ? kStrJobAllKl : kStrJobChangedKl);
    return LoadResString(s.full ? kStrJobAllVeldra : kStrJobChangedVeldra);
}

void report(const Send &s, int written)
{
    if (s.progress)
        s.progress(PluSendProgress{s.department, s.family, written});
}

void deleteList(const Send &s, SentProducts &sent)
{
    SqliteStatement q = select("qryTxPlu_3_Delete", s);
    std::vector<int> codes;
    while (q.next()) {
        codes.push_back(RowReader(q, s.department).whole(0));
        sent.add(q, 2, 1);
    }
    if (codes.empty())
        return;
    rq740ol::Rq740PluDelete_4 list;
    list.OpenPluDelete(s.department, int(codes.size()), 0);
    for (const int code : codes)
        list.AddPluDelete(code);
    list.SendPluDelete(0);
}

void priceList(const Send &s, SentProducts &sent, LeftOutProducts &leftOut)
{
    SqliteStatement q = select("qryTxPlu_4_OnlyPrice", s);
    std::vector<std::array<int, 4>> prices;
    while (q.next()) {
        // A price the scales cannot take leaves its product out alone.
        try {
            const RowReader r(q, s.department);
            const std::array<int, 4> entry{r.whole(0), r.price(1), r.price(2), r.price(3)};
            rq740ol::Rq740PluPrice_3::CheckPluPrice(entry[0], entry[1], entry[2], entry[3]);
            prices.push_back(entry);
        } catch (const rq740ol::RefusedRecord &e) {
            leftOut.add(int(q.integer(0)), e.reason());
            sent.refuse(q.integer(5));
            continue;
        }
        sent.add(q, 5, 4);
    }
    if (prices.empty())
        return;
    rq740ol::Rq740PluPrice_3 list;
    list.OpenPluPrice(s.department, int(prices.size()), 0);
    for (const auto &p : prices)
        list.AddPluPrice(p[0], p[1], p[2], p[3]);
    list.SendPluPrice(0);
}

void productList(const Send &s, SentProducts &sent, LeftOutProducts &leftOut)
{
    SqliteStatement q = select(s.full ? "qryTxPlu_5bis_AllAll" : "qryTxPlu_5_All", s);
    // Opened at the first row: a list without rows writes no job.
    std::optional<rq740ol::Rq740Plu_1> plu;
    ProductRow row;
    int written = 0;
    while (q.next()) {
        // A row the scales cannot take as it stands is left out alone and
        // stays to be sent: the writer refuses a line before a byte of it.
        try {
            readProduct(RowReader(q, s.department), s.road.zt, row);
            if (!leftOut.sendable(row.n[cCodPlu], row.text, row.ean)) {
                sent.refuse(q.integer(cRowid));
                continue;
            }
            if (!plu) {
                plu.emplace();
                if (s.road.zt)
                    plu->OpenPluZT(s.department, 0, 0);
                else
                    plu->OpenPlu(s.department, 0, 0);
            }
            writeProduct(*plu, row, s.road.zt);
        } catch (const rq740ol::RefusedRecord &e) {
            leftOut.add(int(q.integer(cCodPlu)), e.reason());
            sent.refuse(q.integer(cRowid));
            continue;
        }
        sent.add(q, cRowid, cLastEdit);
        if (++written % kProgressStep == 0)
            report(s, written);
    }
    if (!plu)
        return;
    plu->SendPlu(0);
    report(s, written);
}

// Both marking steps, for the products of the batch alone, or neither.
void markSent(const Send &s, const SentProducts &sent)
{
    const auto mark = [&](const char *name) {
        SqliteStatement q = select(name, s);
        sent.bind(q);
        if (q.names(":P_PriceList")) {
            q.bind(q.parameter(":P_PriceList"), !s.full && !s.road.zt ? 1 : 0);
            q.bind(q.parameter(":P_AllProducts"), s.full ? 1 : 0);
        }
        q.run();
    };
    DbTransaction transaction(s.db, DbTransaction::Files::Data);
    mark("qryTxPlu_6_UpdateStatus");
    mark("qryTxPlu_7_UpdatefEdit");
    if (sent.othersWrote(s.db))
        return;
    transaction.commit();
}

bool sendProducts(const Send &s)
{
    // A batch of its own: an error on the way frees the driver with it.
    rq740ol::Rq740Environment batch;
    SentProducts sent;
    const QString jobName = job(s);
    LeftOutProducts leftOut(s.db, jobName, s.department);
    const bool ran = RunProductBatch(s.db, batch, jobName, s.showMessage, [&] {
        report(s, 0);
        {
            DbTransaction tracking(s.db, DbTransaction::Files::Data);
            run("qryTxPlu_1_PromoOut", s);
            run("qryTxPlu_2_StatusOut", s);
            tracking.commit();
        }
        sent.start(s.db);
        deleteList(s, sent);
        if (!s.full && !s.road.zt)
            priceList(s, sent, leftOut);
        productList(s, sent, leftOut);
    });
    if (!ran)
        return false;
    markSent(s, sent);
    // A product left out is a send that did not do all it was asked.
    return leftOut.empty();
}

} // namespace

std::span<const NamedQuery> pluSendQueries()
{
    return kQueries;
}

bool SendChangedPlu(Database &db, int department, bool showMessage, const QString &numPlu,
                                const PluSendProgressFn &progress)
{
    return sendProducts(Send{db, kRoadKl, ScaleFamily::KL, department, false, numPlu, showMessage, progress});
}

bool SendAllPlu(Database &db, int department, bool showMessage, const PluSendProgressFn &progress)
{
    return sendProducts(Send{db, kRoadKl, ScaleFamily::KL, department, true, QStringLiteral("*"), showMessage, progress});
}

bool SendChangedPluZT(Database &db, int department, bool showMessage, const QString &numPlu,
                                  const PluSendProgressFn &progress)
{
    return sendProducts(Send{db, kRoadZt, ScaleFamily::ZT, department, false, numPlu, showMessage, progress});
}

bool SendAllPluZT(Database &db, int department, bool showMessage, const PluSendProgressFn &progress)
{
    return sendProducts(Send{db, kRoadZt, ScaleFamily::ZT, department, true, QStringLiteral("*"), showMessage, progress});
}

} // namespace ulvo::transmission
