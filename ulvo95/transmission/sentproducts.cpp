#include "ulvo95/transmission/sentproducts.h"

#include "ulvo95/core/ulvoconstant.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace ulvo::transmission {

namespace {

// Appends one entry to a JSON list still open.
void append(QByteArray &list, QByteArrayView entry)
{
    if (list.size() > 1)
        list += ',';
    list += entry;
}

QByteArray closed(const QByteArray &list)
{
    return list + ']';
}

// Changes whenever a connection other than this one commits to the data
// database.
qint64 dataVersion(const Database &db)
{
    SqliteStatement version(db, QStringLiteral("PRAGMA %1.data_version").arg(QLatin1String(Database::kDataSchema)),
                            QStringLiteral("data_version"));
    return version.next() ? version.integer(0) : 0;
}

} // namespace

void SentProducts::start(const Database &db)
{
    m_moment = UlvoConstant::DbDateTime(QDateTime::currentDateTime()).toUtf8();
    m_dataVersion = dataVersion(db);
    SqliteStatement last(db, QStringLiteral("SELECT max(rowid) FROM Plu"), QStringLiteral("Plu"));
    m_lastRow = last.next() ? last.integer(0) : 0;
    last.reset();
}

void SentProducts::add(const SqliteStatement &q, int rowidColumn, int lastEditColumn)
{
    // A department of undated products lists every one: written straight as
    // JSON text, which SQLite takes as a set with no object to parse per row.
    if (q.isNull(lastEditColumn)) {
        append(m_undated, QByteArray::number(q.integer(rowidColumn)));
        return;
    }
    const QByteArrayView lastEdit = q.utf8(lastEditColumn);
    if (lastEdit.compare(m_moment) >= 0) {
        const QByteArray text = QJsonDocument(QJsonArray{QString::fromUtf8(lastEdit)}).toJson(QJsonDocument::Compact);
        append(m_sameSecond,
               '[' + QByteArray::number(q.integer(rowidColumn)) + ',' + text.sliced(1, text.size() - 2) + ']');
    } else if (!m_dated || lastEdit.compare(m_lastDated) > 0) {
        m_dated = true;
        m_lastDated = lastEdit.toByteArray();
    }
}

void SentProducts::refuse(qint64 rowid)
{
    append(m_refused, QByteArray::number(rowid));
}

void SentProducts::bind(SqliteStatement &q) const
{
    if (q.names(":P_LastRow"))
        q.bind(q.parameter(":P_LastRow"), m_lastRow);
    if (q.names(":P_LastDated")) {
        if (m_dated)
            q.bindUtf8(q.parameter(":P_LastDated"), m_lastDated);
        else
            q.bindNull(q.parameter(":P_LastDated"));
    }
    if (q.names(":P_Undated"))
        q.bindUtf8(q.parameter(":P_Undated"), closed(m_undated));
    if (q.names(":P_SameSecond"))
        q.bindUtf8(q.parameter(":P_SameSecond"), closed(m_sameSecond));
    if (q.names(":P_Refused"))
        q.bindUtf8(q.parameter(":P_Refused"), closed(m_refused));
}

bool SentProducts::othersWrote(const Database &db) const
{
    return dataVersion(db) != m_dataVersion;
}

} // namespace ulvo::transmission
