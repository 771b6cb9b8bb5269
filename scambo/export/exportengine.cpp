#include "scambo/export/exportengine.h"

#include "platform/cp1252.h"
#include "platform/newfile.h"
#include "resources/strings/ids/exporting.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740searchplu_09.h"
#include "rq740ol/scaletext.h"
#include "scambo/app/installationlock.h"
#include "scambo/export/exportrecord.h"
#include "scambo/import/importconfig.h"
#include "dbaccess/dberror.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/core/sharedstate.h"
#include "platform/locale.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>


namespace ulvo::scambo::exporting {

namespace {

using namespace ulvo::strings::exporting;
using ulvo::strings::scambo::kStrErrors;
using ulvo::strings::scambo::kStrExportDone;
using ulvo::strings::scambo::kStrRunning;
using ulvo::strings::scambo::kStrRunning2;

// Amounts in the reference currency (the tables keep the scales' units),
// weights in kilograms, pieces and the "WI" columns as the scales count them;
// DesPlu becomes the plain first line of the scale text once read.
#define ULVO_EXPORT_PLU_COLUMNS                                                                                    \
    "SELECT t.IdData AS IdData, t.CodReparto AS CodReparto, t.CodPlu AS CodPlu, t.BCodCustomer AS BCodCustomer, "  \
    "COALESCE((SELECT p.DesPlu FROM Plu p WHERE p.CodReparto = t.CodReparto AND p.CodPlu = t.CodPlu "              \
    "AND p.CodCustomer = t.BCodCustomer), '') AS DesPlu, "                                                        \
    "t.SalesValue / :Factor AS SalesValue, t.SalesWI AS SalesWI, t.TransactionCount AS TransactionCount, "         \
    "t.NormalValue / :Factor AS NormalValue, t.NormalWI AS NormalWI, "                                             \
    "t.OverrideValue / :Factor AS OverrideValue, t.OverrideWI AS OverrideWI, "                                     \
    "t.ZSecondValue / :Factor AS ZSecondValue, t.ZSecondWI AS ZSecondWI, "                                         \
    "t.ZThirdValue / :Factor AS ZThirdValue, t.ZThirdWI AS ZThirdWI, "                                             \
    "t.ZFreeValue / :Factor AS ZFreeValue, t.ZFreeWI AS ZFreeWI, "                                                 \
    "t.BSalesValue / :Factor AS BSalesValue, t.BTotalWeight / 1000.0 AS BTotalWeight, "                            \
    "t.BTransactionCount AS BTransactionCount, t.BTotalTareValue / 1000.0 AS BTotalTareValue, "                    \
    "t.Spare1 / :Factor AS Spare1, t.Spare2 / :Factor AS Spare2 "
// A family's export holds what its scales sold: a closing's rows belong to
// the family whose closing stamped them, as the closing journal tells, the
// common products of department 0 included, whichever networks link that
// department today. Where no journal row tells (a closing carried over from
// an archive that kept none, or one whose row a repair could not read), a
// closing is still one family's: the one that its departments linked to
// networks of one family alone name, when they name one and only one. A
// row of a closing that stays untold is placed by its department only where
// that department is one family's; else (the common products of department
// 0, sold under several families) it is no family's, left out of every
// family's export and said. A closing stored apart (Total_NonSeparabile)
// mixes new sales with those of closings exported already: it is left out.
#define ULVO_EXPORT_NOT_APART(alias)                                                                               \
    "AND NOT EXISTS (SELECT 1 FROM Total_NonSeparabile x WHERE x.IdData = " alias ".IdData) "
// The departments linked to networks of one family alone, with it.
#define ULVO_EXPORT_ONE_FAMILY                                                                                     \
    "(SELECT rr.CodReparto AS CodReparto, MIN(n.CodGroupScale) AS CodGroupScale FROM [Rete-Reparto] rr "            \
    "JOIN Rete n ON n.IdHostRete = rr.IdHostrete WHERE rr.CodReparto IS NOT NULL GROUP BY rr.CodReparto "           \
    "HAVING COUNT(DISTINCT n.CodGroupScale) = 1)"
// Each closing of the range no journal row tells, with the family its
// departments name (Fam; none unless they name one alone), read once.
#define ULVO_EXPORT_UNTOLD                                                                                         \
    "LEFT JOIN (SELECT o.IdData AS IdData, CASE WHEN COUNT(DISTINCT f.CodGroupScale) = 1 "                          \
    "THEN MIN(f.CodGroupScale) END AS Fam FROM (SELECT DISTINCT p.IdData AS IdData, p.CodReparto AS CodReparto "    \
    "FROM Total_Plu p WHERE p.IdData BETWEEN :DataDa AND :DataA AND NOT EXISTS (SELECT 1 FROM Total_Chiusura k "    \
    "WHERE k.IdData = p.IdData)) o LEFT JOIN " ULVO_EXPORT_ONE_FAMILY " f ON f.CodReparto = o.CodReparto "          \
    "GROUP BY o.IdData) c ON c.IdData = t.IdData "
#define ULVO_EXPORT_FAMILY_OF_ROW                                                                                  \
    "COALESCE(j.CodGroupScale, c.Fam, (SELECT d.CodGroupScale FROM " ULVO_EXPORT_ONE_FAMILY " d "                   \
    "WHERE d.CodReparto = t.CodReparto))"
#define ULVO_EXPORT_PLU_FROM                                                                                       \
    "FROM Total_Plu t LEFT JOIN Total_Chiusura j ON j.IdData = t.IdData " ULVO_EXPORT_UNTOLD                        \
    "WHERE (:Rep = '*' OR " ULVO_EXPORT_FAMILY_OF_ROW " = :Rep) " ULVO_EXPORT_NOT_APART("t")
// The subtotals keep the family of the scales each row was read from.
#define ULVO_EXPORT_PLU_SUB_FROM "FROM Total_Plu_Tmp t WHERE (:Rep = '*' OR t.CodGroupScale = :Rep) "
#define ULVO_EXPORT_CARCASS_COLUMNS                                                                                \
    "SELECT IdData, CarcassNumber, TotalValue / :Factor AS TotalValue, TotalWeight / 1000.0 AS TotalWeight, "      \
    "TotalItem, TransactionCount, LastPackDate, PreWeightModeWeight, WeightLimit, ExpiryDate, CodGroupScale "
#define ULVO_EXPORT_CARCASS_FROM(table)                                                                            \
    "FROM " table " c WHERE (:Rep = '*' OR CodGroupScale = :Rep) " ULVO_EXPORT_NOT_APART("c")
// Closing stamps are ISO text, so the range compares as text, both ends in.
#define ULVO_EXPORT_RANGE(column) "AND " column " BETWEEN :DataDa AND :DataA "

#define ULVO_EXPORT_APART(amount, table)                                                                            \
    "SELECT x.IdData, j.CodGroupScale, (SELECT " amount " FROM " table " p WHERE p.IdData = x.IdData) / :Factor "   \
    "FROM Total_NonSeparabile x LEFT JOIN Total_Chiusura j ON j.IdData = x.IdData "                                 \
    "WHERE (:Rep = '*' OR j.CodGroupScale = :Rep) AND x.IdData BETWEEN :DataDa AND :DataA AND x.Chiusure <> '' "     \
    "ORDER BY x.rowid"
// The closings a repair listed apart as not known (the list lost rows):
// those of the range that hold totals of the kind, how many, from when to
// when and their amount; one of no family the journal tells is any family's.
#define ULVO_EXPORT_UNTOLD_APART(amount, table)                                                                     \
    "SELECT COUNT(*), MIN(x.IdData), MAX(x.IdData), TOTAL((SELECT " amount " FROM " table " p "                     \
    "WHERE p.IdData = x.IdData)) / :Factor FROM Total_NonSeparabile x LEFT JOIN Total_Chiusura j "                  \
    "ON j.IdData = x.IdData WHERE x.Chiusure = '' AND x.IdData BETWEEN :DataDa AND :DataA "                         \
    "AND (:Rep = '*' OR j.CodGroupScale IS NULL OR j.CodGroupScale = :Rep) "                                       \
    "AND EXISTS (SELECT 1 FROM " table " p WHERE p.IdData = x.IdData)"

// The lines are written as they are read, in the order of the index on the
// stamp (see the data database's totals): each export has its count first,
// for its progress.
const NamedQuery kQueries[] = {
    {"qryExportTotPlu", ULVO_EXPORT_PLU_COLUMNS ULVO_EXPORT_PLU_FROM ULVO_EXPORT_RANGE("t.IdData")
                        "ORDER BY t.IdData, t.CodReparto, t.CodPlu, t.rowid"},
    {"qryExportTotPlu_Count", "SELECT COUNT(*) " ULVO_EXPORT_PLU_FROM ULVO_EXPORT_RANGE("t.IdData")},
    {"qryExportTotPluSub",
     ULVO_EXPORT_PLU_COLUMNS ULVO_EXPORT_PLU_SUB_FROM "ORDER BY t.CodReparto, t.CodPlu, t.rowid"},
    {"qryExportTotPluSub_Count", "SELECT COUNT(*) " ULVO_EXPORT_PLU_SUB_FROM},
    {"qryExportTotCarcassa", ULVO_EXPORT_CARCASS_COLUMNS ULVO_EXPORT_CARCASS_FROM("Total_Carcassa")
                             ULVO_EXPORT_RANGE("IdData") "ORDER BY IdData, CarcassNumber, rowid"},
    {"qryExportTotCarcassa_Count",
     "SELECT COUNT(*) " ULVO_EXPORT_CARCASS_FROM("Total_Carcassa") ULVO_EXPORT_RANGE("IdData")},
    {"qryExportTotCarcassaSub",
     ULVO_EXPORT_CARCASS_COLUMNS ULVO_EXPORT_CARCASS_FROM("Total_Carcassa_Tmp") "ORDER BY CodGroupScale, CarcassNumber, rowid"},
    {"qryExportTotCarcassaSub_Count", "SELECT COUNT(*) " ULVO_EXPORT_CARCASS_FROM("Total_Carcassa_Tmp")},
    // The last closing is the last one stored (the journal's order, then the
    // rows'), never the largest stamp: a closing taken with the PC's clock
    // ahead or in the hour the clocks go back does not stand for "the last".
    // The journal is walked back from its last row, each closing looked up
    // in the totals' index; only when it holds none of the family's are the
    // rows no journal row tells read, from the last stored back.
    {"qryExportTotPlu1",
     "SELECT DataF FROM (SELECT j.IdData AS DataF FROM Total_Chiusura j WHERE (:Rep = '*' OR j.CodGroupScale = :Rep) "
     ULVO_EXPORT_NOT_APART("j") "AND EXISTS (SELECT 1 FROM Total_Plu t WHERE t.IdData = j.IdData) "
     "ORDER BY j.rowid DESC LIMIT 1) "
     "UNION ALL SELECT DataF FROM (SELECT t.IdData AS DataF FROM Total_Plu t "
     "WHERE NOT EXISTS (SELECT 1 FROM Total_Chiusura j WHERE j.IdData = t.IdData) AND (:Rep = '*' OR "
     "(SELECT d.CodGroupScale FROM " ULVO_EXPORT_ONE_FAMILY " d WHERE d.CodReparto = t.CodReparto) = :Rep) "
     ULVO_EXPORT_NOT_APART("t") "ORDER BY t.rowid DESC LIMIT 1) LIMIT 1"},
    // The rows of the range that belong to no family the export can tell,
    // left out of each family's export: how many, and their amount.
    {"qryExportUntoldPlu",
     "SELECT COUNT(*), TOTAL(t.SalesValue) / :Factor, MIN(t.IdData), MAX(t.IdData) FROM Total_Plu t "
     "LEFT JOIN Total_Chiusura j ON j.IdData = t.IdData " ULVO_EXPORT_UNTOLD
     "WHERE :Rep <> '*' AND " ULVO_EXPORT_FAMILY_OF_ROW " IS NULL " ULVO_EXPORT_NOT_APART("t")
     ULVO_EXPORT_RANGE("t.IdData")},
    // The closings stored apart in the range, each with its family and amount.
    {"qryExportApartPlu", ULVO_EXPORT_APART("TOTAL(p.SalesValue)", "Total_Plu")},
    {"qryExportApartCarcassa", ULVO_EXPORT_APART("TOTAL(p.TotalValue)", "Total_Carcassa")},
    {"qryExportUntoldApartPlu", ULVO_EXPORT_UNTOLD_APART("TOTAL(p.SalesValue)", "Total_Plu")},
    {"qryExportUntoldApartCarcassa", ULVO_EXPORT_UNTOLD_APART("TOTAL(p.TotalValue)", "Total_Carcassa")},
    {"qryExportTotCarcassa1",
     "SELECT DataF FROM (SELECT j.IdData AS DataF FROM Total_Chiusura j WHERE EXISTS (SELECT 1 FROM Total_Carcassa c "
     "WHERE c.IdData = j.IdData AND (:Rep = '*' OR c.CodGroupScale = :Rep)) " ULVO_EXPORT_NOT_APART("j")
     "ORDER BY j.rowid DESC LIMIT 1) "
     "UNION ALL SELECT DataF FROM (SELECT c.IdData AS DataF " ULVO_EXPORT_CARCASS_FROM("Total_Carcassa")
     "AND NOT EXISTS (SELECT 1 FROM Total_Chiusura j WHERE j.IdData = c.IdData) ORDER BY c.rowid DESC LIMIT 1) LIMIT 1"},
};

#undef ULVO_EXPORT_APART
#undef ULVO_EXPORT_UNTOLD_APART
#undef ULVO_EXPORT_RANGE
#undef ULVO_EXPORT_NOT_APART
#undef ULVO_EXPORT_ONE_FAMILY
#undef ULVO_EXPORT_UNTOLD
#undef ULVO_EXPORT_FAMILY_OF_ROW
#undef ULVO_EXPORT_CARCASS_FROM
#undef ULVO_EXPORT_CARCASS_COLUMNS
#undef ULVO_EXPORT_PLU_SUB_FROM
#undef ULVO_EXPORT_PLU_FROM
#undef ULVO_EXPORT_PLU_COLUMNS

const QString kDbFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QVariant rep(ConfigTypeCode family)
{
    return family == ConfigTypeCode::All ? QVariant(QStringLiteral("*")) : QVariant(stored(family));
}

// The first line of a scale text without its codes and cell bars: the
// description as a file reader wants it.
QString plainDescription(const QVariant &scaleText)
{
    QString line = scaleText.toString().section(rq740ol::ScaleText::LineSeparator(), 0, 0);
    line.replace(QLatin1Char('|'), QLatin1Char(' '));
    return rq740ol::Rq740SearchPlu_09::StripControlCodes(line).simplified();
}

class ExportFailed : public Error
{
public:
    using Error::Error;
};

QString totalsQuery(int kind, const ExportRun &run)
{
    const bool sub = run.mode == TotalsMode::Subtotals;
    return kind == kCarcasses ? (sub ? QStringLiteral("qryExportTotCarcassaSub") : QStringLiteral("qryExportTotCarcassa"))
                              : (sub ? QStringLiteral("qryExportTotPluSub") : QStringLiteral("qryExportTotPlu"));
}

// The totals the run exports (the query named, or its count), run and read
// forward only: no row is kept once read.
QSqlQuery readTotals(Database &db, const QString &name, const ExportRun &run, bool count)
{
    QSqlQuery q = db.prepare(name);
    q.setForwardOnly(true);
    q.bindValue(QStringLiteral(":Rep"), rep(run.family));
    if (!count)
        q.bindValue(QStringLiteral(":Factor"), double(std::max(shared().gPriceFactor, 1)));
    if (run.mode != TotalsMode::Subtotals) {
        // Whole seconds, as the closings stamp them.
        q.bindValue(QStringLiteral(":DataDa"), run.from.toString(kDbFormat));
        q.bindValue(QStringLiteral(":DataA"), run.to.toString(kDbFormat));
    }
    Database::exec(q, name);
    return q;
}

// A closing's stamp and an amount of the reference currency, as the lines
// of what an export left out show them.
QString stampShown(const QVariant &stamp)
{
    return QDateTime::fromString(stamp.toString(), kDbFormat).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString amountShown(const QVariant &amount)
{
    return LoadResString(shared().gValutaRif == CurrencyCode::Euro ? strings::totals::kStrAmountEuro
                                                                   : strings::totals::kStrAmountLire)
        .arg(platform::AppLocale::toString(amount.toDouble(), shared().gPriceFactor > 1 ? 2 : 0));
}

// The closings stored apart that the range holds and the export leaves
// out, one line each: family, closing, amount in the reference currency.
QString apartLeftOut(Database &db, int kind, const ExportRun &run)
{
    if (run.mode != TotalsMode::Closed)
        return QString();
    QSqlQuery q = readTotals(
        db, kind == kCarcasses ? QStringLiteral("qryExportApartCarcassa") : QStringLiteral("qryExportApartPlu"), run, false);
    QStringList lines;
    while (q.next()) {
        const QVariant family = q.value(1);
        const int familyText = family.isNull() ? 0
                               : family.toInt() == 1 ? kStrFamilyT422
                               : family.toInt() == 2 ? kStrFamilyVeldra
                                                     : kStrFamilyKl;
        lines.append(LoadResString(kStrApartLeftOut)
                         .arg(familyText ? LoadResString(familyText) : QStringLiteral("-"), stampShown(q.value(0)),
                              amountShown(q.value(2))));
    }
    return lines.join(QLatin1Char('\n'));
}

// The page cache of the data database made small while a range is read
// once, the connection's own put back after: pages read once would fill the
// cache the writes of a send keep large, and the export's memory would grow
// with the range.
class SmallPageCache
{
public:
    explicit SmallPageCache(Database &db) : m_db(db)
    {
        QSqlQuery q = m_db.execSql(QStringLiteral("PRAGMA %1.cache_size").arg(QLatin1String(Database::kDataSchema)));
        m_size = q.next() ? q.value(0).toLongLong() : 0;
        m_db.execSql(QStringLiteral("PRAGMA %1.cache_size = -4096").arg(QLatin1String(Database::kDataSchema)));
    }
    ~SmallPageCache()
    {
        try {
            m_db.execSql(QStringLiteral("PRAGMA %1.cache_size = %2").arg(QLatin1String(Database::kDataSchema)).arg(m_size));
        } catch (const Error &e) {
            qWarning("%s", qPrintable(e.detail()));
        }
    }
    SmallPageCache(const SmallPageCache &) = delete;
    SmallPageCache &operator=(const SmallPageCache &) = delete;

private:
    Database &m_db;
    qint64 m_size = 0;
};

void tell(const ExportRun &run, const QString &text)
{
    if (run.status)
        run.status(text);
}

// The product totals of the range that belong to no family the export can
// tell, left out of a family's export: one line, empty when there are none.
QString untoldLeftOut(Database &db, int kind, const ExportRun &run)
{
    if (run.mode != TotalsMode::Closed || kind != kProducts || run.family == ConfigTypeCode::All)
        return QString();
    QSqlQuery q = readTotals(db, QStringLiteral("qryExportUntoldPlu"), run, false);
    if (!q.next() || q.value(0).toLongLong() == 0)
        return QString();
    return LoadResString(kStrUntoldLeftOut)
        .arg(q.value(0).toLongLong())
        .arg(amountShown(q.value(1)), stampShown(q.value(2)), stampShown(q.value(3)));
}

// The closings of the range that a repair could not tell were stored apart
// or not, left out: one line, empty when there are none.
QString untoldApartLeftOut(Database &db, int kind, const ExportRun &run)
{
    if (run.mode != TotalsMode::Closed)
        return QString();
    QSqlQuery q = readTotals(db,
                             kind == kCarcasses ? QStringLiteral("qryExportUntoldApartCarcassa")
                                                : QStringLiteral("qryExportUntoldApartPlu"),
                             run, false);
    const qint64 closings = q.next() ? q.value(0).toLongLong() : 0;
    if (closings == 0)
        return QString();
    if (closings == 1)
        return LoadResString(kStrUntoldApartOne).arg(stampShown(q.value(1)), amountShown(q.value(3)));
    return LoadResString(kStrUntoldApartMany)
        .arg(closings)
        .arg(stampShown(q.value(1)), stampShown(q.value(2)), amountShown(q.value(3)));
}

int exportTotals(Database &db, int kind, const ExportConfig &config, const ExportRun &run)
{
    const SmallPageCache cache(db);
    if (run.leftOut) {
        QStringList lines{apartLeftOut(db, kind, run), untoldApartLeftOut(db, kind, run), untoldLeftOut(db, kind, run)};
        lines.removeAll(QString());
        *run.leftOut = lines.join(QLatin1Char('\n'));
    }
    const QString name = totalsQuery(kind, run);
    int count = 0;
    {
        QSqlQuery counted = readTotals(db, name + QStringLiteral("_Count"), run, true);
        count = counted.next() ? counted.value(0).toInt() : 0;
    }
    if (count == 0)
        return ExitCode::ExportNoTotals;
    if (run.started)
        run.started(count);
    tell(run, LoadResString(kStrRunning) + QString::number(count) + LoadResString(kStrRunning2));

    const QList<ExportField> layout = config.layout();
    const QString skip = kind == kProducts ? import::NormalizeDeptList(run.skipDepartments) : QString();
    RecordContext context;
    context.formats = config.formats;
    context.kind = kind;
    context.currency = static_cast<int>(shared().gValutaRif);

    // Added to, an earlier export is taken only from a regular file under the
    // name, never through a link.
    platform::NewFile out(run.path);
    qint64 counter = 0;
    try {
        if (!out.open(run.append ? platform::NewFile::Start::WithOldContent : platform::NewFile::Start::Empty))
            throw ExportFailed(LoadResString(kStrNotWritten).arg(run.path, out.errorString()));
        qint64 rowNumber = 0;
        QSqlQuery rows = readTotals(db, name, run, false);
        while (rows.next()) {
            QSqlRecord row = rows.record();
            if (kind == kProducts)
                row.setValue(QStringLiteral("DesPlu"), plainDescription(row.value(QStringLiteral("DesPlu"))));
            ++counter;
            context.row = ++rowNumber;
            if (run.progress)
                run.progress(static_cast<int>(rowNumber));
            if (kind == kProducts) {
                const QVariant department = row.value(QStringLiteral("CodReparto"));
                if (department.isNull()) {
                    throw ExportFailed(LoadResString(kStrField).arg(rowNumber).arg(
                        QStringLiteral("CodReparto"), QStringLiteral("-"), LoadResString(kStrEmpty)));
                }
                // Left-out rows are not counted, so that "nrec" has no gaps.
                if (skip.contains(QStringLiteral(";%1;").arg(department.toLongLong()))) {
                    --counter;
                    continue;
                }
            }
            context.number = counter;
            const QString record = BuildRecord(layout, row, context) + QStringLiteral("\r\n");
            if (const QString bad = platform::Cp1252::firstUnencodable(record); !bad.isEmpty()) {
                throw ExportFailed(LoadResString(kStrNotEncodable).arg(platform::Cp1252::codePoint(bad))
                                   + QStringLiteral(" (%1)").arg(rowNumber));
            }
            const QByteArray bytes = platform::Cp1252::encode(record);
            if (!out.write(bytes))
                throw ExportFailed(LoadResString(kStrNotWritten).arg(run.path, out.errorString()));
        }
        // A read that stopped on an error is no end of the rows.
        if (rows.lastError().isValid())
            throw DbError(name, rows.lastError().text());
        if (!out.commit() || !out.close())
            throw ExportFailed(LoadResString(kStrNotWritten).arg(run.path, out.errorString()));
    } catch (const Error &e) {
        out.cancel();
        // A database another program holds, or a full disk, is no fault of
        // the export: the run ends busy, or says the disk is full.
        if (IsBusy(e) || DbError::IsDiskFull(e))
            throw;
        tell(run, LoadResString(kStrErrors) + e.message());
        if (run.error)
            *run.error = e.message();
        return kind == kProducts ? ExitCode::ExportPluErrors : ExitCode::ExportCarcassErrors;
    }
    if (run.written)
        *run.written = counter;
    tell(run, LoadResString(kStrExportDone));
    return ExitCode::Success;
}

QDateTime dayAt(const QDate &day, const QTime &time)
{
    return QDateTime(day, time);
}

QDateTime rangeEnd(Database &db, int kind, ConfigTypeCode family, const QDate &day, const QDate &today, const QTime &time)
{
    if (day != today || !IsLastTotalDayOption(db))
        return dayAt(day, time);
    const std::optional<QDateTime> last = LastClosing(db, kind, family);
    return last ? *last : dayAt(today, time);
}

} // namespace

int ExportPluTotals(Database &db, const ExportConfig &config, const ExportRun &run)
{
    ExportRun whole = run;
    // Whole seconds: a closing stamped within the last second is in.
    whole.from = QDateTime::fromString(run.from.toString(kDbFormat), kDbFormat);
    whole.to = QDateTime::fromString(run.to.toString(kDbFormat), kDbFormat);
    return exportTotals(db, kProducts, config, whole);
}

int ExportCarcassTotals(Database &db, const ExportConfig &config, const ExportRun &run)
{
    return exportTotals(db, kCarcasses, config, run);
}

std::optional<QDateTime> LastClosing(Database &db, int kind, ConfigTypeCode family)
{
    const QString name = kind == kCarcasses ? QStringLiteral("qryExportTotCarcassa1") : QStringLiteral("qryExportTotPlu1");
    QSqlQuery q = db.prepare(name);
    q.bindValue(QStringLiteral(":Rep"), rep(family));
    const QVariant value = Database::scalar(q, name);
    if (value.isNull())
        return std::nullopt;
    const QDateTime dt = QDateTime::fromString(value.toString(), kDbFormat);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

bool IsLastTotalDayOption(Database &db)
{
    QSqlQuery q = db.execSql(QStringLiteral("SELECT bLastTotalDay FROM Opzioni LIMIT 1"));
    return q.next() && q.value(0).toInt() != 0;
}

QDate LastTotalDate(Database &db, ConfigTypeCode family, const QDate &today)
{
    const std::optional<QDateTime> last = LastClosing(db, kProducts, family);
    return last ? last->date() : today;
}

QDateTime LastTotalDateFrom(Database &db, int kind, ConfigTypeCode family, const QDate &day, const QDate &today)
{
    return rangeEnd(db, kind, family, day, today, QTime(0, 0, 0));
}

QDateTime LastTotalDateTo(Database &db, int kind, ConfigTypeCode family, const QDate &day, const QDate &today)
{
    return rangeEnd(db, kind, family, day, today, QTime(23, 59, 59));
}

void registerExportQueries(NamedQueries &registry)
{
    // The program registers them with its commands, a test before it opens
    // its database: whichever comes first.
    if (!registry.contains(QString::fromLatin1(kQueries[0].name)))
        registry.add(kQueries);
}

} // namespace ulvo::scambo::exporting
