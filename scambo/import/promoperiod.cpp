/*
 * Turns the start and end of an imported promotion into a period code, reading and writing
 * TabTimePeriod. AssignPromoPeriod parses both dates before it touches the database, then reuses,
 * creates, overwrites or takes over a period and returns its code. Refusals are logged and
 * answered with -1, while a busy database is thrown on to the caller.
 */
#include "scambo/import/promoperiod.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/installationlock.h"
#include "scambo/import/conversions.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QSqlQuery>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::scambo;

// One past the last usable code, 99; firstFreeCode arrives at it when 0 to 99 are all present.
constexpr int kNoFreeCode = 100;

// The values bind to the ? marks by position, so their order must follow the statement:
// writeLimits gives the code last for its UPDATE and first for its INSERT.
QSqlQuery run(Database &db, const QString &name, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.prepareSql(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    Database::exec(q, name);
    return q;
}

int firstFreeCode(Database &db)
{
    QSqlQuery q = run(db, QStringLiteral("qryFrmTimePeriodIn"),
                      QStringLiteral("SELECT IdTimePeriod FROM TabTimePeriod ORDER BY IdTimePeriod"), {});
    int counter = 0;
    // The walk depends on the ascending order and stops at the first gap: codes 0, 1, 2, 4 give 3.
    while (q.next()) {
        if (q.value(0).toInt() != counter)
            break;
        ++counter;
    }
    return counter;
}

void writeLimits(Database &db, int code, const QString &start, const QString &end)
{
    QSqlQuery q = run(db, QStringLiteral("qryEditTimePeriod"),
                      QStringLiteral("UPDATE TabTimePeriod SET StartTimePeriod = ?, EndTimePeriod = ? "
                                     "WHERE IdTimePeriod = ?"),
                      {start, end, code});
    // No affected row is taken to mean that the code does not exist yet. A takeover deletes the
    // row beforehand and so ends in the INSERT.
    if (q.numRowsAffected() == 0) {
        run(db, QStringLiteral("qryEditTimePeriod"),
            QStringLiteral("INSERT INTO TabTimePeriod (IdTimePeriod, StartTimePeriod, EndTimePeriod) VALUES (?, ?, ?)"),
            {code, start, end});
    }
}

} // namespace

int AssignPromoPeriod(Database &db, const PromoLine &promo, qint64 physical, importframe::ErrorLog &log)
{
    const auto refuse = [&](int text) {
        log.entry(LoadResString(text).arg(physical), std::nullopt, physical);
        return -1;
    };
    try {
        const std::optional<QDateTime> start = ReadImportDate(promo.start);
        const std::optional<QDateTime> end = ReadImportDate(promo.end);
        if (!start || !end)
            return refuse(kStrBadPeriod);
        const QString startText = UlvoConstant::DbDateTime(*start);
        const QString endText = UlvoConstant::DbDateTime(*end);

        int code = promo.code;
        if (promo.automatic) {
            QSqlQuery same = run(db, QStringLiteral("serTimePeriod_Search"),
                                 QStringLiteral("SELECT IdTimePeriod FROM TabTimePeriod WHERE StartTimePeriod = ? "
                                                "AND EndTimePeriod = ? AND IdTimePeriod BETWEEN 1 AND 99 "
                                                "ORDER BY IdTimePeriod"),
                                 {startText, endText});
            // The limits are compared as the same DbDateTime texts that writeLimits stores, so
            // automatic lines with equal limits share one period.
            if (same.next())
                return same.value(0).toInt();
            code = firstFreeCode(db);
        }
        // 100 passes because it leads to the takeover below; -1, 0 and 101 are refused.
        if (code < 1 || code > kNoFreeCode)
            return refuse(kStrBadCode);
        if (code < kNoFreeCode) {
            writeLimits(db, code, startText, endText);
            return code;
        }
        // No free code: a period no product refers to is taken over, the one
        // that ended first.
        QSqlQuery out = run(db, QStringLiteral("serTimePeriod_Out"),
                            QStringLiteral("SELECT t.IdTimePeriod FROM TabTimePeriod t WHERE t.IdTimePeriod "
                                           "BETWEEN 1 AND 99 AND NOT EXISTS (SELECT 1 FROM Plu p WHERE "
                                           "p.CodPromoTimePeriod = t.IdTimePeriod) ORDER BY t.EndTimePeriod, "
                                           "t.IdTimePeriod LIMIT 1"),
                            {});
        if (!out.next())
            return refuse(kStrNoFreePeriod);
        code = out.value(0).toInt();
        // The code has been read, so the SELECT is ended before the row it stands on is deleted.
        out.finish();
        run(db, QStringLiteral("qryEditTimePeriod"), QStringLiteral("DELETE FROM TabTimePeriod WHERE IdTimePeriod = ?"),
            {code});
        writeLimits(db, code, startText, endText);
        // The products of the period are sent again with its new limits.
        run(db, QStringLiteral("serTimePeriod_Plu"), QStringLiteral("UPDATE Plu SET fEdit = 1 WHERE CodPromoTimePeriod = ?"),
            {code});
        return code;
    } catch (const std::exception &e) {
        // A busy database says nothing about the line, so it must not become a log entry and -1;
        // other exceptions are reported as a bad period.
        if (IsBusy(e))
            importframe::rethrow(e);
        return refuse(kStrBadPeriod);
    }
}

} // namespace ulvo::scambo::import
