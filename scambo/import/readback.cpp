/*
 * Reads the products of one scale and writes them as fixed-width text lines, laid out by the same
 * configuration fields an import uses. ReadPluFromScale sorts the usable fields, resolves each
 * name to a getter once, receives the records, and then fills one blank line per record through
 * FieldText. A record with a value too wide for its columns is left out and reported, while driver
 * and file errors end the run with an Error. The enquiry stays open during the loop, so the error
 * exits after the receive call CloseTotal before they throw.
 */
#include "scambo/import/readback.h"

#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/newfile.h"
#include "resources/strings/ids/import.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740searchplu_09.h"
#include "dbaccess/database.h"
#include "ulvo95/core/transmissionlog.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::shell;
using ulvo::strings::import::kStrDriverFailed;
using ulvo::strings::import::kStrNoLayout;
using ulvo::strings::import::kStrNotWritten;
using ulvo::strings::import::kStrTooWide;
using ulvo::strings::scambo::kStrDone;
using ulvo::strings::scambo::kStrImporting;
using ulvo::strings::scambo::kStrProducts;

using Search = rq740ol::Rq740SearchPlu_09;
using Getter = QVariant (*)(const Search &);

struct Mapping
{
    const char *name;
    // A plain function pointer, which works because the lambdas in the table capture nothing.
    Getter value;
};

// The layout names the read-back knows, compared with their letter case.
const Mapping kMappings[] = {
    {"CodReparto", [](const Search &s) { return QVariant(s.CodReparto()); }},
    {"CodPlu", [](const Search &s) { return QVariant(s.CodPlu()); }},
    {"CodArticolo", [](const Search &s) { return QVariant(s.ArticleNumber()); }},
    {"CodIva1", [](const Search &s) { return QVariant(s.CodTax1()); }},
    {"CodIva2", [](const Search &s) { return QVariant(s.CodTax2()); }},
    {"CodGruppo", [](const Search &s) { return QVariant(s.CodLocalGroup()); }},
    {"Peso-Confezione", [](const Search &s) { return QVariant(s.UnitOfMeasure()); }},
    {"CodTara", [](const Search &s) { return QVariant(s.CodTare()); }},
    {"Open-Close", [](const Search &s) { return QVariant(s.PluType()); }},
    {"PzUnita", [](const Search &s) { return QVariant(s.Price()); }},
    {"PzPrimoPromo", [](const Search &s) { return QVariant(s.RetailPrice2()); }},
    {"PzSecondoPromo", [](const Search &s) { return QVariant(s.RetailPrice3()); }},
    {"Quantita", [](const Search &s) { return QVariant(s.PriceMultiple()); }},
    {"TipoPromo", [](const Search &s) { return QVariant(s.PromoType()); }},
    {"fMsgPromo", [](const Search &s) { return QVariant(s.MsgPromo()); }},
    {"CodMesPromo", [](const Search &s) { return QVariant(s.CodMsgPromo()); }},
    {"SogliaPeso1", [](const Search &s) { return QVariant(s.WeightBreak1()); }},
    {"SogliaPeso2", [](const Search &s) { return QVariant(s.WeightBreak2()); }},
    {"PesoLibero", [](const Search &s) { return QVariant(s.WeightFree()); }},
    {"PezziLiberi", [](const Search &s) { return QVariant(s.ItemsFree()); }},
    {"SogliaPezzi1", [](const Search &s) { return QVariant(s.ItemBreak1()); }},
    {"SogliaPezzi2", [](const Search &s) { return QVariant(s.ItemBreak2()); }},
    {"CodSconto1", [](const Search &s) { return QVariant(s.CodDiscount1()); }},
    {"CodSconto2", [](const Search &s) { return QVariant(s.CodDiscount2()); }},
    {"CodEtich-P", [](const Search &s) { return QVariant(s.CodLabel()); }},
    {"EAN", [](const Search &s) { return QVariant(s.EAN()); }},
    {"fBarCode", [](const Search &s) { return QVariant(s.BarCodeCnt()); }},
    {"CodSubrep", [](const Search &s) { return QVariant(s.SubDeptId()); }},
    {"CodMsg1", [](const Search &s) { return QVariant(s.CodMsg1()); }},
    {"CodMsg2", [](const Search &s) { return QVariant(s.CodMsg2()); }},
    {"TipoData1", [](const Search &s) { return QVariant(s.DatePrintCnt1()); }},
    {"DurataData1", [](const Search &s) { return QVariant(s.DateOffSet1()); }},
    {"TipoData2", [](const Search &s) { return QVariant(s.DatePrintCnt2()); }},
    {"DurataData2", [](const Search &s) { return QVariant(s.DateOffSet2()); }},
    {"CodPesoFix", [](const Search &s) { return QVariant(s.CodNetWeight()); }},
    {"CodBarCode", [](const Search &s) { return QVariant(s.CodBarCode()); }},
    {"fCarcassPlu", [](const Search &s) { return QVariant(s.CarcassPLU()); }},
    {"CodPromoTimePeriod", [](const Search &s) { return QVariant(s.CodPromoTimePeriod()); }},
    {"DesPluRTF1", [](const Search &s) { return QVariant(s.PluText1()); }},
    {"DesPluRTF2", [](const Search &s) { return QVariant(s.PluText2()); }},
    {"DesPluRTF3", [](const Search &s) { return QVariant(s.PluText3()); }},
};

Getter getterOf(const QString &name)
{
    for (const Mapping &m : kMappings) {
        if (name == QLatin1String(m.name))
            return m.value;
    }
    // Not an error: ReadPluFromScale leaves the columns of an unknown name blank but still counts
    // them in the record length.
    return nullptr;
}

} // namespace

QList<LayoutRow> ReadBackLayout(const ImportConfig &config)
{
    QList<LayoutRow> rows;
    for (const ImportField &f : config.fields) {
        // Fields without a valid position are dropped here, which lets the callers subtract 1 from
        // start and use len as a width without further checks.
        if (f.start >= 1 && f.len >= 1)
            rows.push_back({f.name, f.start, f.len});
    }
    // Rows are written in this order, so where columns overlap the field with the later start
    // overwrites. With equal starts the stable sort keeps the configuration's order, and the last
    // one wins.
    std::stable_sort(rows.begin(), rows.end(), [](const LayoutRow &a, const LayoutRow &b) { return a.start < b.start; });
    return rows;
}

// Fits a value to len characters, but only texts are cut. A number keeps all its digits and may
// come back longer than len, which the caller has to check.
QString FieldText(const QVariant &value, int len)
{
    // With len 4, "AB" is padded with two blanks and "ABCDEF" becomes "ABCD".
    if (value.typeId() == QMetaType::QString)
        return value.toString().leftJustified(len, QLatin1Char(' '), true);
    const double whole = std::round(value.toDouble());  // halves away from zero
    // Format 'f' with no decimals keeps large values free of an exponent. With len 5, 12.5 gives
    // "00013" and 123456 stays six characters long.
    const QString digits = QString::number(std::fabs(whole), 'f', 0);
    // The sign takes one of the columns: -7 with len 5 gives "-0007". The test uses the rounded
    // value, so -0.4 is written as zeros without a sign.
    if (whole < 0)
        return QLatin1Char('-') + digits.rightJustified(len - 1, QLatin1Char('0'));
    return digits.rightJustified(len, QLatin1Char('0'));
}

QList<ScaleChoice> ImportScaleMachines(Database &db, ScaleFamily family)
{
    QSqlQuery q = db.prepareSql(QStringLiteral(
        "SELECT s.DesScale AS DesMc, s.IdScale FROM \"Rete-Scale\" s JOIN Rete r ON r.IdHostRete = s.IdHostRete "
        "WHERE r.CodGroupScale = :P_TipoScale ORDER BY s.IdScale"));
    // The same stored form of the family that ReadPluFromScale passes to NewEnquiry.
    q.bindValue(QStringLiteral(":P_TipoScale"), stored(family));
    Database::exec(q, QStringLiteral("qryImportScale_Machines"));
    QList<ScaleChoice> scales;
    while (q.next())
        scales.push_back({q.value(0).toString(), q.value(1).toInt()});
    return scales;
}

ReadBackResult ReadPluFromScale(Database &db, ReadBackRun &run)
{
    const QList<LayoutRow> layout = ReadBackLayout(run.config);
    if (layout.isEmpty())
        throw Error(LoadResString(kStrNoLayout));
    int recordLength = 0;
    QList<Getter> getters;
    for (const LayoutRow &row : layout) {
        // The record ends at the furthest last column, not at the sum of the widths: fields at 1
        // with len 4 and at 10 with len 6 give 15, and columns 5 to 9 stay blank.
        recordLength = std::max(recordLength, row.start + row.len - 1);
        // One entry per layout row, null included, because the record loop uses the same index for
        // both lists.
        getters.push_back(getterOf(row.name));
    }

    // Taken before the scale is contacted, so the log entry carries the time the job began.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    Search search;
    search.NewEnquiry(stored(run.family));
    search.AddScale(run.scale);
    search.ReceiveTotal();
    // Logged before the error test, so a failed transmission leaves its entry too.
    ulvo::WriteLog(db, search.IsError(), stamp, LoadResString(kStrJob), search.MessageLog());
    if (search.IsError()) {
        search.CloseTotal();
        throw Error(LoadResString(kStrDriverFailed).arg(search.MessageLog().trimmed()));
    }

    // At least 1, so the progress callback is not given a total of 0 when no records came.
    const qint64 max = search.RecordCount() > 0 ? search.RecordCount() : 1;
    if (run.progress)
        run.progress(0, max);
    if (run.status)
        run.status(LoadResString(kStrImporting) + QString::number(search.RecordCount()) + LoadResString(kStrProducts));

    // Opened only after the receive succeeded, so a driver error ends the run before the output
    // file is opened.
    platform::NewFile file(run.path);
    if (!file.open()) {
        search.CloseTotal();
        throw Error(LoadResString(kStrNotWritten).arg(run.path, file.errorString()));
    }
    ReadBackResult result;
    qint64 counter = 0;
    // The advance stands in the loop header, so the continue for a left-out record still moves to
    // the next one.
    for (; !search.EOFTotal(); search.MoveNextTotal()) {
        ++counter;
        if (run.progress)
            run.progress(std::min(counter, max), max);
        QString line(recordLength, QLatin1Char(' '));
        QString tooWide;
        for (qsizetype i = 0; i < layout.size() && tooWide.isEmpty(); ++i) {
            if (!getters[i])
                continue;
            const LayoutRow &row = layout[i];
            const QVariant value = getters[i](search);
            const QString text = FieldText(value, row.len);
            // Only numbers get here, since FieldText cuts texts to the width. Writing the longer
            // text would push the following columns to the right.
            if (text.size() > row.len) {
                tooWide = LoadResString(kStrTooWide)
                              .arg(search.CodPlu())
                              .arg(search.CodReparto())
                              .arg(row.name, text)
                              .arg(row.len);
                break;
            }
            // The text is exactly row.len long at this point, so the line keeps its length and the
            // other fields their columns.
            line.replace(row.start - 1, row.len, text);
        }
        if (!tooWide.isEmpty()) {
            // The whole record is dropped rather than written with a cut number; the message goes
            // to the caller and the run continues.
            result.leftOut << tooWide;
            continue;
        }
        if (!file.write(platform::Cp1252::encode(line) + "\r\n")) {
            search.CloseTotal();
            throw Error(LoadResString(kStrNotWritten).arg(run.path, file.errorString()));
        }
        ++result.written;
    }
    search.CloseTotal();
    // Success is reported only after both commit and close, so a failure at the very end still
    // reaches the caller as an Error instead of a result.
    if (!file.commit() || !file.close())
        throw Error(LoadResString(kStrNotWritten).arg(run.path, file.errorString()));
    if (run.status)
        run.status(LoadResString(kStrDone));
    return result;
}

} // namespace ulvo::scambo::import
