/*
 * Reads and writes the product rows of one department through five named SQL statements. A save
 * reads the stored option columns and mark first, compares them with the record to decide the new
 * change mark, then runs the insert or the update in the same transaction. The record becomes
 * bound values through two column lists, which also produce the values reported for an added
 * product. SQL text, placeholder names and column lists therefore have to change together. Two
 * smaller lookups supply the department with its sector and the next free code.
 */
#include "ulvo95/products/plustore.h"

#include "resources/strings/ids/products.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/products/savedcolumn.h"

#include <QSqlQuery>

#include <vector>

namespace ulvo::products {

namespace {

using namespace ulvo::strings::products;

// The columns every save writes, in the order of the editors' save; the
// optional ones keep the stored value when bound empty.
#define ULVO_PLU_VALUES                                                                                   \
    ":P_CodArticolo, :P_DesPlu, :P_DesPluRTF1, :P_DesPluRTF2, :P_DesPluRTF3, :P_DesPlushort, :P_Quantita, " \
    ":P_PzUnita, :P_CostoIniziale, :P_PcMargine, :P_PzPrimoPromo, :P_PzSecondoPromo, :P_PesoLibero, "       \
    ":P_PezziLiberi, :P_SogliaPeso1, :P_SogliaPeso2, :P_SogliaPezzi1, :P_SogliaPezzi2, :P_PromoDataA, "     \
    ":P_DurataData1, :P_DurataData2, :P_EAN, :P_CodSubRep, :P_DataAttivoA, :P_CodGruppo, :P_CodIva1, "      \
    ":P_CodIva2, :P_CodEtichP, :P_CodMsg1, :P_CodMsg2, :P_CodPromoTimePeriod, :P_BancoPrepak, "             \
    ":P_OpenClose, :P_CodMesPromo, :P_fMsgPromo, :P_CodBarCode, :P_fBarcode, :P_CodTara, :P_CodPesoFix, "  \
    ":P_PesoConfezione, :P_PzKgPos, :P_fAttivo, :P_CodSconto1, :P_CodSconto2, :P_TipoPromo, "               \
    ":P_TipoData1, :P_TipoData2, :P_fCarcassPLU, :P_fEdit, :P_LastEdit"
// Paired with the values above purely by position, so a column added, removed or moved here needs
// the same change there. Names with a hyphen must be quoted in SQL, and their placeholders drop
// the hyphen.
#define ULVO_PLU_COLUMNS                                                                                  \
    "CodArticolo, DesPlu, DesPluRTF1, DesPluRTF2, DesPluRTF3, DesPlushort, Quantita, PzUnita, "            \
    "CostoIniziale, PcMargine, PzPrimoPromo, PzSecondoPromo, PesoLibero, PezziLiberi, SogliaPeso1, "       \
    "SogliaPeso2, SogliaPezzi1, SogliaPezzi2, PromoDataA, DurataData1, DurataData2, EAN, CodSubRep, "      \
    "DataAttivoA, CodGruppo, CodIva1, CodIva2, \"CodEtich-P\", CodMsg1, CodMsg2, CodPromoTimePeriod, "     \
    "\"Banco-Prepak\", \"Open-Close\", CodMesPromo, fMsgPromo, CodBarCode, fBarcode, CodTara, CodPesoFix, " \
    "\"Peso-Confezione\", PzKgPos, fAttivo, CodSconto1, CodSconto2, TipoPromo, TipoData1, TipoData2, "     \
    "fCarcassPLU, fEdit, LastEdit"

// Both writes fix CodCustomer to 0, so rows of other customers are never touched. On insert an
// empty PesoFissoVal or Totale1 becomes 0 while an empty EANArticle stays NULL; on update all
// three keep what is stored. The update uses CodPlu only to find the row and leaves CodSettore
// alone, so it can neither renumber a product nor move it to another sector.
const NamedQuery kQueries[] = {
    // The editor's department and its sector.
    {"qryFrmPlu_SettoreReparto",
     "SELECT r.CodSettore, s.DesSettore, r.CodReparto, r.DesReparto FROM Reparto r "
     "LEFT JOIN Settore s ON s.CodSettore = r.CodSettore WHERE r.CodReparto = :P_CodReparto"},
    // Every row of the department counts, whatever its customer.
    {"qryFrmPlu_NewCodice", "SELECT MAX(CodPlu) AS Massimo FROM Plu WHERE CodReparto = :P_CodReparto"},
    // The option columns and the mark of the row being changed.
    {"qryFrmPlu_Stored",
     "SELECT \"Banco-Prepak\", \"Open-Close\", fMsgPromo, fBarcode, \"Peso-Confezione\", PzKgPos, fAttivo, "
     "TipoPromo, TipoData1, TipoData2, fCarcassPLU, fEdit FROM Plu "
     "WHERE CodReparto = :P_CodReparto AND CodPlu = :P_CodPlu AND CodCustomer = 0"},
    {"qryFrmPlu_Add",
     "INSERT INTO Plu (CodSettore, CodReparto, CodPlu, CodCustomer, " ULVO_PLU_COLUMNS
     ", EANArticle, PesoFissoVal, Totale1) VALUES (:P_CodSettore, :P_CodReparto, :P_CodPlu, 0, " ULVO_PLU_VALUES
     ", :P_EANArticle, COALESCE(:P_PesoFissoVal, 0), COALESCE(:P_Totale1, 0))"},
    {"qryFrmPlu_Upd",
     "UPDATE Plu SET (" ULVO_PLU_COLUMNS ", EANArticle, PesoFissoVal, Totale1) = (" ULVO_PLU_VALUES
     ", COALESCE(:P_EANArticle, EANArticle), COALESCE(:P_PesoFissoVal, PesoFissoVal), "
     "COALESCE(:P_Totale1, Totale1)) "
     "WHERE CodReparto = :P_CodReparto AND CodPlu = :P_CodPlu AND CodCustomer = 0"},
};

#undef ULVO_PLU_VALUES
#undef ULVO_PLU_COLUMNS

// These must match the names in kQueries letter for letter, since statements are prepared by name.
const QString kDepartment = QStringLiteral("qryFrmPlu_SettoreReparto");
const QString kNewCodice = QStringLiteral("qryFrmPlu_NewCodice");
const QString kStored = QStringLiteral("qryFrmPlu_Stored");
const QString kAdd = QStringLiteral("qryFrmPlu_Add");
const QString kUpd = QStringLiteral("qryFrmPlu_Upd");

// Also the index of fEdit in qryFrmPlu_Stored, which follows the option columns 0 to 10.
constexpr int kOptionColumns = 11;

template <typename T>
QVariant optional(const std::optional<T> &value)
{
    // An invalid QVariant binds as NULL, which is what lets COALESCE in the statements fall back
    // to 0 or to the stored value. CodSubRep has no COALESCE, so an empty one overwrites the
    // stored value with NULL.
    return value ? QVariant(*value) : QVariant();
}

// The columns of what the record's code gives (the code itself is a key).
std::vector<SavedColumn> codeColumns(const PluRecord &r)
{
    return {{"CodArticolo", ":P_CodArticolo", r.codArticolo}};
}

// Every other column the save writes from the record but the keys, the
// sector, the mark and LastEdit.
std::vector<SavedColumn> otherColumns(const PluRecord &r)
{
    // Each placeholder must appear in both the insert and the update, because one list serves the
    // two. Dates are bound as text: PromoDataA with its time, or NULL when there is none, and
    // DataAttivoA as a plain ISO date.
    return {
        {"DesPlu", ":P_DesPlu", r.desPlu},
        {"DesPluRTF1", ":P_DesPluRTF1", r.desPluRtf1},
        {"DesPluRTF2", ":P_DesPluRTF2", r.desPluRtf2},
        {"DesPluRTF3", ":P_DesPluRTF3", r.desPluRtf3},
        {"DesPlushort", ":P_DesPlushort", r.desPluShort},
        {"Quantita", ":P_Quantita", r.quantita},
        {"PzUnita", ":P_PzUnita", r.pzUnita},
        {"CostoIniziale", ":P_CostoIniziale", r.costoIniziale},
        {"PcMargine", ":P_PcMargine", r.pcMargine},
        {"PzPrimoPromo", ":P_PzPrimoPromo", r.pzPrimoPromo},
        {"PzSecondoPromo", ":P_PzSecondoPromo", r.pzSecondoPromo},
        {"PesoLibero", ":P_PesoLibero", r.pesoLibero},
        {"PezziLiberi", ":P_PezziLiberi", r.pezziLiberi},
        {"SogliaPeso1", ":P_SogliaPeso1", r.sogliaPeso1},
        {"SogliaPeso2", ":P_SogliaPeso2", r.sogliaPeso2},
        {"SogliaPezzi1", ":P_SogliaPezzi1", r.sogliaPezzi1},
        {"SogliaPezzi2", ":P_SogliaPezzi2", r.sogliaPezzi2},
        {"PromoDataA", ":P_PromoDataA",
         r.promoDataA ? QVariant(r.promoDataA->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant()},
        {"DurataData1", ":P_DurataData1", r.durataData1},
        {"DurataData2", ":P_DurataData2", r.durataData2},
        {"EAN", ":P_EAN", r.ean},
        {"CodSubRep", ":P_CodSubRep", optional(r.codSubRep)},
        {"DataAttivoA", ":P_DataAttivoA", r.dataAttivoA.toString(Qt::ISODate)},
        {"CodGruppo", ":P_CodGruppo", r.codGruppo},
        {"CodIva1", ":P_CodIva1", r.codIva1},
        {"CodIva2", ":P_CodIva2", r.codIva2},
        {"CodEtich-P", ":P_CodEtichP", r.codEtichP},
        {"CodMsg1", ":P_CodMsg1", r.codMsg1},
        {"CodMsg2", ":P_CodMsg2", r.codMsg2},
        {"CodPromoTimePeriod", ":P_CodPromoTimePeriod", r.codPromoTimePeriod},
        {"Banco-Prepak", ":P_BancoPrepak", r.options.bancoPrepak},
        {"Open-Close", ":P_OpenClose", r.options.openClose},
        {"CodMesPromo", ":P_CodMesPromo", r.codMesPromo},
        {"fMsgPromo", ":P_fMsgPromo", r.options.fMsgPromo},
        {"CodBarCode", ":P_CodBarCode", r.codBarCode},
        {"fBarcode", ":P_fBarcode", r.options.fBarcode},
        {"CodTara", ":P_CodTara", r.codTara},
        {"CodPesoFix", ":P_CodPesoFix", r.codPesoFix},
        {"Peso-Confezione", ":P_PesoConfezione", r.options.pesoConfezione},
        {"PzKgPos", ":P_PzKgPos", r.options.pzKgPos},
        {"fAttivo", ":P_fAttivo", r.options.fAttivo},
        {"CodSconto1", ":P_CodSconto1", r.codSconto1},
        {"CodSconto2", ":P_CodSconto2", r.codSconto2},
        {"TipoPromo", ":P_TipoPromo", r.options.tipoPromo},
        {"TipoData1", ":P_TipoData1", r.options.tipoData1},
        {"TipoData2", ":P_TipoData2", r.options.tipoData2},
        {"fCarcassPLU", ":P_fCarcassPLU", r.options.fCarcassPlu},
        {"EANArticle", ":P_EANArticle", optional(r.eanArticle)},
        {"PesoFissoVal", ":P_PesoFissoVal", optional(r.pesoFissoVal), true},
        {"Totale1", ":P_Totale1", optional(r.totale1), true},
    };
}

// Binds what insert and update have in common. CodPlu and CodSettore are left to save, as the code
// comes from a different place in each case and the update has no sector placeholder.
void bindValues(QSqlQuery &q, const PluRecord &r, int fEdit, const QDateTime &now)
{
    bindSaved(q, codeColumns(r));
    bindSaved(q, otherColumns(r));
    q.bindValue(QStringLiteral(":P_fEdit"), fEdit);
    q.bindValue(QStringLiteral(":P_LastEdit"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    q.bindValue(QStringLiteral(":P_CodReparto"), r.codReparto);
}

// The stored option columns and mark, in the order of qryFrmPlu_Stored; a
// new row holds the columns' defaults (0).
struct Stored
{
    // Empty means the column is NULL, which optionsDiffer must be able to tell from a stored 0.
    std::optional<int> values[kOptionColumns];
    std::optional<int> fEdit;
};

// Throws when the row no longer exists, so a save stops here instead of running an update that
// matches nothing.
Stored storedRow(Database &db, int codReparto, int codPlu)
{
    QSqlQuery q = db.prepare(kStored);
    q.bindValue(QStringLiteral(":P_CodReparto"), codReparto);
    q.bindValue(QStringLiteral(":P_CodPlu"), codPlu);
    Database::exec(q, kStored);
    if (!q.next())
        throw DbError(kStored, LoadResString(kStrMissingRow).arg(codReparto).arg(codPlu));
    Stored s;
    for (int i = 0; i < kOptionColumns; ++i) {
        // toInt turns NULL into 0, so without this test an empty column would pass for a stored 0.
        if (!q.value(i).isNull())
            s.values[i] = q.value(i).toInt();
    }
    if (!q.value(kOptionColumns).isNull())
        s.fEdit = q.value(kOptionColumns).toInt();
    return s;
}

bool optionsDiffer(const Stored &s, const PluOptions &o)
{
    // Matched to the stored values by index alone: the order has to be that of the SELECT in
    // qryFrmPlu_Stored.
    const int now[kOptionColumns] = {o.bancoPrepak, o.openClose, o.fMsgPromo, o.fBarcode, o.pesoConfezione,
                                     o.pzKgPos, o.fAttivo, o.tipoPromo, o.tipoData1, o.tipoData2,
                                     o.fCarcassPlu};
    for (int i = 0; i < kOptionColumns; ++i) {
        // An empty stored value is a difference, or its change would never be sent.
        if (!s.values[i] || *s.values[i] != now[i])
            return true;
    }
    return false;
}

} // namespace

// The span points at a static array, so it stays valid as long as the program runs.
std::span<const NamedQuery> PluStore::queries()
{
    return kQueries;
}

// Gives nullopt for an unknown department. The left join still finds a department whose sector row
// is missing; its sector name is then empty.
std::optional<PluDepartment> PluStore::department(Database &db, int codReparto)
{
    QSqlQuery q = db.prepare(kDepartment);
    q.bindValue(QStringLiteral(":P_CodReparto"), codReparto);
    Database::exec(q, kDepartment);
    if (!q.next())
        return std::nullopt;
    return PluDepartment{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString()};
}

// One more than the highest code in use: 41 gives 42, and a department without products gives 1,
// as MAX over no rows is NULL. Gaps are not reused, so once kMaxCode is taken the result is 0 even
// if lower codes are free.
int PluStore::NewCodice(Database &db, int codReparto)
{
    QSqlQuery q = db.prepare(kNewCodice);
    q.bindValue(QStringLiteral(":P_CodReparto"), codReparto);
    const QVariant massimo = Database::scalar(q, kNewCodice);
    // Added in 64 bits so that a very large stored code cannot overflow before the range check.
    const qint64 next = massimo.isNull() ? 1 : massimo.toLongLong() + 1;
    return next <= kMaxCode ? static_cast<int>(next) : 0;
}

PluColumnValues PluStore::addedColumns(const PluRecord &record)
{
    return addedCodeColumns(record) + addedOtherColumns(record);
}

// Built from the same list that binds the save, so a column added to codeColumns reaches both.
PluColumnValues PluStore::addedCodeColumns(const PluRecord &record)
{
    return products::addedValues<PluRecord, codeColumns>(record);
}

PluColumnValues PluStore::addedOtherColumns(const PluRecord &record)
{
    return products::addedValues<PluRecord, otherColumns>(record);
}

int PluStore::save(Database &db, const PluRecord &record, std::optional<int> existingCode, ChangeMarkRule rule,
                   bool nonPriceChanged, const QDateTime &now)
{
    DbTransaction transaction(db);
    Stored before;
    if (existingCode) {
        before = storedRow(db, record.codReparto, *existingCode);
    } else {
        // Left empty, these would all count as differences. With zeros, a new product whose
        // options are all 0 shows none, while a single option of 1 does.
        for (std::optional<int> &v : before.values)
            v = 0;
        before.fEdit = 0;
    }

    // Starts from the lesser mark and raises it for any one of four reasons. A row already marked
    // Changed stays so, otherwise a later save of prices alone would hide the earlier change. An
    // empty stored mark equals neither value and so raises nothing by itself.
    int fEdit = stored(PluChange::PricesOnly);
    if (optionsDiffer(before, record.options) || before.fEdit == stored(PluChange::Changed)
        || nonPriceChanged || rule == ChangeMarkRule::AlwaysWhole)
        fEdit = stored(PluChange::Changed);

    // The test on existingCode has to be the same here, at the key bindings and at the execution,
    // since each statement has its own set of placeholders.
    QSqlQuery q = db.prepare(existingCode ? kUpd : kAdd);
    bindValues(q, record, fEdit, now);
    if (existingCode) {
        q.bindValue(QStringLiteral(":P_CodPlu"), *existingCode);
    } else {
        // Only the insert sets the sector.
        q.bindValue(QStringLiteral(":P_CodSettore"), record.codSettore);
        q.bindValue(QStringLiteral(":P_CodPlu"), record.codPlu);
    }
    Database::exec(q, existingCode ? kUpd : kAdd);
    transaction.commit();
    return fEdit;
}

} // namespace ulvo::products
