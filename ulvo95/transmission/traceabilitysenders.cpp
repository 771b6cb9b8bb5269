#include "ulvo95/transmission/traceabilitysenders.h"

#include "platform/error.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/carcassonline_56.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740carcass_45.h"
#include "rq740ol/scalefamily.h"
#include "rq740ol/timeperiod_41.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <functional>

namespace ulvo::transmission {

namespace {

using rq740ol::ScaleFamily;
using Rows = std::vector<QSqlRecord>;


using namespace ulvo::strings::transmission;

constexpr int kJobPeriodsKl = 84;
constexpr int kJobPeriodsVeldra = 85;

constexpr int kLineTextLength = 40;
constexpr int kPresetLines = 10;

const NamedQuery kQueries[] = {
    // The departments in use that take Non-Preset texts, or Preset carcasses:
    // all of them for -1, else the one named.
    {"qryTxRepartiCarcassa",
     "SELECT CodReparto, CodGroupScale FROM serRepartiUsatiCarcassa WHERE :CodReparto IN (-1, CodReparto) "
     "ORDER BY CodReparto"},
    {"qryTxRepartiCarcassaOnLine",
     "SELECT CodReparto, CodGroupScale FROM serRepartiUsatiCarcassaOnLine WHERE :CodReparto IN (-1, CodReparto) "
     "ORDER BY CodReparto"},
    // The texts of one kind, or of every kind for "*".
    {"qryTxCarcassaMsg",
     "SELECT TipoCarcassa, CodMsgCarcassa, DesMsgCarcassa FROM CarcassaMsg "
     "WHERE :TipoC IN ('*', CAST(TipoCarcassa AS TEXT)) ORDER BY TipoCarcassa, CodMsgCarcassa"},
    {"qryTxCarcassaFrm", "SELECT FORMATO, BarcodeText, Barcode2Text FROM CarcassaFrm ORDER BY rowid LIMIT 1"},
    {"qryFrmCarcassaOLTabAll", "SELECT NumRiga, CodTesto, DesTesto FROM CarcassaOnLineTab ORDER BY NumRiga, CodTesto"},
    // The Preset carcasses, never the model row.
    {"qryTxCarcassaOnLine",
     "SELECT Id, NumCarcassa, LineaTesto1, LineaTesto2, LineaTesto3, LineaTesto4, LineaTesto5, LineaTesto6, "
     "LineaTesto7, LineaTesto8, LineaTesto9, LineaTesto10, FontLineaTesto1, FontLineaTesto2, FontLineaTesto3, "
     "FontLineaTesto4, FontLineaTesto5, FontLineaTesto6, FontLineaTesto7, FontLineaTesto8, FontLineaTesto9, "
     "FontLineaTesto10, CodTestoLinea1, CodTestoLinea2, CodTestoLinea3, CodTestoLinea4, CodTestoLinea5, "
     "CodTestoLinea6, CodTestoLinea7, CodTestoLinea8, CodTestoLinea9, CodTestoLinea10, PesoLimite, "
     "DataMacellazione FROM CarcassaOnLine WHERE Id <> 999999 ORDER BY Id"},
    {"qryTxTimePeriod",
     "SELECT IdTimePeriod, DesTimePeriodSend, StartTimePeriod, EndTimePeriod, LUN, MAR, MER, GIO, VEN, SAB, DOM "
     "FROM TabTimePeriod ORDER BY IdTimePeriod"},
};

QString text(const QSqlRecord &row, const QString &column)
{
    return UlvoConstant::IsNullStr(row.value(column));
}

int number(const QSqlRecord &row, const QString &column)
{
    return UlvoConstant::IsNullLng(row.value(column));
}

// A moment as the database keeps it ("2026-03-05 09:07:30"); an invalid one
// when the text holds none.
QDateTime moment(const QSqlRecord &row, const char *column)
{
    const QString stored = text(row, QLatin1String(column)).trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(stored, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    return QDateTime();
}

// How a department's family receives a carcass record: its job and send, or nothing.
template <class Record>
struct Dispatch
{
    ScaleFamily family;
    int job;
    void (Record::*send)();
};

// The department walk: per department of the view (or the one named) whose
// family the dispatch names, a new record opened for it, filled, sent and logged.
// fill may leave a row out through the run (SenderRun::leftOut); it is told
// the department.
template <class Record>
SendResult walkDepartments(Database &db, const char *view, int department, std::span<const Dispatch<Record>> dispatch,
                           const std::function<void(Record &, SenderRun &, int)> &fill, const Progress &progress)
{
    SenderRun run(db, progress, dispatch.front().job);
    return run.run([&] {
        for (const QSqlRecord &row : ReadRows(db, view, {{":CodReparto", department}})) {
            const ScaleFamily family = rq740ol::scaleFamilyOf(number(row, QStringLiteral("CodGroupScale")));
            const auto to = std::find_if(dispatch.begin(), dispatch.end(),
                                         [family](const Dispatch<Record> &d) { return d.family == family; });
            if (to == dispatch.end())
                continue;
            run.job(to->job);
            Record record;
            const int code = number(row, QStringLiteral("CodReparto"));
            record.OpenCarcass(code);
            fill(record, run, code);
            (record.*to->send)();
            // One row a department: its line names the department.
            run.logged(record, LoadResString(kStrDepartment) + QString::number(code));
        }
    });
}

// The texts and the format go by one record in runs of their own, each
// under its own job name.
const Dispatch<rq740ol::Rq740Carcass_45> kCarcassTexts[] = {
    {ScaleFamily::KL, kStrJobCarcassTextsKl, &rq740ol::Rq740Carcass_45::SendCarcass},
    {ScaleFamily::VELDRA, kStrJobCarcassTextsVeldra, &rq740ol::Rq740Carcass_45::SendCarcassVELDRA},
};
const Dispatch<rq740ol::Rq740Carcass_45> kCarcassFormats[] = {
    {ScaleFamily::KL, kStrJobCarcassFormatKl, &rq740ol::Rq740Carcass_45::SendCarcass},
    {ScaleFamily::VELDRA, kStrJobCarcassFormatVeldra, &rq740ol::Rq740Carcass_45::SendCarcassVELDRA},
};

const Dispatch<rq740ol::CarcassOnLine_56> kPresets[] = {
    {ScaleFamily::T422, kStrJobCarcassPresetT422, &rq740ol::CarcassOnLine_56::SendCarcassT422},
    {ScaleFamily::VELDRA, kStrJobCarcassPresetVeldra, &rq740ol::CarcassOnLine_56::SendCarcassVELDRA},
};

using TextLine = void (rq740ol::CarcassOnLine_56::*)(const QString &, const QString &);
const std::array<TextLine, kPresetLines> kTextLines = {
    &rq740ol::CarcassOnLine_56::Text_1, &rq740ol::CarcassOnLine_56::Text_2, &rq740ol::CarcassOnLine_56::Text_3,
    &rq740ol::CarcassOnLine_56::Text_4, &rq740ol::CarcassOnLine_56::Text_5, &rq740ol::CarcassOnLine_56::Text_6,
    &rq740ol::CarcassOnLine_56::Text_7, &rq740ol::CarcassOnLine_56::Text_8, &rq740ol::CarcassOnLine_56::Text_9,
    &rq740ol::CarcassOnLine_56::Text_10};

} // namespace

std::span<const NamedQuery> traceabilityQueries()
{
    return kQueries;
}

CarcassLineLookup LoadCarcassLineLookup(Database &db)
{
    CarcassLineLookup lookup;
    for (const QSqlRecord &row : ReadRows(db, "qryFrmCarcassaOLTabAll")) {
        lookup.emplace(std::pair{number(row, QStringLiteral("NumRiga")), number(row, QStringLiteral("CodTesto"))},
                       text(row, QStringLiteral("DesTesto")));
    }
    return lookup;
}

QString CarcassLineText(const QString &text, const CarcassLineLookup &lookup, int line, int code)
{
    const auto entry = lookup.find({line, code});
    return (entry == lookup.end() ? text : text + entry->second).left(kLineTextLength);
}

SendResult SendCarcassMessages(Database &db, const QString &kind, int department, ScaleFamily, const Progress &progress)
{
    using Record = rq740ol::Rq740Carcass_45;
    using Add = void (Record::*)(int, const QString &);
    const std::pair<const char *, Add> adds[] = {
        {"1", &Record::AddOrigin}, {"2", &Record::AddCutting}, {"3", &Record::AddSlaughter},
        {"7", &Record::AddCategory}, {"8", &Record::AddRace}, {"9", &Record::AddType}};
    return walkDepartments<Record>(
        db, "qryTxRepartiCarcassa", department, kCarcassTexts,
        [&](Record &record, SenderRun &, int) {
            for (const QSqlRecord &row : ReadRows(db, "qryTxCarcassaMsg", {{":TipoC", kind}})) {
                const QString rowKind = text(row, QStringLiteral("TipoCarcassa"));
                for (const auto &[name, add] : adds) {
                    if (rowKind == QLatin1String(name))
                        (record.*add)(number(row, QStringLiteral("CodMsgCarcassa")),
                                      text(row, QStringLiteral("DesMsgCarcassa")));
                }
            }
        },
        progress);
}

SendResult SendCarcassFormats(Database &db, int department, ScaleFamily, const Progress &progress)
{
    using Record = rq740ol::Rq740Carcass_45;
    return walkDepartments<Record>(
        db, "qryTxRepartiCarcassa", department, kCarcassFormats,
        [&db](Record &record, SenderRun &, int) {
            const Rows rows = ReadRows(db, "qryTxCarcassaFrm");
            // Empty texts would wipe the format on the scales.
            if (rows.empty())
                throw Error(LoadResString(kStrNoCarcassFormat));
            const QSqlRecord &row = rows.front();
            record.AddFormat(text(row, QStringLiteral("FORMATO")));
            record.AddBarcode(text(row, QStringLiteral("BarcodeText")));
            record.AddBarcode2(text(row, QStringLiteral("Barcode2Text")));
        },
        progress);
}

SendResult SendCarcassOnLine(Database &db, int department, ScaleFamily, const Progress &progress)
{
    using Record = rq740ol::CarcassOnLine_56;
    return walkDepartments<Record>(
        db, "qryTxRepartiCarcassaOnLine", department, kPresets,
        [&db](Record &record, SenderRun &run, int to) {
            const Rows carcasses = ReadRows(db, "qryTxCarcassaOnLine");
            const CarcassLineLookup lookup = LoadCarcassLineLookup(db);
            for (const QSqlRecord &row : carcasses) {
                const int id = number(row, QStringLiteral("Id"));
                // A carcass the scales cannot take as it stands (a slaughter
                // date that is no date) is left out alone; the others go.
                try {
                    record.Add();
                    record.Id(id);
                    record.NumCarcassa(text(row, QStringLiteral("NumCarcassa")));
                    for (int n = 1; n <= kPresetLines; ++n) {
                        const QString line =
                            CarcassLineText(text(row, QStringLiteral("LineaTesto%1").arg(n)), lookup, n,
                                            number(row, QStringLiteral("CodTestoLinea%1").arg(n)));
                        (record.*kTextLines[std::size_t(n - 1)])(line,
                                                                 text(row, QStringLiteral("FontLineaTesto%1").arg(n)));
                    }
                    record.WeightLimit(UlvoConstant::IsNullDbl(row.value(QStringLiteral("PesoLimite"))));
                    record.SlaughterDate(text(row, QStringLiteral("DataMacellazione")));
                    record.Update();
                } catch (const rq740ol::RefusedRecord &e) {
                    run.leftOut(LoadResString(kStrCarcassLeftOut).arg(id).arg(to).arg(e.reason()));
                }
            }
        },
        progress);
}

SendResult SendTimePeriods(Database &db, ScaleFamily family, int department, const Progress &progress)
{
    if (family != ScaleFamily::KL && family != ScaleFamily::VELDRA)
        return {true, true};
    const bool kl = family == ScaleFamily::KL;
    const int job = kl ? kJobPeriodsKl : kJobPeriodsVeldra;
    SenderRun run(db, progress, job);
    return run.run([&] {
        if (!IsGroupUsed(db, family))
            return;
        run.job(job);
        rq740ol::TimePeriod_41 record;
        record.NewTimePeriod(0, 99);
        for (const QSqlRecord &row : ReadRows(db, "qryTxTimePeriod")) {
            const int id = number(row, QStringLiteral("IdTimePeriod"));
            // Period 0 is the empty entry: the record keeps no period there.
            if (id == 0)
                continue;
            std::array<int, 7> days{};
            const char *const names[] = {"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"};
            for (std::size_t d = 0; d < days.size(); ++d)
                days[d] = number(row, QLatin1String(names[d])) != 0 ? 1 : 0;
            record.AddTimePeriod(id, text(row, QStringLiteral("DesTimePeriodSend")), moment(row, "StartTimePeriod"),
                                 moment(row, "EndTimePeriod"), days[0], days[1], days[2], days[3], days[4], days[5],
                                 days[6]);
        }
        if (kl)
            record.SendTimePeriod(department);
        else
            record.SendTimePeriodVELDRA(department);
        run.logged(record);
    });
}

} // namespace ulvo::transmission
