#pragma once
// The record-selection formulas the callers write, turned into an SQL
// condition whose values are bound, never pasted into the text:
//
//   {rptTotal_Reparto.IdData}  in Date (2001, 3, 1) to Date (2001, 3, 31)
//   ... and {rptTotal_Plu.CodReparto} = 4
//   {rptTabCarcassaMsgOffLine.TipoCarcassa}=7
//   True = True
//
// Accepted: fields in braces (record name, point, field; the record name must
// be the report's), whole and decimal numbers, texts between ' or ", Date (y,
// m, d), True and False; = <> < <= > >=; "in A to B"; and, or, not;
// parentheses. Keywords in any letter case. Anything else is refused with
// the position (1-based) and what was found.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ulvo::reports {

struct SqlCondition
{
    QString sql;             // "1" for an empty formula
    QVariantList values;     // in the order of the "?" of sql
    QStringList fields;      // every field named, for the caller's checks
};

// record: the report's record name; a field of another record is refused.
// Throws ReportError.
SqlCondition translateSelection(const QString &formula, const QString &record);

} // namespace ulvo::reports
