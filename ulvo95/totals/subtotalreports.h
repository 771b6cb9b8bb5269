#pragma once
// The live subtotal reports: one kind of total read now from every family in
// use (nothing is cleared on the scales), gathered in the kind's subtotal
// table and printed. Both programs use them; Scambo fills the product and
// carcass tables without printing.
#include "rq740ol/scalefamily.h"
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/reports/reportcontrol.h"

#include <QString>

#include <span>

namespace ulvo::totals {

// The kinds, as the subtotal window numbers them.
enum SubKind { SubReparto = 1, SubPlu, SubGruppoMerc, SubOperatore, SubOrario, SubMacchina, SubCarcassa, SubHand };
constexpr int kSubKindCount = 8;

// Each routine reads and fills its table, then prints on control (its
// context gives folder and currency) when its print rule holds. Only
// PrintSubPlu and PrintSubCarcassa look at print: off, they stop after
// filling the table and control may be nullptr. True when the report was
// run. Throws Error when another totals run is under way (nothing is read)
// or on a database or driver-folder failure.
bool PrintSubReparto(Database &db, bool print, reports::ReportControl *control);
bool PrintSubPlu(Database &db, bool print, reports::ReportControl *control);
bool PrintSubGruppoMerc(Database &db, bool print, reports::ReportControl *control);
bool PrintSubOperatore(Database &db, bool print, reports::ReportControl *control);
bool PrintSubOrario(Database &db, bool print, reports::ReportControl *control);
bool PrintSubMacchina(Database &db, bool print, reports::ReportControl *control);
bool PrintSubCarcassa(Database &db, bool print, reports::ReportControl *control);
bool PrintSubHand(Database &db, bool print, reports::ReportControl *control);

// Fills the product (SubPlu) or carcass (SubCarcassa) subtotal table from
// the scales of one family only (every family in use when family is All),
// printing nothing: the common products of department 0 are on
// every family's scales, so only a reading of one family tells whose sales
// its rows are. Throws as the routines do.
void ReadSubFamily(Database &db, int kind, rq740ol::ScaleFamily family);

// The routine of kind (1 to 8); any other kind runs nothing and returns false.
bool PrintSub(Database &db, int kind, bool print, reports::ReportControl *control);


// The appends into the subtotal tables and the manual-operation work table.
std::span<const NamedQuery> subtotalQueries();
} // namespace ulvo::totals
