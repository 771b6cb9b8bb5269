#pragma once
// How far the carrying forward of the databases got, weighed by the work it
// does rather than by its statements: one index over years of product
// totals is nearly all of it. A piece of work (a statement of a step, an
// object the settling removes or makes) weighs a page, and besides what the
// rows it goes through take on disk: those of the table an index is made
// on, or rows are copied from, changed in or removed from. While a statement
// runs, SQLite's steps tell how far it got, against the steps its program
// takes for each row (fewer for a row a partial index leaves out).
#include <QString>

#include <deque>
#include <functional>

namespace ulvo {

class Database;
class SqliteProgress;
struct SchemaObject;

class CarryMeter
{
public:
    // The share done is told in parts of kWhole, each time it changes.
    static constexpr int kWhole = 10000;

    // Weighs the work on db, with both files attached, and tells progress
    // (when there is one) how far it got.
    CarryMeter(const Database &db, std::function<void(int done, int total)> progress);

    // The steps SQLite worked are those watch counts.
    void countSteps(const SqliteProgress &watch) { m_watch = &watch; }

    // The work to come, piece by piece in the order it is done, weighed on
    // the tables as they stand before it: a statement of a step on the file
    // attached as schema; an object the settling removes (made false) or
    // makes there.
    void plan(const QString &statement, const QString &schema);
    void plan(const SchemaObject &object, const QString &schema, bool made);

    // The next piece planned starts, running statement: the one before it
    // is done.
    void start(const QString &statement);
    // SQLite went on with the piece under way.
    void worked();
    // Every piece is done.
    void finish();

private:
    struct Piece
    {
        qint64 weight = 0;
        qint64 rows = 0;      // those its program goes through one by one
        double kept = 1;      // the share of them a partial index keeps
    };
    // A piece going through table; condition: the one of a partial index.
    Piece weigh(const QString &schema, const QString &table, const QString &condition) const;
    void tell();

    const Database &m_db;
    std::function<void(int, int)> m_progress;
    const SqliteProgress *m_watch = nullptr;
    qint64 m_page = 4096;
    std::deque<Piece> m_planned;
    qint64 m_total = 0;
    qint64 m_done = 0;     // the weight of the pieces done
    Piece m_current;       // the piece under way: none before the first
    double m_expected = 0; // the steps it is to take, 0 when not known
    long long m_startedAt = 0;
    double m_share = 0;    // of the piece under way
    int m_told = -1;
};

} // namespace ulvo
