#include "ulvo95/totals/totalreports.h"

#include "platform/error.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/ulvoreport.h"

#include <QSqlQuery>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::totalreports;

// Values of a slot besides a numbered text.
constexpr int kDataA = -1;
constexpr int kDataDa = -2;

struct Slot
{
    int slot;
    const char *head;  // the formula up to and with its opening quote
    int text;          // string-table number, kDataA or kDataDa
};

struct Report
{
    const char *file;       // lire name; the currency picks the variant
    const char *record;     // the selection's record; nullptr: no selection
    const char *deptField;  // the department field; nullptr: no department
    std::vector<Slot> formulas;
};

const std::vector<Slot> &pluSlots(bool fixedTitles)
{
    static const std::vector<Slot> plu = {
        {0, "00_Titolo= '", 1100}, {1, "01_Reparto= '", 1101}, {2, "02_Prodotto= '", 1102},
        {3, "03_Incasso= '", 1103}, {4, "04_PrimoImp= '", 1104}, {5, "05_SecondoImp= '", 1105},
        {6, "06_TerzoImp= '", 1106}, {7, "07_ScontoPromo= '", 1107}, {8, "08_ImportoOver= '", 1108},
        {9, "09_Trans= '", 1109}, {10, "10_ConfT422= '", 1113}, {11, "11_ImportoT422= '", 1110},
        {12, "12_ValoreTara= '", 1111}, {13, "13_TransT422= '", 1112}, {14, "14_TotReparto = '", 1114},
        {15, "15_GranTotale= '", 1006}, {16, "16_DataR= '", 1001}, {17, "17_Pagina= '", 1000},
        {18, "18_Al= '", 1002}, {20, "DataA= '", kDataA}, {21, "DataDa= '", kDataDa}, {23, "Lire= '", 1004}};
    // The report by department, group and product keeps its own wording for
    // the title, the first four amounts and the grand total.
    static const std::vector<Slot> fornPlu = [] {
        std::vector<Slot> s = plu;
        const std::pair<int, int> own[] = {{0, 4806}, {3, 4807}, {4, 4808}, {5, 4809}, {6, 4810}, {15, 4811}};
        for (const auto &[slot, text] : own) {
            for (Slot &x : s)
                if (x.slot == slot)
                    x.text = text;
        }
        return s;
    }();
    return fixedTitles ? fornPlu : plu;
}

const Report &report(int kind)
{
    static const Report reports[kKindCount] = {
        {"Gran.rpt", "rptTotal_Grand", nullptr,
         {{0, "00_Titolo= '", 1020}, {1, "01_Incasso= '", 1021}, {2, "02_Scontrini= '", 1022},
          {3, "03_Sconti= '", 1023}, {4, "04_Storni= '", 1024}, {5, "05_StorniN= '", 1025},
          {6, "06_NonVendite= '", 1026}, {7, "07_Banco= '", 1027}, {8, "08_Prepack= '", 1028},
          {9, "09_ScontiP= '", 1023}, {10, "10_Trans= '", 1030}, {11, "11_Resi= '", 1031},
          {12, "12_ResiN= '", 1032}, {13, "13_ValoreTot= '", 1033}, {14, "14_Imponibile= '", 1034},
          {15, "15_Valore= '", 1035}, {16, "16_AliqutaIva= '", 1036}, {17, "17_DataR= '", 1001},
          {18, "18_Al= '", 1002}, {19, "DataA= '", kDataA}, {20, "DataDa= '", kDataDa}}},
        {"Reparto.rpt", "rptTotal_Reparto", nullptr,
         {{0, "00_Titolo= '", 1120}, {1, "01_Al= '", 1002}, {2, "02_Reparto= '", 1121}, {3, "03_Banco= '", 1027},
          {4, "04_Prepack= '", 1028}, {5, "05_Incasso= '", 1021}, {6, "06_Tran= '", 1030}, {7, "07_Tot= '", 1003},
          {8, "08_DataR= '", 1001}, {9, "09_Pag= '", 1000}, {10, "DataA= '", kDataA}, {11, "DataDa= '", kDataDa}}},
        {"Plu.rpt", "rptTotal_Plu", "CodReparto", pluSlots(false)},
        {"GruppoMerc.rpt", "rptTotal_GruppoMerc", nullptr,
         {{0, "00_Titolo= '", 1040}, {1, "01_Famiglia= '", 1041}, {2, "02_Incasso= '", 1021},
          {3, "03_IncassoC= '", 1043}, {4, "04_Banco= '", 1027}, {5, "05_ConfV= '", 1045},
          {6, "06_PesoV= '", 1046}, {7, "07_Prepack= '", 1028}, {8, "08_PrepackP= '", 1082},
          {9, "09_PrepackC= '", 1083}, {10, "10_Resi= '", 1031}, {11, "11_ResiN= '", 1032},
          {12, "12_Tot= '", 1003}, {13, "13_DataR= '", 1001}, {14, "14_Pag= '", 1000}, {15, "15_Al= '", 1002},
          {16, "DataA= '", kDataA}, {17, "DataDa= '", kDataDa}}},
        {"Operatore.rpt", "rptTotal_Operatore", nullptr,
         {{0, "00_Titolo= '", 1080}, {1, "01_Operatore= '", 1081}, {2, "02_Incasso= '", 1021},
          {3, "03_Scontrini= '", 1022}, {4, "04_Sconti= '", 1023}, {5, "05_Storni= '", 1024},
          {6, "06_StorniN= '", 1025}, {7, "07_NonVendite= '", 1026}, {8, "08_Banco= '", 1027},
          {9, "09_Prepack= '", 1028}, {10, "10_PrepackP= '", 1082}, {11, "11_PrepackC= '", 1083},
          {12, "12_Sconti= '", 1023}, {13, "13_Trans= '", 1030}, {14, "14_Resi= '", 1031},
          {15, "15_ResiN= '", 1032}, {16, "16_Tot= '", 1003}, {17, "17_DataR= '", 1001},
          {18, "18_Pagina= '", 1000}, {19, "19_Al= '", 1002}, {20, "DataA= '", kDataA}, {21, "DataDa= '", kDataDa}}},
        {"Orario.rpt", "rptTotal_Orario", nullptr,
         {{0, "00_Titolo= '", 1090}, {1, "01_Orario= '", 1091}, {2, "02_Incasso= '", 1021},
          {3, "03_Scontrini= '", 1022}, {4, "04_Sconti= '", 1023}, {5, "05_Storni= '", 1024},
          {6, "06_StorniN= '", 1025}, {7, "07_NonVendite= '", 1026}, {8, "08_Banco= '", 1027},
          {9, "09_Prepack= '", 1028}, {10, "10_ScontiP= '", 1023}, {11, "11_Trans= '", 1030},
          {12, "12_Resi= '", 1031}, {13, "13_ResiN= '", 1032}, {14, "14_Tot= '", 1003}, {15, "15_DataR= '", 1001},
          {16, "16_Pagina= '", 1000}, {17, "17_Al= '", 1002}, {18, "DataA= '", kDataA}, {19, "DataDa= '", kDataDa}}},
        {"Macchina.rpt", "rptTotal_Macchina", nullptr,
         {{0, "00_Titolo= '", 1060}, {1, "01_Al= '", 1002}, {2, "02_TipoM= '", 1061}, {3, "03_Macchina= '", 1062},
          {4, "04_Banco= '", 1027}, {5, "05_Prepack= '", 1028}, {6, "06_Incasso= '", 1021},
          {7, "07_NScont= '", 1063}, {8, "08_Tran= '", 1030}, {9, "09_TotPeso= '", 1064}, {10, "10_Tot= '", 1003},
          {11, "11_DataR= '", 1001}, {12, "12_Pag= '", 1000}, {14, "DataA= '", kDataA}, {15, "DataDa= '", kDataDa}}},
        {"Carcassa.rpt", "rptTotal_Carcassa", nullptr, {{1, "02_DataDa= '", kDataDa}, {2, "03_DataA= '", kDataA}}},
        {"FornPlu.rpt", "rptTotal_FornPlu", "CodReparto", pluSlots(true)},
        {"Hand.rpt", nullptr, nullptr, {}},
    };
    return reports[kind];
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The first stamp of the permanent totals above bound, table by table (each
// a seek in its index on IdData).
#define ULVO_FIRST_ABOVE(bound)                                                                                   \
    "SELECT MIN(IdData) FROM (SELECT MIN(IdData) AS IdData FROM Total_Grand WHERE IdData > " bound                  \
    " UNION ALL SELECT MIN(IdData) FROM Total_Plu WHERE IdData > " bound                                            \
    " UNION ALL SELECT MIN(IdData) FROM Total_Reparto WHERE IdData > " bound                                        \
    " UNION ALL SELECT MIN(IdData) FROM Total_GruppoMerc WHERE IdData > " bound                                     \
    " UNION ALL SELECT MIN(IdData) FROM Total_Operatore WHERE IdData > " bound                                      \
    " UNION ALL SELECT MIN(IdData) FROM Total_Orario WHERE IdData > " bound                                         \
    " UNION ALL SELECT MIN(IdData) FROM Total_Macchina WHERE IdData > " bound                                       \
    " UNION ALL SELECT MIN(IdData) FROM Total_Carcassa WHERE IdData > " bound                                       \
    " UNION ALL SELECT MIN(IdData) FROM Total_Hand WHERE IdData > " bound ")"

const NamedQuery kViews[] = {
    // One row per closing date the permanent totals hold, newest first. The
    // totals are walked a day at a time, from the first stamp of a day to
    // the first after it ("yyyy-MM-dd" and anything after it sorts below
    // "yyyy-MM-dd~"), so that the list costs the days, not the rows, of
    // years of closings; the closings carried over from an archive without
    // a journal row and those stored apart are there as any other.
    {"serDateRichiestaTotali",
     "WITH RECURSIVE Chiusure(Stamp) AS (" ULVO_FIRST_ABOVE("''")
     " UNION ALL SELECT (" ULVO_FIRST_ABOVE("max(c.Stamp, substr(c.Stamp, 1, 10) || '~')")
     ") FROM Chiusure c WHERE c.Stamp IS NOT NULL) "
     "SELECT strftime('%d/%m/%Y', Giorno) AS DataSel FROM (SELECT DISTINCT date(Stamp) AS Giorno FROM Chiusure) "
     "WHERE Giorno IS NOT NULL ORDER BY Giorno DESC"},
};

#undef ULVO_FIRST_ABOVE

// The last stamp of the permanent totals below bound, table by table (each
// a seek in its index on IdData).
#define ULVO_LAST_BELOW(bound)                                                                                    \
    "SELECT MAX(IdData) FROM (SELECT MAX(IdData) AS IdData FROM Total_Grand WHERE IdData < " bound                  \
    " UNION ALL SELECT MAX(IdData) FROM Total_Plu WHERE IdData < " bound                                            \
    " UNION ALL SELECT MAX(IdData) FROM Total_Reparto WHERE IdData < " bound                                        \
    " UNION ALL SELECT MAX(IdData) FROM Total_GruppoMerc WHERE IdData < " bound                                     \
    " UNION ALL SELECT MAX(IdData) FROM Total_Operatore WHERE IdData < " bound                                      \
    " UNION ALL SELECT MAX(IdData) FROM Total_Orario WHERE IdData < " bound                                         \
    " UNION ALL SELECT MAX(IdData) FROM Total_Macchina WHERE IdData < " bound                                       \
    " UNION ALL SELECT MAX(IdData) FROM Total_Carcassa WHERE IdData < " bound                                       \
    " UNION ALL SELECT MAX(IdData) FROM Total_Hand WHERE IdData < " bound ")"

const NamedQuery kQueries[] = {
    {"qryRpt_DateRichiestaTotali", "SELECT DataSel FROM serDateRichiestaTotali"},
    // The rows of serDateRichiestaTotali a step at a time, newest first: at
    // most :P_Quanti closing days whose stamps are below :P_Prima, walked
    // from the last stamp below it a day at a time, each day's first
    // stamp's day ("yyyy-MM-dd") bounding the next; Giorno is the day to go
    // on below. A step costs the days it gives, read from the newest: the
    // list shows its first rows at once, whatever years lie before them.
    {"qryRpt_DateRichiestaTotaliPrima",
     "WITH RECURSIVE Chiusure(Stamp, n) AS (SELECT (" ULVO_LAST_BELOW(":P_Prima") "), 1"
     " UNION ALL SELECT (" ULVO_LAST_BELOW("substr(c.Stamp, 1, 10)") "), c.n + 1 FROM Chiusure c"
     " WHERE c.Stamp IS NOT NULL AND c.n < :P_Quanti) "
     "SELECT strftime('%d/%m/%Y', date(Stamp)) AS DataSel, substr(Stamp, 1, 10) AS Giorno FROM Chiusure "
     "WHERE Stamp IS NOT NULL ORDER BY n"},
    // The common products of department 0 go to every KL and VELDRA scale
    // whether or not a network links them, and are stored under it.
    {"qryRpt_RepartiUsatiNome",
     "SELECT CodReparto, DesReparto FROM serRepartiUsatiNome UNION "
     "SELECT r.CodReparto, r.DesReparto FROM Reparto r WHERE r.CodReparto = 0 "
     "AND EXISTS (SELECT 1 FROM serRepartiUsati u WHERE u.CodGroupScale IN (0, 2)) ORDER BY 1"},
    {"rptTotal_Hand_Rpt_delete", "DELETE FROM Total_Hand_Rpt"},
    // The closings from the first day up to the day after the last.
    {"rptTotal_Hand_append_Tot",
     "INSERT INTO Total_Hand_Rpt SELECT * FROM Total_Hand WHERE IdData >= :P_DataDa AND IdData < :P_DataOltre"},
};

#undef ULVO_LAST_BELOW

void fillHandTable(Database &db, const QDate &start, const QDate &end)
{
    QSqlQuery clear = db.prepare(QStringLiteral("rptTotal_Hand_Rpt_delete"));
    Database::exec(clear, QStringLiteral("rptTotal_Hand_Rpt_delete"));
    QSqlQuery append = db.prepare(QStringLiteral("rptTotal_Hand_append_Tot"));
    append.bindValue(QStringLiteral(":P_DataDa"), start.toString(Qt::ISODate));
    append.bindValue(QStringLiteral(":P_DataOltre"), end.addDays(1).toString(Qt::ISODate));
    Database::exec(append, QStringLiteral("rptTotal_Hand_append_Tot"));
}

} // namespace

bool AsksDepartment(int kind)
{
    return kind == Plu || kind == FornPlu;
}

QString RangeText(const QDate &start, const QDate &end)
{
    return QStringLiteral("in Date (%1, %2, %3) to Date (%4, %5, %6)")
        .arg(start.year())
        .arg(start.month())
        .arg(start.day())
        .arg(end.year())
        .arg(end.month())
        .arg(end.day());
}

void Set(Database &db, reports::ReportControl &control, int kind, const QDate &start, const QDate &end, const QString &department)
{
    const Report &r = report(kind);
    const reports::ReportContext &context = control.context();
    if (kind == Hand)
        fillHandTable(db, start, end);
    control.ReportFileName(reports::UlvoReport::ReportPath(context.reportFolder, QString::fromLatin1(r.file),
                                                           context.currency));
    if (kind == Hand) {
        control.Formulas(0, QStringLiteral("00_Titolo= '") + LoadResString(kStrHandTotalsTitle).arg(dayText(start),
                                                                                            dayText(end))
                                + u'\'');
    }
    for (const Slot &s : r.formulas) {
        const QString value = s.text == kDataA ? dayText(end) : s.text == kDataDa ? dayText(start) : LoadResString(s.text);
        control.Formulas(s.slot, QString::fromLatin1(s.head) + value + u'\'');
    }
    if (r.record) {
        QString selection = QStringLiteral("{%1.IdData}  %2").arg(QLatin1String(r.record), RangeText(start, end));
        if (r.deptField && department.trimmed() != QLatin1String("*"))
            selection += QStringLiteral(" and {%1.%2} = %3")
                             .arg(QLatin1String(r.record), QLatin1String(r.deptField), department.trimmed());
        control.SelectionFormula(selection);
    }
    control.DataFiles(0, context.dataFile);
}

bool Print(Database &db, reports::ReportControl &control, int kind, const QDate &start, const QDate &end, const QString &department)
{
    Set(db, control, kind, start, end, department);
    return control.Action(1);
}

void SetTabPlu(reports::ReportControl &control, int typeSelect, const QDate &from, const QDate &to, int department,
               const QDate &today)
{
    static const Slot columns[] = {
        {1, "01_Codice= '", 1251}, {2, "02_Descr= '", 1252}, {3, "03_Cliente= '", 1253},
        {4, "04_Prezzo= '", 1254}, {5, "05_Promo= '", 1255}, {6, "06_Soglia1= '", 1256},
        {7, "07_Soglia2= '", 1257}, {8, "08_Prezp1= '", 1258}, {9, "09_Prezp2= '", 1259},
        {10, "10_Sconti1= '", 1260}, {11, "11_Sconti2= '", 1261}, {12, "12_PesoLib= '", 1262},
        {13, "13_Settore= '", 1263}, {14, "14_Reparto= '", 1264}, {15, "15_Pagina= '", 1000}};
    QString title;
    QString selection;
    if (typeSelect == 2) {
        title = LoadResString(kStrTabPluChanged).arg(dayText(from), dayText(to));
        selection = QStringLiteral("{rptPlu.LastEdit}  ") + RangeText(from, to);
    } else {
        title = LoadResString(kStrTabPluAll) + dayText(today);
    }
    if (department != -1) {
        if (!selection.isEmpty())
            selection += QStringLiteral(" and ");
        selection += QStringLiteral("{rptPlu.CodReparto} = %1").arg(department);
    }
    reports::UlvoReport::ResetReport(control);
    const reports::ReportContext &context = control.context();
    control.ReportFileName(reports::UlvoReport::ReportPath(context.reportFolder, QStringLiteral("TabPlu.rpt"),
                                                           context.currency));
    control.DataFiles(0, context.dataFile);
    control.SelectionFormula(selection);
    control.Formulas(0, QStringLiteral("00_Titolo= '") + title + u'\'');
    for (const Slot &s : columns)
        control.Formulas(s.slot, QString::fromLatin1(s.head) + LoadResString(s.text) + u'\'');
}

QStringList ClosingDates(Database &db)
{
    QSqlQuery q = db.prepare(QStringLiteral("qryRpt_DateRichiestaTotali"));
    Database::exec(q, QStringLiteral("qryRpt_DateRichiestaTotali"));
    QStringList rows;
    while (q.next())
        rows.append(q.value(0).toString());
    return rows;
}

ClosingDatesStep ClosingDatesBefore(Database &db, const QString &before, int count)
{
    QSqlQuery q = db.prepare(QStringLiteral("qryRpt_DateRichiestaTotaliPrima"));
    // "~" sorts above every stamp: the newest first.
    q.bindValue(QStringLiteral(":P_Prima"), before.isEmpty() ? QStringLiteral("~") : before);
    q.bindValue(QStringLiteral(":P_Quanti"), count);
    Database::exec(q, QStringLiteral("qryRpt_DateRichiestaTotaliPrima"));
    ClosingDatesStep step;
    int days = 0;
    while (q.next()) {
        ++days;
        step.next = q.value(1).toString();
        // A stamp that holds no date gives no row, as in the whole list.
        const QString row = q.value(0).toString();
        if (!row.isEmpty() && (step.rows.isEmpty() || step.rows.back() != row))
            step.rows.append(row);
    }
    // Fewer days than asked: the oldest was reached.
    if (days < count)
        step.next.clear();
    return step;
}

QDate DateOfRow(const QString &row)
{
    const qsizetype blank = row.indexOf(u' ');
    const QString text = blank < 0 ? row : row.mid(blank + 1);
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw Error(LoadResString(kStrBadRowDate).arg(row));
    return d;
}

std::vector<DepartmentName> UsedDepartmentNames(Database &db)
{
    QSqlQuery q = db.prepare(QStringLiteral("qryRpt_RepartiUsatiNome"));
    Database::exec(q, QStringLiteral("qryRpt_RepartiUsatiNome"));
    std::vector<DepartmentName> names;
    while (q.next())
        names.push_back({q.value(0).toInt(), q.value(1).toString()});
    return names;
}

std::span<const NamedQuery> totalReportQueries()
{
    return kQueries;
}

std::span<const NamedQuery> totalReportViews()
{
    return kViews;
}

} // namespace ulvo::totals
