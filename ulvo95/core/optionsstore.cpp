/*
 * Reads and writes the single row of Opzioni. load() turns the row into an Opzioni, deciding
 * column by column what an empty one means. save() updates the row in a transaction, works out the
 * receipt-collection switch from the new values, and touches the process-wide state only after the
 * commit. A failure before the commit therefore leaves the shared values agreeing with the
 * database.
 */
#include "ulvo95/core/optionsstore.h"

#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transcoll.h"
#include "ulvo95/core/ulvoconstant.h"

namespace ulvo {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // The single row of the store options, every column.
    {"qryFrmOpzioniIn",
     "SELECT NEGOZIO, INDIRIZZO, CAP, CITTA, PROV, CODNEGOZIO, DesNegozio, ValutaRif, ValEuro, "
     "PriceFormat, PriceFormat_Sec, AltChiusuraTot, bHideButton, bLastTotalDay, bCheckPromo, "
     "bCollScon FROM Opzioni"},
    // The single options row; the columns the options window never writes
    // (currency, euro rate, price formats) stay as they are.
    {"qryFrmOpzioniUpd",
     "UPDATE Opzioni SET NEGOZIO = :Negozio, INDIRIZZO = :Indirizzo, CAP = :Cap, CITTA = :Citta, "
     "PROV = :Prov, CODNEGOZIO = :CodNegozio, DesNegozio = :DesNegozio, AltChiusuraTot = :AltChiusuraTot, "
     "bHideButton = :bHideButton, bLastTotalDay = :bLastTotalDay, bCheckPromo = :bCheckPromo, "
     "bCollScon = :bCollScon"},
};

using namespace ulvo::strings::database;

const QString kLoad = QStringLiteral("qryFrmOpzioniIn");
const QString kSave = QStringLiteral("qryFrmOpzioniUpd");

// Any number other than 0 counts as on; save() itself writes 1 or 0.
bool isOn(const QVariant &value)
{
    return !value.isNull() && value.toLongLong() != 0;
}

} // namespace

std::optional<Opzioni> OptionsStore::load(Database &db)
{
    QSqlQuery q = db.prepare(kLoad);
    Database::exec(q, kLoad);
    if (!q.next())
        return std::nullopt;
    const auto text = [&q](const char *column) { return UlvoConstant::IsNullStr(q.value(QLatin1String(column))); };
    Opzioni o;
    o.negozio = text("NEGOZIO");
    o.indirizzo = text("INDIRIZZO");
    o.cap = text("CAP");
    o.citta = text("CITTA");
    o.prov = text("PROV");
    o.codNegozio = text("CODNEGOZIO");
    o.desNegozio = text("DesNegozio");
    // An empty column gives 0, which means lire; text that is not a number makes IsNullLng throw.
    o.valutaRif = UlvoConstant::IsNullLng(q.value(QStringLiteral("ValutaRif")));
    const auto format = [&q](const char *column) {
        const QVariant v = q.value(QLatin1String(column));
        // Null and empty text are kept apart: LoadOpzioni replaces only a null format with its
        // default, while an empty one stays and gives a price factor of 1.
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
    o.priceFormat = format("PriceFormat");
    o.priceFormatSec = format("PriceFormat_Sec");
    const QVariant euro = q.value(QStringLiteral("ValEuro"));
    // Only a null becomes 1; a stored 0 is returned as it is, and LoadOpzioni refuses it.
    o.valEuro = euro.isNull() ? 1.0 : euro.toDouble();
    o.altChiusuraTot = isOn(q.value(QStringLiteral("AltChiusuraTot")));
    o.hideButton = isOn(q.value(QStringLiteral("bHideButton")));
    o.lastTotalDay = isOn(q.value(QStringLiteral("bLastTotalDay")));
    o.checkPromo = isOn(q.value(QStringLiteral("bCheckPromo")));
    o.collScon = isOn(q.value(QStringLiteral("bCollScon")));
    return o;
}

QString OptionsStore::desNegozio(const Opzioni &options)
{
    // Code "12" and name "Centro" give "12 - Centro"; the separator stays even when one of the two
    // is empty.
    return options.codNegozio + QStringLiteral(" - ") + options.negozio;
}

void OptionsStore::save(Database &db, const Opzioni &o)
{
    DbTransaction transaction(db);
    QSqlQuery q = db.prepare(kSave);
    q.bindValue(QStringLiteral(":Negozio"), o.negozio);
    q.bindValue(QStringLiteral(":Indirizzo"), o.indirizzo);
    q.bindValue(QStringLiteral(":Cap"), o.cap);
    q.bindValue(QStringLiteral(":Citta"), o.citta);
    q.bindValue(QStringLiteral(":Prov"), o.prov);
    q.bindValue(QStringLiteral(":CodNegozio"), o.codNegozio);
    // Built from the code and the name being saved; the desNegozio field of o is not used.
    q.bindValue(QStringLiteral(":DesNegozio"), desNegozio(o));
    q.bindValue(QStringLiteral(":AltChiusuraTot"), int(o.altChiusuraTot));
    q.bindValue(QStringLiteral(":bHideButton"), int(o.hideButton));
    q.bindValue(QStringLiteral(":bLastTotalDay"), int(o.lastTotalDay));
    q.bindValue(QStringLiteral(":bCheckPromo"), int(o.checkPromo));
    q.bindValue(QStringLiteral(":bCollScon"), int(o.collScon));
    Database::exec(q, kSave);
    // The UPDATE has no WHERE clause, so no affected row means the table is empty. Throwing here
    // skips the commit and the shared values below.
    if (q.numRowsAffected() < 1)
        throw DbError(kSave, LoadResString(kStrNoOptionsRow));
    // Read after the UPDATE, so it sees the new bCollScon, and before the commit, so that an error
    // in it still prevents the save. It is true only if a network collects receipts as well.
    const bool transColl = ulvo::GetTransColl(db);
    transaction.commit();
    // From here the row is stored, so running windows and the driver may follow the new options.
    shared().gDesNegozio = desNegozio(o);
    rq740ol::Rq740Environment::TransColl(transColl);
}

} // namespace ulvo

// Being a member of ulvo::OptionsStore, it can still see kQueries in the unnamed namespace of
// ulvo.
std::span<const ulvo::NamedQuery> ulvo::OptionsStore::queries()
{
    return kQueries;
}
