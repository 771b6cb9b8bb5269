/*
 * Sends the store's code tables, receipt texts, label messages, barcode formats and clock to the
 * scale families. Each send runs inside SenderRun::run: it works out which families to reach,
 * names the job, reads the rows, fills an rq740ol record, has the record send itself and logs its
 * verdict. Tables of one common shape are described by a Table constant and share sendTable(); the
 * four senders at the end differ in their steps and are written out. A send that finds no family
 * to reach ends as completed, with no log row.
 */
#include "ulvo95/transmission/storetablesenders.h"

#include "platform/error.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740barcode_43.h"
#include "rq740ol/rq740datetime_48.h"
#include "rq740ol/rq740discountrate_49.h"
#include "rq740ol/rq740labelform_53.h"
#include "rq740ol/rq740localgroup_37.h"
#include "rq740ol/rq740netweight_54.h"
#include "rq740ol/rq740operator_32.h"
#include "rq740ol/rq740scrollmsg_40.h"
#include "rq740ol/rq740signmsg_33_34.h"
#include "rq740ol/rq740storedtare_55.h"
#include "rq740ol/rq740taxrate_51.h"
#include "rq740ol/salesmessage_36.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <QDateTime>

#include <optional>
#include <set>

namespace ulvo::transmission {

namespace {

using rq740ol::ScaleFamily;
using Rows = std::vector<QSqlRecord>;


// String numbers that SenderRun turns into the job name of the progress display and the log row.
// KL and VELDRA have their own, so that the rows of one call can be told apart by family.
constexpr int kJobSalesMessagesKl = 23;
constexpr int kJobNetWeightsKl = 24;
constexpr int kJobSignKl = 25;
constexpr int kJobScrollKl = 26;
constexpr int kJobOperatorsKl = 27;
constexpr int kJobDiscountsKl = 28;
constexpr int kJobTaresKl = 29;
constexpr int kJobTaxKl = 30;
constexpr int kJobDateKl = 31;
constexpr int kJobDateT422 = 32;
constexpr int kJobGroupsKl = 33;
constexpr int kJobBarCodesKl = 36;
constexpr int kJobLabelsKl = 37;
constexpr int kJobOperatorsVeldra = 70;
constexpr int kJobScrollVeldra = 71;
constexpr int kJobSalesMessagesVeldra = 72;
constexpr int kJobLabelsVeldra = 73;
constexpr int kJobSignVeldra = 74;
constexpr int kJobTaxVeldra = 75;
constexpr int kJobBarCodesVeldra = 76;
constexpr int kJobDiscountsVeldra = 77;
constexpr int kJobTaresVeldra = 78;
constexpr int kJobDateVeldra = 80;
constexpr int kJobGroupsVeldra = 87;

using namespace ulvo::strings::transmission;

// Given to the record as its first argument when the barcode formats are opened, for both
// families.
constexpr int kBarCodeLast = 9;
// The size of kLabelLayoutColumns and the count given to OpenLabel: both have to change together
// with the list of names, since a shorter list would leave null entries at its end.
constexpr int kLabelFields = 24;
// A layout column left empty: the field is not printed.
const QString kNoLayout = QStringLiteral("000000000000D");


// The tables as the senders read them; codes in ascending order. The VAT,
// discount, tare, fixed-weight, merchandise group, advertising message and
// operator senders read their editors' rows queries ("qryFrmIvaIn"), which
// the tables concern registers.
const NamedQuery kQueries[] = {
    {"qryTxScontrino", "SELECT CLICHE, CODA FROM Scontrino ORDER BY rowid LIMIT 1"},
    {"qryTxEtichetta",
     "SELECT CodEtichetta, CodMsg1, CodMsg2, CodMsg3, TestoProdotto1, TestoProdotto2, TestoProdotto3, Cliche, "
     "PrimaData, SecondaData, Prezzo, Peso, Importo, BarCode, Messaggio1, Messaggio2, Messaggio3, SimboloPrezzo, "
     "SimboloPeso, SimboloImporto, Tara, SimboloTara, SecondoPrezzo, SimboloSecondoPrezzo, SecondoImporto, "
     "SimboloSecondoImporto, Operatore, SecondoMessaggio FROM Etichetta ORDER BY CodEtichetta"},
    // The KL and VELDRA families share the messages stored under family 0.
    {"qryTxMesEtichetta",
     "SELECT CodMesEtichetta, DesMesEtichettaSend, LabelRef, LabelSubRef FROM MesEtichetta "
     "WHERE CodGroupScale = :CodGroupScale ORDER BY CodMesEtichetta"},
};

// QSqlRecord reports no error for a column it lacks but gives an invalid QVariant, so a name
// passed to these three helpers has to match the query's exactly, or the field silently counts as
// having no value.
QString text(const QSqlRecord &row, const char *column)
{
    return UlvoConstant::IsNullStr(row.value(QLatin1String(column)));
}

int number(const QSqlRecord &row, const char *column)
{
    return UlvoConstant::IsNullLng(row.value(QLatin1String(column)));
}

double decimal(const QSqlRecord &row, const char *column)
{
    return UlvoConstant::IsNullDbl(row.value(QLatin1String(column)));
}

// Which of the KL and VELDRA families a selector reaches.
struct Reach
{
    // True even when the family in use is not the one asked for; the two flags below say where to
    // send.
    bool used = false;  // KL or VELDRA has a department in use
    bool kl = false;
    bool veldra = false;
};

// A family asked for by name is reached once either of the two is in use, while All reaches just
// those in use. With only VELDRA in use, All gives used, no kl, veldra; KL gives used, kl, no
// veldra. T422 sets neither flag, so the callers send nothing.
Reach reach(Database &db, ScaleFamily family)
{
    const bool klUsed = IsGroupUsed(db, ScaleFamily::KL);
    const bool veldraUsed = IsGroupUsed(db, ScaleFamily::VELDRA);
    return {klUsed || veldraUsed, (klUsed && family == ScaleFamily::All) || family == ScaleFamily::KL,
            (veldraUsed && family == ScaleFamily::All) || family == ScaleFamily::VELDRA};
}

// A code table: read whole, one record filled once, sent to KL then VELDRA.
template <class Record>
struct Table
{
    // Read without parameters, so the query may not name one.
    const char *query;
    int jobKl;
    // Left 0 by a KL-only table, whose job is never switched to VELDRA.
    int jobVeldra;
    // Opens the record and adds the rows. It is called once for both families, so nothing in it
    // may depend on the family.
    void (*fill)(Record &record, const Rows &rows);
    // The int is the department, handed on as the caller gave it.
    void (Record::*sendKl)(int);
    void (Record::*sendVeldra)(int);  // nullptr: KL only
    // Command files that hold secrets, removed once their run is over.
    const char *secretKl = nullptr;
    // Both paths are relative to the driver folder; nullptr becomes an empty path, which
    // CommandFileRemoval ignores.
    const char *secretVeldra = nullptr;
    // The VELDRA send whenever a VELDRA department is in use, to all of them.
    bool veldraAlwaysAll = false;
    // No row: nothing sent and nothing logged.
    bool nothingWhenEmpty = false;
};

// The whole table is read and the record filled before the first send, so an error in a row stops
// the call with neither family reached. An error in the KL send also keeps the VELDRA send from
// starting.
template <class Record>
SendResult sendTable(Database &db, const Table<Record> &table, int department, ScaleFamily family, const Progress &progress)
{
    SenderRun run(db, progress, table.jobKl);
    return run.run([&] {
        const bool klOnly = table.sendVeldra == nullptr;
        Reach to = reach(db, family);
        if (klOnly) {
            // Here VELDRA departments do not count: with only those in use, a KL-only table is not
            // sent even when KL is asked for by name.
            to.used = IsGroupUsed(db, ScaleFamily::KL);
            to.veldra = false;
        } else if (table.veldraAlwaysAll) {
            // Replaces the selector's answer: a call for KL alone also sends to VELDRA when it is
            // in use, and a call for VELDRA drops it when it is not.
            to.veldra = IsGroupUsed(db, ScaleFamily::VELDRA);
        }
        if (!to.used || (!to.kl && !to.veldra))
            return;
        // Named before the reading, so that a database error is logged under the family that would
        // have been sent first.
        run.job(to.kl ? table.jobKl : table.jobVeldra);
        const Rows rows = ReadRows(db, table.query);
        // Without this flag an empty table is still sent, as a record that was opened and got no
        // rows.
        if (table.nothingWhenEmpty && rows.empty())
            return;
        Record record;
        table.fill(record, rows);
        if (to.kl) {
            // Declared before the send, so that its destructor removes the file after the send and
            // the logging, and also when the send throws.
            const CommandFileRemoval removal(QString::fromLatin1(table.secretKl));
            (record.*table.sendKl)(department);
            run.logged(record);
        }
        if (to.veldra) {
            // When KL was not reached, the job already stands at VELDRA and would be shown twice.
            if (to.kl)
                run.job(table.jobVeldra);
            const CommandFileRemoval removal(QString::fromLatin1(table.secretVeldra));
            (record.*table.sendVeldra)(table.veldraAlwaysAll ? -1 : department);
            run.logged(record);
        }
    });
}

// Code 0 is the empty entry: a blank text and value 0, whatever its row holds.
QString textOrBlank(int code, const QSqlRecord &row, const char *column)
{
    return code == 0 ? QStringLiteral(" ") : text(row, column);
}

// For code 0 the column is not even read, so an unreadable value stored there cannot stop the
// send.
double valueOrZero(int code, const QSqlRecord &row, const char *column)
{
    return code == 0 ? 0.0 : decimal(row, column);
}

// A PIN that the record syntax cannot carry is refused without showing it.
QString pinOf(int code, const QSqlRecord &row)
{
    // One refused PIN stops the send of all operators before any scale is reached, because the
    // PINs are read while the record is filled. The message names the operator's code only; an
    // empty PIN passes.
    const QString pin = text(row, "PIN");
    for (const QChar c : pin) {
        if (c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(u'\0'))
            throw Error(LoadResString(kStrPinRefused).arg(code));
    }
    return pin;
}

// The record is opened for 0 to 9 before any row is added; the other fills keep the same order
// with their own ranges.
const Table<rq740ol::Rq740ScrollMsg_40> kScroll{
    "qryFrmMesPubblicitaIn", kJobScrollKl, kJobScrollVeldra,
    [](rq740ol::Rq740ScrollMsg_40 &record, const Rows &rows) {
        record.OpenScrollMsg(0, 9);
        for (const QSqlRecord &row : rows) {
            const int code = number(row, "CodMesPub");
            record.AddScrollMsg(code, textOrBlank(code, row, "DesMesPub"));
        }
    },
    &rq740ol::Rq740ScrollMsg_40::SendScrollMsg, &rq740ol::Rq740ScrollMsg_40::SendScrollMsgVELDRA};

// The two flags go as 1 for any value other than 0. Both families have a command file to remove
// after the run, since the record carries the PINs.
const Table<rq740ol::Rq740Operator_32> kOperators{
    "qryFrmOperatoreIn", kJobOperatorsKl, kJobOperatorsVeldra,
    [](rq740ol::Rq740Operator_32 &record, const Rows &rows) {
        record.OpenOperator(0, 99);
        for (const QSqlRecord &row : rows) {
            const int code = number(row, "CodOperatore");
            // Tested for Null before it is converted: a missing level goes as 9, while a stored
            // one goes as its own number.
            const QVariant level = row.value(QStringLiteral("SecurityLev"));
            record.AddOperator(code, textOrBlank(code, row, "NomeOperatore"), number(row, "Stato") != 0 ? 1 : 0,
                               number(row, "Istruzione") != 0 ? 1 : 0,
                               level.isNull() ? 9 : UlvoConstant::IsNullLng(level), pinOf(code, row));
        }
    },
    &rq740ol::Rq740Operator_32::SendOperator, &rq740ol::Rq740Operator_32::SendOperatorVELDRA,
    "Com-File/Command.032", "Com-File/CommandVEL.032"};

// The two nullptr stand for no secret files and are there to reach veldraAlwaysAll. A call for KL
// and department 3 thus sends department 3 to KL and, when VELDRA is in use, -1 to VELDRA.
const Table<rq740ol::Rq740DiscountRate_49> kDiscounts{
    "qryFrmScontoIn", kJobDiscountsKl, kJobDiscountsVeldra,
    [](rq740ol::Rq740DiscountRate_49 &record, const Rows &rows) {
        record.OpenDiscountRate(0, 9);
        for (const QSqlRecord &row : rows) {
            const int code = number(row, "CodSconto");
            record.AddDiscountRate(code, valueOrZero(code, row, "ValoreSconto"));
        }
    },
    &rq740ol::Rq740DiscountRate_49::SendDiscountRate, &rq740ol::Rq740DiscountRate_49::SendDiscountRateVELDRA,
    nullptr, nullptr, true};

const Table<rq740ol::Rq740StoredTare_55> kTares{
    "qryFrmTaraIn", kJobTaresKl, kJobTaresVeldra,
    [](rq740ol::Rq740StoredTare_55 &record, const Rows &rows) {
        record.OpenStoredTare(0, 39);
        for (const QSqlRecord &row : rows) {
            const int code = number(row, "CodTara");
            record.AddStoredTare(code, valueOrZero(code, row, "ValoreTara"));
        }
    },
    &rq740ol::Rq740StoredTare_55::SendStoredTare, &rq740ol::Rq740StoredTare_55::SendStoredTareVELDRA};

const Table<rq740ol::Rq740TaxRate_51> kTaxes{
    "qryFrmIvaIn", kJobTaxKl, kJobTaxVeldra,
    [](rq740ol::Rq740TaxRate_51 &record, const Rows &rows) {
        record.OpenTaxRate(0, 9);
        for (const QSqlRecord &row : rows) {
            const int code = number(row, "CodIva");
            record.AddTaxRate(code, valueOrZero(code, row, "ValoreIva"));
        }
    },
    &rq740ol::Rq740TaxRate_51::SendTaxRate, &rq740ol::Rq740TaxRate_51::SendTaxRateVELDRA};

const Table<rq740ol::Rq740LocalGroup_37> kGroups{
    "qryFrmGruppoMercIn", kJobGroupsKl, kJobGroupsVeldra,
    [](rq740ol::Rq740LocalGroup_37 &record, const Rows &rows) {
        record.OpenLocalGroup(0, 99);
        for (const QSqlRecord &row : rows) {
            const int code = number(row, "CodGruppoMerc");
            // Only the description is blanked for code 0; HALO goes as stored for that code too,
            // narrowed to float.
            record.AddLocalGroup(code, textOrBlank(code, row, "DesGruppoMerc"), float(decimal(row, "HALO")));
        }
    },
    &rq740ol::Rq740LocalGroup_37::SendLocalGroup, &rq740ol::Rq740LocalGroup_37::SendLocalGroupVELDRA};

// The null VELDRA send is what makes sendTable() treat the table as KL only.
const Table<rq740ol::Rq740NetWeight_54> kNetWeights{
    "qryFrmPesoFissoIn", kJobNetWeightsKl, 0,
    [](rq740ol::Rq740NetWeight_54 &record, const Rows &rows) {
        record.OpenNetWeight(0, 39);
        for (const QSqlRecord &row : rows) {
            const int code = number(row, "CodPesoFisso");
            record.AddNetWeight(code, valueOrZero(code, row, "ValPesoFisso"));
        }
    },
    &rq740ol::Rq740NetWeight_54::SendNetWeight, nullptr};

// The last flag is nothingWhenEmpty: with no label formats stored, the job is shown but no empty
// record goes out.
const Table<rq740ol::Rq740LabelForm_53> kLabels{
    "qryTxEtichetta", kJobLabelsKl, kJobLabelsVeldra,
    [](rq740ol::Rq740LabelForm_53 &record, const Rows &rows) {
        record.OpenLabel(kLabelFields);
        for (const QSqlRecord &row : rows) {
            QString layout;
            for (const char *column : kLabelLayoutColumns) {
                const QString piece = text(row, column);
                // The pieces are joined without a separator, so an empty column has to add its own
                // block or those after it would move up. A row with all its layout columns empty
                // gives 24 copies of kNoLayout.
                layout += piece.isEmpty() ? kNoLayout : piece;
            }
            record.AddLabel(number(row, "CodEtichetta"), QString::number(number(row, "CodMsg1")),
                            QString::number(number(row, "CodMsg2")), QString::number(number(row, "CodMsg3")),
                            layout);
        }
    },
    &rq740ol::Rq740LabelForm_53::SendLabel, &rq740ol::Rq740LabelForm_53::SendLabelVELDRA,
    nullptr, nullptr, false, true};

} // namespace

// The order of the names is the order of the pieces in the layout string, so moving one changes
// what the label record is told. Each name has to be a column of qryTxEtichetta.
const char *const kLabelLayoutColumns[kLabelFields] = {
    "TestoProdotto1", "TestoProdotto2", "TestoProdotto3", "Cliche",        "PrimaData",
    "SecondaData",    "Prezzo",         "Peso",           "Importo",       "BarCode",
    "Messaggio1",     "Messaggio2",     "Messaggio3",     "SimboloPrezzo", "SimboloPeso",
    "SimboloImporto", "Tara",           "SimboloTara",    "SecondoPrezzo", "SimboloSecondoPrezzo",
    "SecondoImporto", "SimboloSecondoImporto", "Operatore", "SecondoMessaggio"};

// The span looks at a constant array and stays valid as long as the program runs.
std::span<const NamedQuery> storeTableQueries()
{
    return kQueries;
}

SendResult SendScrollMsg(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    return sendTable(db, kScroll, department, family, progress);
}

SendResult SendOperators(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    return sendTable(db, kOperators, department, family, progress);
}

SendResult SendDiscountRates(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    return sendTable(db, kDiscounts, department, family, progress);
}

SendResult SendStoredTares(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    return sendTable(db, kTares, department, family, progress);
}

SendResult SendTaxRates(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    return sendTable(db, kTaxes, department, family, progress);
}

SendResult SendLocalGroups(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    return sendTable(db, kGroups, department, family, progress);
}

// A call for VELDRA alone sends and logs nothing and still ends as completed with all runs in
// order.
SendResult SendNetWeights(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    return sendTable(db, kNetWeights, department, family, progress);
}

SendResult SendLabelForms(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    return sendTable(db, kLabels, department, family, progress);
}

// Not a Table, because the two texts are arguments of the send calls instead of rows added to the
// record.
SendResult SendSignMsg(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    SenderRun run(db, progress, kJobSignKl);
    return run.run([&] {
        const Reach to = reach(db, family);
        if (!to.used || (!to.kl && !to.veldra))
            return;
        run.job(to.kl ? kJobSignKl : kJobSignVeldra);
        const Rows rows = ReadRows(db, "qryTxScontrino");
        // No receipt texts saved yet: nothing to send.
        if (rows.empty())
            return;
        // The query has LIMIT 1, so the first row is the only one.
        const QString header = text(rows.front(), "CLICHE");
        const QString trailer = text(rows.front(), "CODA");
        rq740ol::Rq740SignMsg_33_34 record;
        record.OpenSignMsg();
        if (to.kl) {
            record.SendSignMsg(header, trailer, department);
            run.logged(record);
        }
        if (to.veldra) {
            if (to.kl)
                run.job(kJobSignVeldra);
            record.SendSignMsgVELDRA(header, trailer, department);
            run.logged(record);
        }
    });
}

// Takes the family before the department, unlike the other senders, and serves one family per
// call. All is not spread over the families: it returns success at once, before anything is read
// or logged.
SendResult SendSalesMessages(Database &db, ScaleFamily family, int department, const Progress &progress)
{
    if (family != ScaleFamily::KL && family != ScaleFamily::T422 && family != ScaleFamily::VELDRA)
        return {true, true};
    // T422 shares the KL job name, so its log rows carry that name too.
    const int job = family == ScaleFamily::VELDRA ? kJobSalesMessagesVeldra : kJobSalesMessagesKl;
    SenderRun run(db, progress, job);
    return run.run([&] {
        if (!IsGroupUsed(db, family))
            return;
        run.job(job);
        const bool t422 = family == ScaleFamily::T422;
        // VELDRA reads the messages stored for KL; only T422 has its own set.
        const ScaleFamily owner = t422 ? ScaleFamily::T422 : ScaleFamily::KL;
        const Rows rows = ReadRows(db, "qryTxMesEtichetta", {{":CodGroupScale", int(owner)}});
        rq740ol::SalesMessage_36 record;
        record.GroupScale(family);
        // The record wants a group number: -1 is replaced by the family's own, any other
        // department goes as it is.
        record.NumGroupScale(department == -1 ? GetNumGroupScale(db, family) : department);
        record.NewSalesMessages(0, 39);
        for (const QSqlRecord &row : rows) {
            // The label references go to T422 only; for KL and VELDRA they are 0 whatever the row
            // holds.
            record.AddSalesMessage(number(row, "CodMesEtichetta"), text(row, "DesMesEtichettaSend"),
                                   t422 ? number(row, "LabelRef") : 0, t422 ? number(row, "LabelSubRef") : 0);
        }
        // Comes after the last message is added and before logged(), which reads the verdict from
        // the record.
        record.UpdateSalesMessages();
        run.logged(record);
    });
}

// Runs the same steps for each family in turn, with the member function that opens the record
// taken from the list. All skips a family not in use, a family named by the caller is sent without
// that test, and T422 matches no part, so nothing is sent.
SendResult SendBarCodes(Database &db, int department, ScaleFamily family, const Progress &progress)
{
    struct Part
    {
        ScaleFamily family;
        int job;
        void (rq740ol::Rq740BarCode_43::*open)(int, int, int);
    };
    const Part parts[] = {{ScaleFamily::KL, kJobBarCodesKl, &rq740ol::Rq740BarCode_43::OpenBarCode},
                          {ScaleFamily::VELDRA, kJobBarCodesVeldra, &rq740ol::Rq740BarCode_43::OpenBarCodeVELDRA}};
    SenderRun run(db, progress, kJobBarCodesKl);
    return run.run([&] {
        for (const Part &part : parts) {
            if (!((family == ScaleFamily::All && IsGroupUsed(db, part.family)) || family == part.family))
                continue;
            run.job(part.job);
            // The barcode editors' query of every format.
            const Rows rows = ReadRows(db, "qryFrmBarCodeIn");
            // The job has been shown by now, but without formats there is no run and no log row.
            if (rows.empty())
                continue;
            // A new record for each family, since each opens it in its own way.
            rq740ol::Rq740BarCode_43 record;
            (record.*part.open)(kBarCodeLast, -1, department);
            for (const QSqlRecord &row : rows) {
                // Add() begins an entry and Update() closes it, so the fields of one format have
                // to be set between the two.
                record.Add();
                record.CodBarCode(number(row, "CodBarCode"));
                record.TypeBarCode(number(row, "TipoBarCode"));
                record.Value(text(row, "ValBarCode"));
                record.ReceiptCnt(number(row, "TipoStampa"));
                record.Update();
            }
            record.SendBarCode(1);
            run.logged(record);
        }
    });
}

SendResult SendDateTime(Database &db, const Progress &progress)
{
    // The order decides under which job a shared group number is logged: the first family in use
    // that has it.
    const std::pair<ScaleFamily, int> families[] = {
        {ScaleFamily::KL, kJobDateKl}, {ScaleFamily::T422, kJobDateT422}, {ScaleFamily::VELDRA, kJobDateVeldra}};
    SenderRun run(db, progress, kJobDateKl);
    return run.run([&] {
        // Built at the first send, after job(), so that an error in building it is logged under
        // that family's job; later sends use it again.
        std::optional<rq740ol::Rq740DateTime_48> record;
        // The driver sets the clock of every scale of the group, whatever its
        // family: families sharing a group number (KL and T422, 900) are
        // reached by the first send, and a second would set them again.
        std::set<int> sent;
        for (const auto &[family, job] : families) {
            if (!IsGroupUsed(db, family))
                continue;
            const int group = GetNumGroupScale(db, family);
            // insert() gives false for a number already in the set. With KL and T422 both at 900,
            // KL sends and T422 is passed over without a job or a log row.
            if (!sent.insert(group).second)
                continue;
            run.job(job);
            if (!record)
                record.emplace();
            // The time is read anew for each send: the earlier driver run may have taken a while,
            // and its time would set the next group late.
            record->SendDateTime(group, QDateTime::currentDateTime());
            run.logged(*record);
        }
    });
}

} // namespace ulvo::transmission
