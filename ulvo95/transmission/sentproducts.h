#pragma once
// What the marking of a product send needs to know of the rows its batch
// read, kept in memory while the send runs: a row is marked sent only while
// it is as the batch read it, so that a save made while the driver runs
// reaches the scales with the next send. Every save stamps LastEdit with the
// second it is made, which comes after the batch moment (taken before the
// reading). So a row is as read when:
// - it lies where a row lay at the batch moment: a row stored anew takes a
//   rowid above every one the table had;
// - and its LastEdit is no later than the latest one read before the batch
//   moment; or it is one of the rows read with a LastEdit from that second
//   on, with that LastEdit still; or one read without a LastEdit, still
//   without one;
// - and it is not a row the batch read and left out (refused).
// Only the rows read with a LastEdit of the batch moment's second or later,
// or none, are listed one by one; the others take two values.
// Another program's save need not stamp a LastEdit after the moment (an
// import stamps the second it began in, a period import none): when any
// other program committed to the data database since the moment, the
// marking is given up and every row stays to be sent.
#include "dbaccess/database.h"
#include "dbaccess/sqlitestatement.h"

#include <QByteArray>
#include <QtGlobal>

// The rows of Plu that the send read and that nobody saved since, as above;
// its values are bound by SentProducts::bind.
#define ULVO_SENT_AS_READ                                                                                      \
    "(Plu.rowid <= :P_LastRow AND (Plu.LastEdit <= :P_LastDated "                                             \
    "OR (Plu.LastEdit IS NULL AND Plu.rowid IN (SELECT value FROM json_each(:P_Undated))) "                   \
    "OR (Plu.rowid, Plu.LastEdit) IN (SELECT j.value ->> 0, j.value ->> 1 FROM json_each(:P_SameSecond) j)) " \
    "AND " ULVO_SENT_NOT_REFUSED ")"
// A row the batch read but did not send stays to be sent.
#define ULVO_SENT_NOT_REFUSED "Plu.rowid NOT IN (SELECT value FROM json_each(:P_Refused))"

namespace ulvo::transmission {

class SentProducts
{
public:
    // The batch moment, taken before the reading begins.
    void start(const Database &db);

    // The row at the current position of q: its rowid and its LastEdit in
    // those columns (the rowid is read only for a row to list).
    void add(const SqliteStatement &q, int rowidColumn, int lastEditColumn);
    // A row read and left out of the batch.
    void refuse(qint64 rowid);

    // Binds the values of ULVO_SENT_AS_READ or ULVO_SENT_NOT_REFUSED that q
    // names.
    void bind(SqliteStatement &q) const;

    // Whether another connection committed to the data database since the
    // batch moment. Asked inside the marking's transaction after its
    // statements ran: their locks keep any other commit out until it ends.
    bool othersWrote(const Database &db) const;

private:
    QByteArray m_moment;
    qint64 m_dataVersion = 0;
    qint64 m_lastRow = 0;
    bool m_dated = false;  // a row was read with a LastEdit before the moment
    QByteArray m_lastDated;
    QByteArray m_sameSecond = QByteArrayLiteral("[");  // each list closed by bind()
    QByteArray m_undated = QByteArrayLiteral("[");
    QByteArray m_refused = QByteArrayLiteral("[");
};

} // namespace ulvo::transmission
