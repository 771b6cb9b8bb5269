#pragma once
// The products of one scale read back into a fixed-width file laid out by a
// product import configuration, so that the product import reads them in
// again. Only the rows with a position take part; the record is as long as
// the row that ends last, and each row's field text stands at its place:
// numbers zero-filled on the left (a fraction rounded, halves away from
// zero), texts filled with blanks and cut. A product with a number wider than
// its field is left out (cutting it would give another product) and named.
//
// The file is written in Windows-1252 beside itself and put in place only
// when complete: a failed or refused driver run, or any failure, leaves the
// earlier file as it was.
#include "scambo/import/importconfig.h"
#include "dbaccess/database.h"
#include "ulvo95/core/enums.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ulvo::scambo::import {

struct ReadBackRun
{
    ScaleFamily family = ScaleFamily::KL;  // of the configuration's type
    int scale = 0;      // IdScale of the scale asked
    ImportConfig config;
    QString path;       // the file to write
    // The product counter against the products the scale sent.
    std::function<void(qint64 row, qint64 max)> progress;
    std::function<void(const QString &text)> status;
};

struct ReadBackResult
{
    qint64 written = 0;
    QStringList leftOut;  // one text per product left out
};

// Writes the transmission log row (string 88), then the file. Throws Error
// with the driver's message when the run failed or was refused, and when the
// layout has no row with a position or the file cannot be written.
ReadBackResult ReadPluFromScale(Database &db, ReadBackRun &run);

// One product's line; the text of the first field too wide for its place in
// tooWide. Exposed for the line-layout tests.
struct LayoutRow
{
    QString name;
    int start = 0;
    int len = 0;
};
QList<LayoutRow> ReadBackLayout(const ImportConfig &config);
QString FieldText(const QVariant &value, int len);

// The scales of a family that the read-back offers: description and IdScale.
struct ScaleChoice
{
    QString description;
    int idScale = 0;
};
// Throws DbError.
QList<ScaleChoice> ImportScaleMachines(Database &db, ScaleFamily family);

} // namespace ulvo::scambo::import
