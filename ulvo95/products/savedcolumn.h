#pragma once
// The columns a product editor's save writes from its record, named once for
// the statements that bind them and for the imports that add a row as the
// save would.
#include "ulvo95/products/plucolumns.h"

#include <QLatin1String>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace ulvo::products {

// A column the save writes from the record: its name, its parameter in the
// statements and its value. Left empty, an optional one keeps what a changed
// row holds, and a new row holds Null or, where defaulted, the column's
// default.
struct SavedColumn
{
    const char *column;
    const char *parameter;
    QVariant value;
    bool defaulted = false;
};

// Binds each column's value to its parameter.
inline void bindSaved(QSqlQuery &q, const std::vector<SavedColumn> &columns)
{
    for (const SavedColumn &c : columns)
        q.bindValue(QLatin1String(c.parameter), c.value);
}

// The columns of a row added from the record with what it holds in them,
// but those left to their default; the names made once for each set of
// columns, as an import asks for a row per product.
template <class Record, std::vector<SavedColumn> (*Columns)(const Record &)>
PluColumnValues addedValues(const Record &record)
{
    static const QStringList names = [] {
        QStringList made;
        for (const SavedColumn &c : Columns(Record{}))
            made << QString::fromLatin1(c.column);
        return made;
    }();
    std::vector<SavedColumn> saved = Columns(record);
    PluColumnValues columns;
    columns.reserve(qsizetype(saved.size()));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (!saved[i].defaulted || !saved[i].value.isNull())
            columns.push_back({names[qsizetype(i)], std::move(saved[i].value)});
    }
    return columns;
}

} // namespace ulvo::products
