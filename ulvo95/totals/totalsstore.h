#pragma once
// The SQL of the totals: the received-totals tables the readers fill, the
// appends of a closing into the permanent tables, the rows the readers ask
// for, and the clearings still owed to the scales.
#include "rq740ol/scalefamily.h"
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "dbaccess/rowinserter.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace ulvo::totals {

// One department of a scale network, as serRepartiUsati gives it.
struct UsedDepartment
{
    int codReparto = 0;
    std::optional<rq740ol::ScaleFamily> family;  // empty CodGroupScale matches no family
    bool isSubRep = false;
};

// One machine, as the view serTotalMacchine gives it.
struct NetworkMachine
{
    int idScale = 0;
    int idHostRete = 0;
    int idSlave = 0;
    int codReparto = 0;
    std::optional<rq740ol::ScaleFamily> family;
};

// A closing whose totals were stored but whose scales were not cleared, as
// the journal gives it.
struct PendingClearing
{
    rq740ol::ScaleFamily family = rq740ol::ScaleFamily::KL;
    QString stamp;  // "dd/mm/yyyy hh:mm:ss" of the closing
    // Every closing of the family stored since the scales were last cleared,
    // the first one (stamp) included, in order.
    QStringList stamps;
    // As installations that journalled clearings by part recorded them: the
    // parts of the scales cleared since ("totali", "carcassa", "reparto 8",
    // "macchina 20") and how many of stamps were then off the scales (for a
    // part, only the closings from that index on are still on the scales);
    // and the parts whose clearing was stopped with no answer, with how many
    // of stamps it would have taken off.
    std::map<QString, int> cleared;
    std::map<QString, int> unknownSince;
    // What a clearing that reached some scales and not others left on the
    // others, once they were read to hold exactly that (Total_Residuo): of
    // each part, the latest one of the chain.
    struct Remainder
    {
        int closing = 0;       // the index in stamps of the closing it was read under
        std::set<int> scales;  // the scales that hold it
    };
    std::map<QString, Remainder> remainders;
    // The closings (indices in stamps) stored apart (Total_NonSeparabile):
    // each row of theirs is the whole reading of its part (or of its one
    // scale) then, so it holds what the earlier closings left there.
    std::set<int> apart;
    // Of those, the closings a repair listed apart as not known (the list
    // lost rows; no owed closings named): whether their rows hold what the
    // earlier closings left on the scales is not known.
    std::set<int> untoldApart;
    // A repair lost rows of the machine totals (see database/lostreach.h):
    // a closing's missing row of a scale does not tell that it stored
    // nothing of it.
    bool machinesLost = false;
};

// Where a closing stands, as its journal row says.
enum class ClosingState {
    Stored = 1,           // its totals are stored; no clearing started yet
    Clearing = 2,         // its clearing is under way (or was stopped dead in it)
    Cleared = 3,          // the scales answered that they were cleared
    ClearingRefused = 4,  // the scales refused (some of) the clearing
};

struct JournalEntry
{
    rq740ol::ScaleFamily family = rq740ol::ScaleFamily::KL;
    ClosingState state = ClosingState::Stored;
    QStringList parts;   // the parts of the scales whose clearing the scales confirmed
    QString inProgress;  // the part whose clearing was started and not yet answered
    QDateTime started;   // when it started
};

std::span<const NamedQuery> totalsQueries();
std::span<const NamedQuery> totalsViews();

// Inserts rows of one received-totals table by position through the bulk
// insert path, every value bound straight with its own type; the stamp
// (IdData, the first column) is bound once for all of them.
class TotalRowInserter
{
public:
    TotalRowInserter(Database &db, const QString &table, int columns, const QString &idData);
    // The values after IdData, in column order, as many as the table has.
    // Throws DbError naming the table when the row is refused.
    template <class... Values>
    void insert(const Values &...values)
    {
        Q_ASSERT(int(sizeof...(values)) + 1 == m_rows.columns());
        int parameter = 2;
        (bindValue(parameter++, values), ...);
        m_rows.insert();
    }
    int inserted() const { return int(m_rows.inserted()); }

private:
    void bindValue(int parameter, qint32 value) { m_rows.bind(parameter, value); }
    void bindValue(int parameter, double value) { m_rows.bind(parameter, value); }
    // A null text is Null, as the database layer binds it.
    void bindValue(int parameter, const QString &value);

    ulvo::RowInserter m_rows;
};

// While the outermost one lives, the pages a transaction writes stay in
// memory until its commit: SQLite writes none of them to the file on the
// way, which would sync the journal each time. A closing or a reading of
// thousands of rows then syncs its journals once, at the commit; what the
// transaction stores and when it becomes durable do not change.
class PagesInMemory
{
public:
    explicit PagesInMemory(Database &db);
    ~PagesInMemory();
    PagesInMemory(const PagesInMemory &) = delete;
    PagesInMemory &operator=(const PagesInMemory &) = delete;

private:
    Database &m_db;
};

// The stamp as the database stores it; throws Error when it is no date.
QString dbStamp(const QString &stamp);

// Runs a saved query without values. Throws DbError.
void run(Database &db, const QString &name);
// Runs a saved append query and checks that it wrote every row of its
// source (expected); a shortfall throws Error, so no row is lost unseen.
void append(Database &db, const QString &name, qint64 expected);
qint64 rowCount(Database &db, const QString &table);
// Rows of source grouped as the named group query groups them.
qint64 groupCount(const QString &countQuery);

std::vector<UsedDepartment> usedDepartments(Database &db);
// The departments a reading of the family asks for (subDepartmentsOnly:
// those whose scale model keeps department totals), in the order of
// serRepartiUsati, and the common products' department 0 for the KL and
// VELDRA families in use; then (but with networkOnly) the departments no
// network links whose sales the family's scales may hold (see
// departmentsMayHold).
std::vector<int> departmentsRead(Database &db, rq740ol::ScaleFamily family, bool subDepartmentsOnly,
                                 bool networkOnly = false);
// The departments linked to networks of more than one family, one of them
// family, each with the names of its families ("KL, SERIE R"): a closing
// cannot read them whole.
std::vector<std::pair<int, QString>> departmentsOfSeveralFamilies(Database &db, rq740ol::ScaleFamily family);
// The departments that keep carcass totals (clearing: those whose carcass
// totals are cleared at the closing), and those whose carcass totals a
// closing of the family read that no longer keep them by their mode (see
// noteDepartments), read and cleared as long as the scales may hold them.
std::vector<int> carcassDepartments(Database &db, rq740ol::ScaleFamily family, bool clearing, std::optional<int> department);
std::vector<NetworkMachine> machines(Database &db);
// IdScale of the family's machines, or of its department's, as the network
// lists them.
std::vector<int> scalesOf(Database &db, rq740ol::ScaleFamily family, std::optional<int> department = std::nullopt);
// What the closings of a family noted of a department (Total_RepartoBilance).
struct DepartmentNote
{
    enum class State {
        None = 0,      // nothing of it on the scales, as far as the products' archive tells
        MayHold = 1,   // a product of it may be on them, and so may sales
        SaidNone = 2,  // a person said they hold neither any more
    };
    State state = State::None;
    bool carcass = false;  // a closing read its carcass totals
};
std::map<std::pair<rq740ol::ScaleFamily, int>, DepartmentNote> departmentNotes(Database &db);
// The departments whose sales the family's scales may hold and that no
// network of the family links, so that no reading of it reaches them for
// sure: those its closings noted on its networks (or read sales of beyond
// them), those it stored since its last confirmed clearing, and those no
// network links that have a product the scales may hold and no closing of
// any family noted (which family's scales hold them, the database cannot
// tell); none that a person said the scales hold nothing of any more.
// Department 0 is read under every family: never one of them. knownOnly:
// those its closings noted or stored alone.
std::set<int> departmentsMayHold(Database &db, rq740ol::ScaleFamily family, bool knownOnly = false);
// Of them, those the reading just made (its kinds, as Plan::kinds names
// them) has no line of, not even one of noughts: none of its readings
// reached them, and a clearing would take their sales unread. None where
// the figures that count every sale (the grand total's, T422's machines')
// are all nought: the scales hold nothing of any department.
std::set<int> departmentsUnread(Database &db, rq740ol::ScaleFamily family, const QStringList &kinds);
// The departments as the texts name them ("reparto 6 (Gastronomia)").
QStringList departmentNames(Database &db, const std::set<int> &departments);
// departmentsMayHold, named.
QStringList departmentsOffNetwork(Database &db, rq740ol::ScaleFamily family);
// Notes, in the transaction of a closing of the family that stores, what its
// reading tells of the departments: each one its networks link (the scales
// may hold it where a product of it may be on them, else nothing), each one
// it read sales of beyond them, those a person said the scales hold none of
// (saidNone), and whose carcass totals it read or found none of.
void noteDepartments(Database &db, rq740ol::ScaleFamily family, const std::set<int> &saidNone);
// The departments the carcass reading just made has lines of (see
// noteDepartments).
void noteCarcassLines(Database &db, const std::set<int> &departments);
// The operators (merchandise groups) the archive lists.
std::vector<int> operators(Database &db);
std::vector<int> merchandiseGroups(Database &db);
// The operators (merchandise groups) a reading of the family asks for:
// every code the editors save, every code the archive lists, and every code
// the family's closings stored since its last confirmed clearing, so that
// the clearing takes nothing unread that the scales hold under a code the
// archive no longer lists. The enquiry names the family's group of scales:
// every scale of it answers for every code asked.
std::vector<int> operatorsRead(Database &db, rq740ol::ScaleFamily family);
std::vector<int> groupsRead(Database &db, rq740ol::ScaleFamily family);

// The codes (the first key column's) a reading of table asked where every
// scale that holds one answers for it: the family's group of scales, or the
// network's groups of a department. A key of them with no row read holds
// nothing on the scales; a key of any other code with no row was not read,
// which is never nought and never proves a clearing. A reading that notes
// nothing (the grand and carcass totals, T422's) asked every key it may
// hold. Each reading of a table forgets what the last one noted.
void noteAnswered(Database &db, const QString &table, const std::vector<int> &codes);
void forgetAnswered(Database &db, const QString &table);
// The codes noted for table; std::nullopt when its reading noted none.
std::optional<std::set<qint64>> answeredCodes(Database &db, const QString &table);
// CodPlu of the base products of a department (no customer variants, no
// weight-range rows), in table order.
std::vector<int> baseProducts(Database &db, int department);

// The products of the last product reading, by department, as received.
std::map<int, std::set<int>> productsRead(Database &db);

// NumGroupScale of the family; 0 when it has none.
int numGroupScale(Database &db, rq740ol::ScaleFamily family);
// The family has a department linked to a scale network.
bool isGroupUsed(Database &db, rq740ol::ScaleFamily family);

// Writes ValoreIva of VAT codes 0 to 9 into the first permanent grand-total
// row of the closing; nothing when there is no such row or no VAT row.
void storeVatRates(Database &db, const QString &stamp);

// The closing journal (Total_Chiusura). The latest closing stored, of any
// family, by any program (the latest in the order the journal stored them,
// whatever its stamp says): its stamp as the wall clock read it and its family.
struct LastClosing
{
    QDateTime stamp;
    rq740ol::ScaleFamily family = rq740ol::ScaleFamily::KL;
};
std::optional<LastClosing> lastClosing(Database &db);
// A closing has the stamp (to the second).
bool isClosingStamp(Database &db, const QDateTime &stamp);
// The received tables of kinds, as the closing of stamp is about to append
// them, hold some figure other than 0 (a sale, a return): the reports will
// show that closing; one that stores nothing is in none of them. Reads the
// day's reading only, never the history.
bool readingHoldsFigures(Database &db, const QStringList &kinds, const QString &stamp);
// The stamps of the closings after the moment, in order.
std::vector<QDateTime> closingsAfter(Database &db, const QDateTime &after);
// The closing's row, written in its transaction with its totals; throws
// DbError when another closing has the stamp.
void journalStored(Database &db, rq740ol::ScaleFamily family, const QString &stamp);
// Where the closing of stamp stands now.
void journalSet(Database &db, const QString &stamp, const JournalEntry &entry);
std::optional<JournalEntry> journalEntry(Database &db, const QString &stamp);
// The owed closings' clearings are settled as the retry learned them: none
// is under way any longer, and a part recorded as a whole whose clearing was
// stopped unanswered is cleared or not as the user said (cleared).
void journalSettled(Database &db, const PendingClearing &pending, bool cleared);

// The owed clearing of the family, as the journal says: the family's
// closings since its last one whose clearing the scales confirmed whole;
// none when there are none.
std::optional<PendingClearing> pendingClearing(Database &db, rq740ol::ScaleFamily family);
// An installation that kept the owed state apart (a table of its own and a
// file beside the data database) has it moved into the journal, once, in one
// transaction; the table is dropped. Called by pendingClearing.
void migrateOwedState(Database &db);

// The columns that key a row of the received table, which are its first
// ones after IdData ("CodReparto", "CodPlu", "BCodCustomer"): a reading
// holds each key once. Empty for the grand, carcass and promotion totals,
// which carry no key of their own.
QStringList keyColumns(const QString &table);

// What the reading checks take of the received product rows (Total_Plu_Sub).
struct ProductFigures
{
    double products = 0;    // the sum of SalesValue
    double topProduct = 0;  // the largest SalesValue; 0 without rows
    double sold = 0;        // the sum of SalesValue + OverrideValue
    double topCount = 0;    // the largest TransactionCount, either sign
    // The product that weighs or counts the most beyond what its
    // transactions can: its largest weight or count and its transactions.
    struct Beyond
    {
        QString department;
        QString plu;
        double quantity = 0;
        double transactions = 0;
    };
    std::optional<Beyond> beyond;
};

// One received product row as the checks read it: CodReparto, CodPlu,
// SalesValue, OverrideValue, TransactionCount, BTransactionCount and the
// seven weights or counts (NormalWI, OverrideWI, ZSecondWI, ZThirdWI,
// ZFreeWI, BTotalWeight, SalesWI); none for a Null.
inline constexpr int kProductColumns = 13;
using ProductRow = std::array<std::optional<double>, kProductColumns>;

// The figures of rows, summed and compared as SQL's TOTAL, MAX and ABS do.
class ProductFiguresSum
{
public:
    void add(const ProductRow &row);
    ProductFigures figures() const;

private:
    ProductFigures m_figures;
    std::optional<double> m_topProduct;
};

// Gathers the figures of the rows a product reading inserts into
// Total_Plu_Sub, as it inserts them, so that the checks need not read
// those rows again: noted once every row is in, they stand until anything
// else writes the table.
class ReceivedProducts
{
public:
    // Before the reading empties the table: what was noted is forgotten.
    explicit ReceivedProducts(Database &db);
    // The values of the next row after IdData, in column order.
    void add(std::span<const double> values);
    // The rows inserted, all of them in the table now.
    void note(qint64 rows);

private:
    Database &m_db;
    std::array<int, kProductColumns> m_positions{};  // of each column among the values
    ProductFiguresSum m_sum;
};

// The figures of the received product rows: as a reading noted them while
// they stand, else read from the table.
ProductFigures productFigures(Database &db);

// The relations a closing's readings of the family must keep, checked on
// the received tables before anything is stored or cleared: empty when they
// hold, else which figures break which. KL and VELDRA: one grand line;
// grand total = sum of the products (and, departmentsRead, of the
// departments; KL also of the machines) within the discounts, voids and
// returns the grand line holds beyond them; no product above the grand
// total. T422: the machines' total = the products' sales and overrides; no
// product above it, unless partlyCleared (some of the T422 parts were
// cleared since the closings still owed: products and machines then hold
// different days). Weights and counts likewise: no product with more
// transactions than the grand total (T422: the machines) counts, and none
// that weighs or counts more than its transactions can.
QString readingDistrust(Database &db, rq740ol::ScaleFamily family, bool departmentsRead, bool partlyCleared);

// ---- What the owed closings left on the scales -------------------------------

// The scale of a row that the family's scales hold together.
inline constexpr int kTogether = -1;

// Where rows an owed closing stored lie on the scales: the closing (its
// index in the owed chain), the part of the scales whose clearing takes
// them ("totali": the KL and VELDRA sales and machine totals; "reparto 8":
// the T422 products of a department; "macchina 20": a T422 machine;
// "carcassa") and, for a row of one scale (machine totals), that scale;
// kTogether for the rows the family's scales hold together.
struct StoredPlace
{
    int closing = 0;
    QString part;
    int scale = kTogether;
    // The rows are the part's remainder read under the closing (see
    // PendingClearing::remainders), not rows a closing stored.
    bool remainder = false;
};
// The places of the rows of kinds that the owed closings stored, each once,
// and those of the latest remainder of each part.
std::vector<StoredPlace> storedPlaces(Database &db, const QStringList &kinds, const PendingClearing &pending);

// One scale's machine totals: the closing that stored them (its index in
// the owed chain; -1 for a reading) and the figures in column order
// (SalesValue, SalesTransactionCount, CounterValue, PrePackValue,
// TransactionCount, TotalWeight).
struct MachineFigures
{
    int closing = -1;
    int scale = 0;
    std::array<double, 6> figures = {};
};
inline constexpr std::size_t kSalesTransactionCount = 1;
inline constexpr std::size_t kTransactionCount = 4;
std::vector<MachineFigures> storedMachines(Database &db, const PendingClearing &pending);
std::vector<MachineFigures> receivedMachines(Database &db);

// What the scales hold of a place: still all of it (On: it is taken off the
// reading), none of it (Off), or, for a part some of whose scales were
// cleared when the scales have sold nothing since, exactly what is read now
// (Left: nothing of that part's reading is new); or, for a place whose
// scales cannot be told apart once they sold, some of it mixed with new
// sales (Apart: nothing is taken off, and the part's reading is stored apart).
enum class Held { On, Off, Left, Apart };
struct PlaceHeld
{
    StoredPlace place;
    Held held = Held::On;
};

// What the user can compare with the scales when the outcome of places is
// not known: the transactions and the value that the owed closings stored
// there, each place once (a place that a remainder or a closing stored apart
// stands for is not among them: it would count the same sales again), and
// those read now of their parts (the grand totals of KL and VELDRA, the T422
// machines' or products', the carcasses').
struct OwedFigures
{
    qint64 storedCount = 0;
    double storedValue = 0;
    qint64 readCount = 0;
    double readValue = 0;
    // The figures are the products' (no grand or machine totals of the
    // places: T422's department products), not the scales' own.
    bool products = false;
};
OwedFigures owedFigures(Database &db, const QStringList &kinds, const PendingClearing &pending,
                        const std::vector<StoredPlace> &places);
// One key of a kind as the owed closings stored it on places and as the
// scales read it now: its transactions, and the first other figure that
// differs where the transactions are as many.
struct KeyFigures
{
    QString kind;     // as the closing's plan names it: "Plu", "Reparto", "Macchina" ...
    QStringList key;  // the key's values, in its columns' order
    qint64 storedCount = 0;
    qint64 readCount = 0;
    QString figure;   // the stored column of the figure that differs; empty for a key with fewer
    double stored = 0;
    double read = 0;
};
// Every key of kinds that the owed closings stored on places (a product, a
// department, a group, an operator, an hour, a scale's machine totals, the
// grand total, a carcass, a department's manual operations, a product's
// promotion), against the rows the scales read now of the places' parts
// (of one scale's rows, of those scales alone). Between two clearings a
// scale's counters only grow: so, were the places still on the scales, no
// key could read fewer transactions than stored. A key proves by its other
// figures only what its record accounts for: the grand, operator and hourly
// totals count every sale, return and void that changes them (a sale or a
// return as a transaction and the return apart, a void apart) and carry
// every discount in values of their own, so that as many of every count
// and the same discounts with any other figure is no scale still holding
// the places; a discount moved there (one given on a line already sold
// counts no receipt) leaves the key open, since it moves the other values
// with it; the other records (products, departments, machines, carcasses,
// promotions; groups and manual operations, which count returns) have no
// count of their own for a void or a discount, nor most for a return,
// which may change their figures with no transaction there: as many
// transactions with another figure proves nothing of them, and leaves the
// key open.
struct KeysCompared
{
    bool held = false;                  // the places hold some stored transaction
    std::optional<KeyFigures> fewer;    // a key that reads fewer transactions than stored
    std::optional<KeyFigures> differs;  // one that reads as many, with another figure, and accounts for it
    std::optional<KeyFigures> open;     // one that reads as many, with another figure it does not account for
    bool more = false;                  // some key reads more transactions, or counts, than stored
    // One stored with transactions that the reading did not read (see
    // noteAnswered): it proves nothing, and the figures cannot say that
    // every key reads as stored.
    std::optional<KeyFigures> unread;
};
KeysCompared compareKeys(Database &db, const QStringList &kinds, const PendingClearing &pending,
                         const std::vector<StoredPlace> &places);
// The products of places, as the T422 machines' totals count them: the
// transactions and the value sold (sales and overrides), stored and read now.
OwedFigures owedProducts(Database &db, const PendingClearing &pending, const std::vector<StoredPlace> &places);

// Turns the received tables of kinds (read for the closing of stamp) into
// what the scales hold beyond the owed closings: the rows of places held On
// (a remainder's included) are taken off each row of the reading, key by
// key, whatever the figures (a return lowers them too: a figure may go below
// 0); a part held Left has nothing new; rows left at nothing are removed.
void subtractStored(Database &db, const QStringList &kinds, const PendingClearing &pending, const QString &stamp,
                    const std::vector<PlaceHeld> &held);

// Keeps what the received tables of kinds (read under stamp, the family's
// latest closing) hold of part as the remainder of the owed closings, held
// by scales, in place of the one kept under stamp before. Call only when the
// reading of that part is exactly what is left of them (held Left).
void keepRemainder(Database &db, const QStringList &kinds, rq740ol::ScaleFamily family, const QString &stamp,
                   const QString &part, const std::set<int> &scales);
// The table whose rows of a remainder stand for those of stored (a table of
// stored totals); empty for totals that keep none (one scale's rows).
QString remainderTableOf(const QString &stored);

// Gives the rows that the received tables of kinds hold of the places held
// Apart the stamp apartStamp, so that they are stored under it, apart from
// the closing's own. Call after subtractStored with the same places.
void moveApart(Database &db, const QStringList &kinds, rq740ol::ScaleFamily family, const QString &apartStamp,
               const std::vector<PlaceHeld> &held);
// Marks the closing of apartStamp as stored apart (Total_NonSeparabile):
// figures the scales held together that mix new sales with what was left of
// the closings owed (those of owedStamps, on the scales named), which were
// stored already. Reports and exports leave its rows out of the closings'.
void markApart(Database &db, const QString &apartStamp, const QStringList &owedStamps, const QString &scales);
// The condition, over a row alias, that a row of the totals belongs to a
// closing stored apart.
QString apartCondition(const QString &alias);

} // namespace ulvo::totals
