#pragma once
// The product rows of the KL, VELDRA and ZT editors: the editor's department,
// the next free code, and the save of a row with its change mark.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/products/plucolumns.h"
#include "ulvo95/products/plufamily.h"
#include "ulvo95/products/plurecord.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <span>

namespace ulvo::products {

struct PluDepartment
{
    int codSettore = 0;
    QString desSettore;
    int codReparto = 0;
    QString desReparto;
};

namespace PluStore {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();

// The largest product code of a department.
inline constexpr int kMaxCode = 999999;

// The department with its sector; std::nullopt when there is no such
// department. Throws DbError.
std::optional<PluDepartment> department(Database &db, int codReparto);

// The code to propose for a new product of the department: the largest code
// plus 1 (gaps are not filled), 1 for an empty department, 0 when the next
// code would pass kMaxCode. Throws DbError.
int NewCodice(Database &db, int codReparto);

// The columns the add of the record writes, by their names in Plu, with
// what it stores in them; not the keys, the sector, the mark and LastEdit,
// nor a column whose add stores the column's default. Of them, those of what
// the record's code gives (PluRules::readCode), and the others.
PluColumnValues addedColumns(const PluRecord &record);
PluColumnValues addedCodeColumns(const PluRecord &record);
PluColumnValues addedOtherColumns(const PluRecord &record);

// Adds the row (existingCode empty) or changes the row of existingCode, with
// its change mark and LastEdit = now, in one transaction. The mark becomes 1
// when an option column differs from the stored value (an empty stored value
// counts as different) or was 1 already; else 1 for a non-price change or a
// family that always sends whole records, 2 otherwise. Returns the mark
// written. Throws DbError (a duplicate code, a missing row, a refused value):
// nothing is written then.
int save(Database &db, const PluRecord &record, std::optional<int> existingCode, ChangeMarkRule rule,
         bool nonPriceChanged, const QDateTime &now);

} // namespace PluStore

} // namespace ulvo::products
