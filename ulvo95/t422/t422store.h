#pragma once
// The T422 rows of Plu and TabPeso as the T422 editors write them: base
// products, customer variants and the weight ranges with their sub-products.
// Every save marks its row for the next product send of the department.
#include "platform/error.h"
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/products/plucolumns.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <span>

namespace ulvo::t422 {

// A base product or a customer variant, typed, as a save writes it.
struct T422Plu
{
    // Key and department, written only when the row is created.
    int codSettore = 0;
    int codReparto = 0;
    int codPlu = 0;
    int codCustomer = 0;

    QString codArticolo;
    QString desPlu;
    QString desPluRtf1;
    QString desPluRtf2;
    QString desPluRtf3;
    QString msgVal;
    QString desPluShort;
    int lenTextRow = 0;
    double pzUnita = 0;
    double costoIniziale = 0;
    double pcMargine = 0;
    int codGruppo = 0;
    int durataData1 = 0;
    int durataData2 = 0;
    QString ean;
    QString flagNumber;
    int etichVal = 1;
    int etichValSub = 0;
    int barCodeVal = 0;
    int fBarcode = 0;
    int printLabPrg = 1;
    int printLabPos = 47;
    int printPlungerFor = 75;
    int printStopPos = 0;
    int totale1 = 0;
    int totale2 = 0;
    int totale3 = 0;
    int totale5 = 0;
    QDate dataAttivoA;
    int pesoConfezione = 0;
    int taraVal = 0;
    int pesoFissoVal = 0;
    int fAttivo = 0;
    int tipoData1 = 3;
    int tipoData2 = 3;
    int pesoCheckMode = 0;
    int pesoCheckLow = 0;
    int pesoCheckUpper = 0;
    int pesoCheckFix = 0;
    int printConvSpeed = 0;
    int fCarcassPlu = 0;  // base products only; a variant's save never writes it
};

// One weight range and the texts and label of its sub-product.
struct T422Range
{
    int codTabPeso = 0;
    int progr = 0;
    int codPlu = 0;  // the sub-product
    double da = 0;
    double a = 0;
    QString desPlu;
    QString desPluRtf1;
    QString desPluShort;
    int etichVal = 1;
    int etichValSub = 0;
    int lenTextRow = 0;  // written when the range is created only
};

namespace T422Store {

// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();

// The largest code of a base product; sub-products start above it.
inline constexpr int kMaxCode = 899999;
// The first sub-product code of a department.
inline constexpr int kFirstSubCode = 900000;
// The ranges a weight table holds at most, deleted ones included.
inline constexpr int kMaxRanges = 20;

// A key that a row holds already (a second variant for one customer, a
// variant for customer 0, a code the department has): nothing was written.
class DuplicateKey : public Error
{
public:
    using Error::Error;
};
// The weight table is full: nothing was written.
class TableFull : public Error
{
public:
    using Error::Error;
};

// The largest base-product code of the department plus 1 (variants count,
// sub-products do not), 1 for none, 0 past kMaxCode. Throws DbError.
int NewCodice(Database &db, int codReparto);

// Adds the base product (isNew: its keys written, customer 0) or changes the
// stored one of its key; fEdit 1 and LastEdit = now. One row added or
// changed, or nothing and DbError (DuplicateKey for a code the department
// has).
void saveBase(Database &db, const T422Plu &plu, bool isNew, const QDateTime &now);
// The same for a customer variant (codCustomer its customer, never 0);
// fCarcassPLU is never written.
void saveVariant(Database &db, const T422Plu &plu, bool isNew, const QDateTime &now);

// The columns the add of a base product (base) or of a variant writes from
// the record, by their names in Plu, with what it stores in them; not the
// keys, the sector, the mark and LastEdit. Those of what the record's code
// gives (T422Rules::readCode), and the others.
products::PluColumnValues addedCodeColumns(const T422Plu &record);
products::PluColumnValues addedOtherColumns(const T422Plu &record, bool base);

// Numbering of the weight tables: MAX + 1 over every table, over the
// department's sub-products (kFirstSubCode for none), over the table's
// ranges (1 for none); the ranges of a table, deleted ones included.
int NewCodTabPeso(Database &db);
int NewCodSubPlu(Database &db, int codReparto);
int NewProgr(Database &db, int codTabPeso);
int CountRanges(Database &db, int codTabPeso);

// The weight table of a stored product row; 0 for none. Throws Error when
// the row is not stored.
int tableOf(Database &db, int codReparto, int codPlu, int codCustomer);

// Creates a range of the owner's table in one transaction: its sub-product
// (fSubPlu, fEdit 1), its TabPeso row (LastEdit = now) and, for the owner's
// first range, the owner's CodTabPeso (one row changed by its key). range
// gives the values; its table, range number and sub-product code are
// numbered here and returned in it. TableFull at kMaxRanges; any failure
// writes nothing.
T422Range createRange(Database &db, int codReparto, int codPlu, int codCustomer, T422Range range, const QDateTime &now);
// Stores the edited range (texts, label, limits) with fEditSubPlu 1;
// LenTextRow, fEdit and LastEdit stay. One row each, or nothing and Error.
void editRange(Database &db, int codReparto, const T422Range &range);
// Marks the range's sub-product to delete (fEditSubPlu 3): nothing is removed.
void deleteRange(Database &db, int codReparto, int codTabPeso, int progr);

} // namespace T422Store

} // namespace ulvo::t422
