/*
 * Reads one kind of total live from the scales, gathers it in that kind's _Tmp table and prints
 * it. A static table describes each kind: which families to read, which queries copy a reading,
 * when to print and with which texts. One function, runRoutine, carries out these descriptions,
 * and the public functions only choose the kind. A run empties the _Tmp table, then for each
 * family fills the shared _Sub tables and copies them across before the next family is read. The
 * named queries and the description table refer to each other by text, so a name changed in one
 * must be changed in the other.
 */
#include "ulvo95/totals/subtotalreports.h"

#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/receivedtotals.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/rq740veldra_rx.h"
#include "ulvo95/totals/totalsrun.h"
#include "ulvo95/totals/totalsstore.h"

#include <QSqlQuery>

#include <functional>
#include <vector>

namespace ulvo::totals {

namespace {

// Used for both the target and the source list of the insert, so the two cannot drift apart in
// order.
#define ULVO_CARCASS_COLUMNS                                                                                      \
    "IdData, CarcassNumber, TotalValue, TotalWeight, TotalItem, TransactionCount, LastPackDate, "                 \
    "PreWeightModeWeight, WeightLimit, ExpiryDate"
// The family is spliced in as a literal: ULVO_CARCASS_TMP("2") ends in "ExpiryDate, 2 FROM
// Total_Carcassa_Sub". These queries therefore have no :Family to bind.
#define ULVO_CARCASS_TMP(family)                                                                                  \
    "INSERT INTO Total_Carcassa_Tmp (" ULVO_CARCASS_COLUMNS ", CodGroupScale) SELECT " ULVO_CARCASS_COLUMNS      \
    ", " family " FROM Total_Carcassa_Sub"

// The inserts with s.* name no columns, so each _Tmp table must have the columns of its _Sub table
// in the same order, followed by one for the family. The hourly, machine and hand tables take no
// family and must match their source exactly.
const NamedQuery kQueries[] = {
    {"qryTotal_Reparto_Tmp_delete", "DELETE FROM Total_Reparto_Tmp"},
    {"qryTotal_Plu_Tmp_delete", "DELETE FROM Total_Plu_Tmp"},
    {"qryTotal_GruppoMerc_Tmp_delete", "DELETE FROM Total_GruppoMerc_Tmp"},
    {"qryTotal_Operatore_Tmp_delete", "DELETE FROM Total_Operatore_Tmp"},
    {"qryTotal_Orario_Tmp_delete", "DELETE FROM Total_Orario_Tmp"},
    {"qryTotal_Macchina_Tmp_delete", "DELETE FROM Total_Macchina_Tmp"},
    {"qryTotal_Carcassa_Tmp_delete", "DELETE FROM Total_Carcassa_Tmp"},
    {"qryTotal_Hand_Tmp_delete", "DELETE FROM Total_Hand_Tmp"},
    // A reading stamps every family alike: the rows keep the family read.
    {"qryTotal_Reparto_Tmp_group",
     "INSERT INTO Total_Reparto_Tmp SELECT s.*, :Family FROM Total_Reparto_Sub s"},
    {"qryTotal_Plu_Tmp_group", "INSERT INTO Total_Plu_Tmp SELECT s.*, :Family FROM Total_Plu_Sub s"},
    // The VELDRA promotion figures go into the spare columns of the first
    // product row of their department and product read from the same
    // family's scales, as the closing stores them.
    {"qryTotal_Plu_Tmp_AddPromo",
     "UPDATE Total_Plu_Tmp SET Spare1 = Spare1 + g.PromoVL, Spare2 = Spare2 + g.PromoReductionVL, "
     "Spare3 = Spare3 + g.PromoWI, Spare4 = Spare4 + g.PromoIT FROM Total_Plu_Promo_Sub_Group g "
     "WHERE Total_Plu_Tmp.rowid = (SELECT MIN(p.rowid) FROM Total_Plu_Tmp p WHERE p.IdData = g.IdData "
     "AND p.CodReparto = g.CodDepartment AND p.CodPlu = g.CodPlu AND p.CodGroupScale = :Family)"},
    {"qryTotal_GruppoMerc_Tmp_group",
     "INSERT INTO Total_GruppoMerc_Tmp SELECT s.*, :Family FROM Total_GruppoMerc_Sub s"},
    {"qryTotal_Operatore_Tmp_group",
     "INSERT INTO Total_Operatore_Tmp SELECT s.*, :Family FROM Total_Operatore_Sub s"},
    {"qryTotal_Orario_Tmp_group", "INSERT INTO Total_Orario_Tmp SELECT * FROM Total_Orario_Sub"},
    {"qryTotal_Macchina_Tmp_group", "INSERT INTO Total_Macchina_Tmp SELECT * FROM Total_Macchina_Sub"},
    {"qryTotal_Carcassa_Tmp_group_KL", ULVO_CARCASS_TMP("0")},
    {"qryTotal_Carcassa_Tmp_group_T422", ULVO_CARCASS_TMP("1")},
    {"qryTotal_Carcassa_Tmp_group_R", ULVO_CARCASS_TMP("2")},
    {"qryTotal_Hand_Tmp_group", "INSERT INTO Total_Hand_Tmp SELECT * FROM Total_Hand_Sub"},
    {"rptTotal_Hand_append_Tmp", "INSERT INTO Total_Hand_Rpt SELECT * FROM Total_Hand_Tmp"},
};

#undef ULVO_CARCASS_TMP
#undef ULVO_CARCASS_COLUMNS

} // namespace

// The span refers to a static array, so it stays valid for the whole run of the program.
std::span<const NamedQuery> subtotalQueries()
{
    return kQueries;
}

} // namespace ulvo::totals

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::totalreports;

using rq740ol::ScaleFamily;

// When a routine prints, after its reads.
enum class PrintRule {
    // The rules differ when no family is in use: AnyRead then prints nothing, while the other two
    // print a report on the emptied table.
    AnyRead,       // some family was read successfully
    LastReadOrNone,// true at the start, replaced by each read made
    UnlessFailed,  // true at the start, false once a read fails
};

// One family's share of a routine. The reader fills the _Sub table, and its result decides whether
// the appends run at all.
struct Read
{
    ScaleFamily family;
    std::function<bool(Database &db, const QString &stamp)> reader;
    std::vector<const char *> appends;  // run in order after a successful read
};

// The name goes to the report as it stands, including any blank at its end; the text is a
// string-table number.
struct Formula
{
    const char *name;
    int text;
};

// Everything that sets one kind of report apart. A new kind needs an entry here, its queries and a
// place in SubKind, while runRoutine keeps special cases only for the department and hand reports.
struct Routine
{
    const char *table;
    std::vector<Read> reads;
    PrintRule rule;
    // When false, the caller's print argument is ignored and only the print rule and a null
    // control can stop the report.
    bool honoursPrintFlag;
    const char *file;
    // The position in the list is the formula's number on the control, so inserting an entry
    // shifts those after it, the date formula included.
    std::vector<Formula> formulas;  // entries 0, 1, ... then the date formula
    bool currencyLabel = false;     // "Lire" after the date
};

// Both are ordinary string-table numbers, named because nearly every list uses them; they are
// loaded like the other texts.
constexpr int kPage = 1000;
constexpr int kDateR = 1001;

// The table is built on the first call and kept, so the returned reference stays valid. A kind
// outside 1 to 8 makes at() throw; 0 does so too, since -1 turns into a huge index.
const Routine &routine(int kind)
{
    static const std::vector<Routine> all = [] {
        // Sized beforehand so that each block can be assigned by its kind. A kind without a block
        // would keep a null table name, which runRoutine uses to build its delete query.
        std::vector<Routine> r(kSubKindCount);
        r[SubReparto - 1] = {
            "Total_Reparto_Tmp",
            {{ScaleFamily::KL, [](Database &db, const QString &s) { return Departments(db, ScaleFamily::KL, s, 1); },
              {"qryTotal_Reparto_Tmp_group"}},
             {ScaleFamily::VELDRA, [](Database &db, const QString &s) { return Departments(db, ScaleFamily::VELDRA, s, 0); },
              {"qryTotal_Reparto_Tmp_group"}}},
            PrintRule::LastReadOrNone, false, "SubReparto.rpt",
            {{"00_Titolo", 1120}, {"01_Reparto", 1121}, {"02_Banco", 1027}, {"03_Prepack", 1028},
             {"04_Incasso", 1021}, {"05_Tran", 1030}, {"06_DataR", kDateR}, {"07_Pag", kPage}, {"08_Tot", 1003}}};
        // For VELDRA the order of the two appends matters: AddPromo updates rows of that family in
        // Total_Plu_Tmp, which the first query has just inserted. The eighteen texts take entries
        // 0 to 17, so the date goes to 18 and the currency label to 19.
        r[SubPlu - 1] = {
            "Total_Plu_Tmp",
            {{ScaleFamily::KL, [](Database &db, const QString &s) { return Products(db, ScaleFamily::KL, s); }, {"qryTotal_Plu_Tmp_group"}},
             {ScaleFamily::T422, [](Database &db, const QString &s) { return ReceivePluTotals(db, ScaleFamily::T422, s); },
              {"qryTotal_Plu_Tmp_group"}},
             {ScaleFamily::VELDRA, [](Database &db, const QString &s) { return Products(db, ScaleFamily::VELDRA, s); },
              {"qryTotal_Plu_Tmp_group", "qryTotal_Plu_Tmp_AddPromo"}}},
            PrintRule::AnyRead, true, "SubPlu.rpt",
            {{"00_Titolo", 1100}, {"01_Reparto", 1101}, {"02_Prodotto", 1102}, {"03_Incasso", 1103},
             {"04_PrimoImp", 1104}, {"05_SecondoImp", 1105}, {"06_TerzoImp", 1106}, {"07_ScontoPromo", 1107},
             {"08_ImportoOver", 1108}, {"09_Trans", 1109}, {"10_ConfT422", 1113}, {"11_ImportoT422", 1110},
             {"12_ValoreTara", 1111}, {"13_TransT422", 1112}, {"14_TotReparto ", 1114}, {"15_GranTotale", 1006},
             {"16_DataR", kDateR}, {"17_Pagina", kPage}},
            true};
        r[SubGruppoMerc - 1] = {
            "Total_GruppoMerc_Tmp",
            {{ScaleFamily::KL, [](Database &db, const QString &s) { return Groups(db, s, 1, false); },
              {"qryTotal_GruppoMerc_Tmp_group"}},
             {ScaleFamily::VELDRA, [](Database &db, const QString &s) { return Groups(db, s, 0, true); },
              {"qryTotal_GruppoMerc_Tmp_group"}}},
            PrintRule::AnyRead, false, "SubGruppoMerc.rpt",
            {{"00_Titolo", 1047}, {"01_Famiglia", 1041}, {"02_Incasso", 1021}, {"03_IncassoC", 1043},
             {"04_Banco", 1027}, {"05_ConfV", 1045}, {"06_PesoV", 1046}, {"07_Prepack", 1028},
             {"08_PrepackP", 1082}, {"09_PrepackC", 1083}, {"10_Resi", 1031}, {"11_ResiN", 1032},
             {"12_Tot", 1003}, {"13_DataR", kDateR}, {"14_Pag", kPage}}};
        r[SubOperatore - 1] = {
            "Total_Operatore_Tmp",
            {{ScaleFamily::KL, [](Database &db, const QString &s) { return Operators(db, s, 1, false); },
              {"qryTotal_Operatore_Tmp_group"}},
             {ScaleFamily::VELDRA, [](Database &db, const QString &s) { return Operators(db, s, 0, true); },
              {"qryTotal_Operatore_Tmp_group"}}},
            PrintRule::AnyRead, false, "SubOperatore.rpt",
            {{"00_Titolo", 1084}, {"01_Operatore", 1081}, {"02_Incasso", 1021}, {"03_Scontrini", 1022},
             {"04_Sconti", 1023}, {"05_Storni", 1024}, {"06_StorniN", 1025}, {"07_NonVendite", 1026},
             {"08_Banco", 1027}, {"09_Prepack", 1028}, {"10_PrepackP", 1082}, {"11_PrepackC", 1083},
             {"12_Sconti", 1023}, {"13_Trans", 1030}, {"14_Resi", 1031}, {"15_ResiN", 1032}, {"16_Tot", 1003},
             {"17_DataR", kDateR}, {"18_Pagina", kPage}}};
        r[SubOrario - 1] = {
            "Total_Orario_Tmp",
            {{ScaleFamily::KL, [](Database &db, const QString &s) { return ReceiveHourlyTotals(db, s, 1); },
              {"qryTotal_Orario_Tmp_group"}}},
            PrintRule::AnyRead, false, "SubOrario.rpt",
            {{"00_Titolo", 1092}, {"01_Orario", 1091}, {"02_Incasso", 1021}, {"03_Scontrini", 1022},
             {"04_Sconti", 1023}, {"05_Storni", 1024}, {"06_StorniN", 1025}, {"07_NonVendite", 1026},
             {"08_Banco", 1027}, {"09_Prepack", 1028}, {"10_ScontiP", 1023}, {"11_Trans", 1030}, {"12_Resi", 1031},
             {"13_ResiN", 1032}, {"14_Tot", 1003}, {"15_DataR", kDateR}, {"16_Pagina", kPage}}};
        r[SubMacchina - 1] = {
            "Total_Macchina_Tmp",
            {{ScaleFamily::KL, [](Database &db, const QString &s) { return Machines(db, ScaleFamily::KL, s, 1); },
              {"qryTotal_Macchina_Tmp_group"}},
             {ScaleFamily::T422, [](Database &db, const QString &s) { return Machines(db, ScaleFamily::T422, s, 1); },
              {"qryTotal_Macchina_Tmp_group"}}},
            PrintRule::AnyRead, false, "SubMacchina.rpt",
            {{"00_Titolo", 1065}, {"01_TipoM", 1061}, {"02_Macchina", 1062}, {"03_Banco", 1027},
             {"04_Prepack", 1028}, {"05_Incasso", 1021}, {"06_NScont", 1063}, {"07_Tran", 1030},
             {"08_TotPeso", 1064}, {"09_Tot", 1003}, {"10_DataR", kDateR}, {"11_Pag", kPage}}};
        // Each family has its own append because the family number is written into the query text;
        // the one ending in R stores 2 for VELDRA. With no texts listed, the date formula becomes
        // entry 0.
        r[SubCarcassa - 1] = {
            "Total_Carcassa_Tmp",
            {{ScaleFamily::KL, [](Database &db, const QString &s) { return Carcasses(db, ScaleFamily::KL, s); },
              {"qryTotal_Carcassa_Tmp_group_KL"}},
             {ScaleFamily::VELDRA, [](Database &db, const QString &s) { return Carcasses(db, ScaleFamily::VELDRA, s); },
              {"qryTotal_Carcassa_Tmp_group_R"}},
             {ScaleFamily::T422, [](Database &db, const QString &s) { return Carcasses(db, ScaleFamily::T422, s); },
              {"qryTotal_Carcassa_Tmp_group_T422"}}},
            PrintRule::AnyRead, true, "SubCarcassa.rpt", {}};
        // The only reading is VELDRA's, so a failure there stops the report, while an installation
        // without that family still gets an empty one.
        r[SubHand - 1] = {
            "Total_Hand_Tmp",
            {{ScaleFamily::VELDRA, [](Database &db, const QString &s) { return ReceiveHandTotals(db, ScaleFamily::VELDRA, s, 0); },
              {"qryTotal_Hand_Tmp_group"}}},
            PrintRule::UnlessFailed, false, "Hand.rpt", {}};
        return r;
    }();
    return all.at(std::size_t(kind - 1));
}

// Runs an append of a family's reading; the queries that keep the family
// take it as :Family.
void appendRead(Database &db, const QString &name, ScaleFamily family)
{
    QSqlQuery q = db.prepare(name);
    // The hourly, machine, hand and carcass appends have no such placeholder and run without a
    // bound value.
    if (q.lastQuery().contains(QLatin1String(":Family")))
        q.bindValue(QStringLiteral(":Family"), int(family));
    Database::exec(q, name);
}

// onlyFamily All: every family in use.
bool runRoutine(Database &db, int kind, bool print, reports::ReportControl *control, ScaleFamily onlyFamily = ScaleFamily::All)
{
    const Routine &r = routine(kind);
    // Held until the function returns or throws, printing included. It comes before the delete so
    // that a call refused because of another run leaves the table's rows alone.
    const TotalsRun exclusive;
    // Taken once, so the rows of all families and the moment shown on the report agree.
    const QString stamp = rq740ol::JobStamp();
    // Total_Plu_Tmp gives qryTotal_Plu_Tmp_delete. The table is emptied even when one family is
    // asked for, and it stays empty if every reading fails.
    run(db, QStringLiteral("%1_delete").arg(QStringLiteral("qry") + QLatin1String(r.table)));

    bool anyRead = false;
    bool flag = r.rule != PrintRule::AnyRead;
    for (const Read &read : r.reads) {
        // A skipped family leaves both anyRead and flag as they were, so it counts neither as a
        // success nor as a failure.
        if (!isGroupUsed(db, read.family) || (onlyFamily != ScaleFamily::All && read.family != onlyFamily))
            continue;
        // The captions must follow each other in the string table in the order of SubKind,
        // starting one after kStrSubReportCaption.
        step(LoadResString(kStrProgress).arg(LoadResString(kStrSubReportCaption + kind)));
        const bool ok = read.reader(db, stamp);
        if (ok) {
            anyRead = true;
            // The families share one _Sub table and the append marks every row in it with this
            // family, so it must run before the next family is read. A failed reading is not
            // copied, so none of its rows reach the report.
            for (const char *query : read.appends)
                appendRead(db, QString::fromLatin1(query), read.family);
        }
        // If KL fails and VELDRA then succeeds, LastReadOrNone ends true and UnlessFailed would
        // end false; in the reverse order both end false.
        if (r.rule == PrintRule::LastReadOrNone)
            flag = ok;
        else if (r.rule == PrintRule::UnlessFailed && !ok)
            flag = false;
    }
    const bool printNow = r.rule == PrintRule::AnyRead ? anyRead : flag;
    // The table is already filled at this point, so false means only that no report was run, not
    // that the reading failed.
    if (!printNow || (r.honoursPrintFlag && !print) || control == nullptr)
        return false;

    // Hand.rpt is also the file of the permanent hand totals, which fill Total_Hand_Rpt for a
    // range of days. The work table is therefore emptied before the live rows go in, or both sets
    // would be printed together.
    if (kind == SubHand) {
        run(db, QStringLiteral("rptTotal_Hand_Rpt_delete"));
        run(db, QStringLiteral("rptTotal_Hand_append_Tmp"));
    }
    // Comes before anything is set on the control, so that it cannot undo the settings made below.
    reports::UlvoReport::ResetReport(*control);
    const reports::ReportContext &context = control->context();
    control->DataFiles(0, context.dataFile);
    control->ReportFileName(
        reports::UlvoReport::ReportPath(context.reportFolder, QString::fromLatin1(r.file), context.currency));
    // A condition that every record meets, so the report takes the whole table.
    if (kind == SubReparto)
        control->SelectionFormula(QStringLiteral("True = True"));
    // Keeps counting through the texts, the date and the currency label, so no number is used
    // twice: the department report fills 0 to 8 and puts its date at 9.
    int entry = 0;
    for (const Formula &f : r.formulas)
        control->Formulas(entry++, QString::fromLatin1(f.name) + QStringLiteral("= '") + LoadResString(f.text) + u'\'');
    // Every title carries the moment of the reading, day and time, in words
    // alike: what the scales held then.
    if (kind == SubHand)
        control->Formulas(entry++, QStringLiteral("00_Titolo= '") + LoadResString(kStrHandNowTitle).arg(stamp) + u'\'');
    else
        control->Formulas(entry++, QStringLiteral("DataA= '") + stamp + u'\'');
    if (r.currencyLabel)
        control->Formulas(entry++, QStringLiteral("Lire= '") + LoadResString(1004) + u'\'');
    return control->Action(1);
}

} // namespace

bool PrintSub(Database &db, int kind, bool print, reports::ReportControl *control)
{
    // Checked here because the lookup in routine() would throw for such a kind instead of
    // returning false.
    if (kind < 1 || kind > kSubKindCount)
        return false;
    return runRoutine(db, kind, print, control);
}

void ReadSubFamily(Database &db, int kind, rq740ol::ScaleFamily family)
{
    // Other kinds are ignored without an error. The null control ends the run once the table is
    // filled, and since each run empties the table first, a second call for another family
    // replaces the rows of the first.
    if (kind == SubPlu || kind == SubCarcassa)
        runRoutine(db, kind, false, nullptr, family);
}

// These fix the kind themselves, so they go straight to runRoutine without the range check, and
// they read every family in use.
bool PrintSubReparto(Database &db, bool print, reports::ReportControl *control) { return runRoutine(db, SubReparto, print, control); }
bool PrintSubPlu(Database &db, bool print, reports::ReportControl *control) { return runRoutine(db, SubPlu, print, control); }
bool PrintSubGruppoMerc(Database &db, bool print, reports::ReportControl *control) { return runRoutine(db, SubGruppoMerc, print, control); }
bool PrintSubOperatore(Database &db, bool print, reports::ReportControl *control) { return runRoutine(db, SubOperatore, print, control); }
bool PrintSubOrario(Database &db, bool print, reports::ReportControl *control) { return runRoutine(db, SubOrario, print, control); }
bool PrintSubMacchina(Database &db, bool print, reports::ReportControl *control) { return runRoutine(db, SubMacchina, print, control); }
bool PrintSubCarcassa(Database &db, bool print, reports::ReportControl *control) { return runRoutine(db, SubCarcassa, print, control); }
bool PrintSubHand(Database &db, bool print, reports::ReportControl *control) { return runRoutine(db, SubHand, print, control); }

} // namespace ulvo::totals
