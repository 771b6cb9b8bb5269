#pragma once
// The promotional period of an imported promotion (TabTimePeriod, codes 1 to
// 99): found by its limits, created under the first free code or under the
// code the line gives, or an unused period taken over when no code is free.
// Written inside the run's transaction.
#include "scambo/import/importrun.h"
#include "dbaccess/database.h"

namespace ulvo::scambo::import {

struct PromoLine
{
    int code = -1;      // the line's period code, -1 none
    QString start;      // ConvertImportDate texts, kept from line to line
    QString end;
    bool automatic = false;
};

// The period code, or -1 after one entry in the log (code out of range, no
// period to take over, limits that are no dates, a refused write).
int AssignPromoPeriod(Database &db, const PromoLine &promo, qint64 physical, importframe::ErrorLog &log);

} // namespace ulvo::scambo::import
