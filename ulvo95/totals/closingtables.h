#pragma once
// What the day closing rests on before it reads a scale: the departments,
// the scale networks, which departments they serve and the scales in them.
// A family it closed before that now reaches no scale through a table whose
// rows a repair could not all read (database/lostreach.h), or a shop with
// products and stored closings that reaches no scale at all, would read
// nothing and end as if the day were closed, the sales left on the scales:
// the closing refuses instead, naming the table to put back.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QString>
#include <QStringList>

#include <span>

namespace ulvo::totals {

struct ClosingLack
{
    QString table;    // as the database names it ("Rete-Scale"); empty: nothing lacks
    QString refusal;  // the closing's refusal, in words
};

// The first table whose rows the closing lacks to read the scales of a
// family it closed before, of those a repair lost (of every family, in the
// order they are closed), or of any family once the shop has products and
// stored closings. Where a repair's record names no table a family lacks,
// it is cleared.
ClosingLack WhatTheClosingLacks(Database &db);

// The tables a repair's record in the data file's header names (see
// database/lostreach.h).
QStringList RecordedLostTables(Database &db);

std::span<const NamedQuery> closingTableQueries();

} // namespace ulvo::totals
