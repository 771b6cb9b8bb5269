/*
 * Connects the list indexes of the product editors with the saved queries that fill them. listsOf
 * picks the lists a family's window has, and rows runs the query of one list and turns its result
 * into LookupRow values. maskOf and lengthOf then work on the rows already read for the barcode
 * formats, without going back to the database.
 */
#include "ulvo95/products/plulookups.h"

#include "dbaccess/namedqueries.h"
#include "ulvo95/products/pluinputs.h"

#include <QSqlQuery>

namespace ulvo::products {

namespace {

const NamedQuery kQueries[] = {
    {"cmbPlu_GruppoMerc", "SELECT CodGruppoMerc, DesGruppoMerc FROM GruppoMerc ORDER BY CodGruppoMerc"},
    {"cmbPlu_Iva", "SELECT CodIva, ValoreIva AS Valore FROM Iva ORDER BY CodIva"},
    {"cmbPlu_Tara", "SELECT CodTara, ValoreTara AS Valore FROM Tara ORDER BY CodTara"},
    {"cmbPlu_PesoFisso", "SELECT CodPesoFisso, ValPesoFisso AS Valore FROM PesoFisso ORDER BY CodPesoFisso"},
    {"cmbPlu_Sconto", "SELECT CodSconto, ValoreSconto AS Valore FROM Sconto ORDER BY CodSconto"},
    // The label messages of a family (0: those the product editors offer).
    {"cmbPlu_MesEtic",
     "SELECT CodMesEtichetta, DesMesEtichetta FROM MesEtichetta WHERE CodGroupScale = :P_Group "
     "ORDER BY CodMesEtichetta"},
    {"cmbPlu_Etichetta", "SELECT CodEtichetta, DesEtichetta AS Descriz FROM Etichetta ORDER BY CodEtichetta"},
    {"cmbPlu_TimePeriod", "SELECT IdTimePeriod, DesTimePeriod AS Descriz FROM TabTimePeriod ORDER BY IdTimePeriod"},
};

// Ties a list to the name of its query; the name is what gets prepared, so it must match a
// registered one exactly.
struct ListSource
{
    int list;
    const char *query;
};

// The saved query behind each list; lists that share a source share a row.
// The barcode formats' query is the label barcode editor's (its code, text,
// type and mask come first).
const ListSource kSources[] = {
    {List::Group, "cmbPlu_GruppoMerc"},   {List::Vat1, "cmbPlu_Iva"},        {List::Vat2, "cmbPlu_Iva"},
    {List::Tare, "cmbPlu_Tara"},          {List::FixedWeight, "cmbPlu_PesoFisso"},
    {List::Discount1, "cmbPlu_Sconto"},   {List::Discount2, "cmbPlu_Sconto"},
    {List::PromoMessage, "cmbPlu_MesEtic"}, {List::LabelMessage1, "cmbPlu_MesEtic"},
    {List::LabelMessage2, "cmbPlu_MesEtic"}, {List::BarCode, "qryFrmBarCodeEticIn"},
    {List::Label, "cmbPlu_Etichetta"},    {List::Period, "cmbPlu_TimePeriod"},
};

// Stands in when a format is missing or has no mask; its 13 zeros agree with the length lengthOf
// gives a missing format.
const QString kNoMask = QStringLiteral("0000000000000");
constexpr int kEan13 = 0;
constexpr int kEan8 = 3;

// Returns a pointer into the caller's list, valid as long as that list is unchanged, or null when
// no row has the code.
const LookupRow *find(const QList<LookupRow> &formats, int code)
{
    for (const LookupRow &row : formats) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

} // namespace

std::span<const NamedQuery> PluLookups::queries()
{
    return kQueries;
}

// Walks kSources in order, so the order of that table is the loading order. Fixed weight is
// dropped where the family types it in a box, and the two discounts where the family does not use
// lists.
QList<int> PluLookups::listsOf(const PluFamily &family)
{
    QList<int> lists;
    for (const ListSource &s : kSources) {
        if (s.list == List::FixedWeight && family.fixedWeight != FixedWeightInput::List)
            continue;
        if ((s.list == List::Discount1 || s.list == List::Discount2) && family.discount != DiscountInput::Lists)
            continue;
        lists.append(s.list);
    }
    return lists;
}

QList<LookupRow> PluLookups::rows(Database &db, int list)
{
    const char *name = nullptr;
    for (const ListSource &s : kSources) {
        if (s.list == list)
            name = s.query;
    }
    // A list index without a source gives no rows and does not touch the database.
    if (!name)
        return {};
    const QString query = QString::fromLatin1(name);
    QSqlQuery q = db.prepare(query);
    // Only the label message query has the :P_Group parameter, and these three lists are the ones
    // that use it.
    if (list == List::PromoMessage || list == List::LabelMessage1 || list == List::LabelMessage2)
        q.bindValue(QStringLiteral(":P_Group"), 0);
    Database::exec(q, query);
    const bool formats = list == List::BarCode;
    QList<LookupRow> rows;
    while (q.next()) {
        LookupRow row{q.value(0).toInt(), q.value(1).toString(), 0, QString()};
        if (formats) {
            // A Null type becomes -1 rather than 0, because 0 means EAN13: lengthOf then answers 0
            // instead of 13.
            row.type = q.value(2).isNull() ? -1 : q.value(2).toInt();
            row.mask = q.value(3).toString();
        }
        rows.append(row);
    }
    return rows;
}

QString PluLookups::maskOf(const QList<LookupRow> &formats, int code)
{
    const LookupRow *row = find(formats, code);
    return row && !row->mask.isEmpty() ? row->mask : kNoMask;
}

// A missing format counts as EAN13 and gives 13, type 3 gives 8, and any other type, -1 included,
// gives 0.
int PluLookups::lengthOf(const QList<LookupRow> &formats, int code)
{
    const LookupRow *row = find(formats, code);
    if (!row || row->type == kEan13)
        return 13;
    return row->type == kEan8 ? 8 : 0;
}

} // namespace ulvo::products
