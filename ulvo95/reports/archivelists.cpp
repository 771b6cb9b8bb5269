/*
 * Keeps a fixed table of archive lists and turns one entry into settings on a report control.
 * archiveList finds the entry by its number, and setArchiveList sets from it the report file, one
 * formula per slot and data file 0. Neither resets nor runs the control; that is left to the
 * caller.
 */
#include "ulvo95/reports/archivelists.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/ulvoreport.h"

namespace ulvo::reports {

namespace {

using namespace ulvo::strings::reports;

const std::vector<ArchiveList> &lists()
{
    // A row's place gives its number: captions 472 to 483 are lists 1 to 12, and 4300 to 4305 are
    // lists 13 to 18. A row put in the middle would renumber those after it. Built on the first
    // call and kept, so references handed out stay valid.
    static const std::vector<ArchiveList> all = {
        {472, "TabScontrino.rpt", {{"00_Titolo", 1220}, {"01_Cliche", 1221}, {"02_Coda", 1222}}},
        {473, "TabMesEtichetta.rpt",
         {{"00_Titolo", 1160}, {"01_Codice", 1161}, {"02_Descr", 1162}, {"03_Pagina", kStrPage}}},
        {474, "TabMesPubb.rpt", {{"00_Titolo", 1170}, {"01_Codice", 1171}, {"02_Descr", 1172}, {"03_Pagina", kStrPage}}},
        {475, "TabGruppoMerc.rpt",
         {{"00_Titolo", 1140}, {"01_Codice", 1141}, {"02_Descr", 1142}, {"03_Halo", 1143}, {"04_Pagina", kStrPage}}},
        {476, "TabIva.rpt", {{"00_Titolo", 1150}, {"01_Codice", 1151}, {"02_Valore", 1152}}},
        {477, "TabBarCode.rpt",
         {{"01_Titolo", 1130}, {"02_Codice", 1131}, {"03_Tipo", 1132}, {"04_Valore", 1133}, {"05_Descr", 1134}}},
        {478, "TabSconto.rpt", {{"00_Titolo", 1210}, {"01_Codice", 1211}, {"02_Valore", 1212}}},
        {479, "TabTara.rpt", {{"F_CODICE", 1241}, {"F_TITOLO", 1240}, {"F_VALORE", 1242}}},
        {480, "TabPesoFisso.rpt", {{"00_Titolo", 1190}, {"01_Codice", 1191}, {"02_Valore", 1192}}},
        {481, "TabOperatore.rpt",
         {{"00_Titolo", 1180}, {"01_Codice", 1181}, {"02_Nome", 1182}, {"03_Settore", 1183}, {"04_Stato", 1184},
          {"05_Modalita", 1185}, {"06_Pagina", kStrPage}}},
        {482, "TabSettore.rpt", {{"00_Titolo", 1230}, {"01_Codice", 1231}, {"02_Descr", 1232}, {"03_Pagina", kStrPage}}},
        {483, "TabReparto.rpt",
         {{"00_Titolo", 1200}, {"01_Settore", 1201}, {"02_Reparto", 1202}, {"03_Pagina", kStrPage}}},
        {4300, "TabCliente.rpt", {{"00_Titolo", 1270}, {"01_Codice", 1271}, {"02_Descr", 1272}, {"03_Pagina", kStrPage}}},
        {4301, "TabPeriodiPromo.rpt", {{"00_Titolo", 4306}}, true, true},
        {4302, "TabCarcassaMsgOffline.rpt", {{"00_Titolo", 4307}}, true, false},
        {4303, "TabCarcassaFrmOffline.rpt", {{"00_Titolo", 4308}}, true, false},
        {4304, "TabCarcassaOnLine.rpt", {{"00_Titolo", 4309}}, true, false},
        {4305, "TabCarcassaOnLineTab.rpt", {{"00_Titolo", 4310}}, true, false},
    };
    return all;
}

} // namespace

const ArchiveList &archiveList(int number)
{
    // Numbers count from 1. For 0 the cast makes a huge index, so at() throws std::out_of_range as
    // it does for 19.
    return lists().at(std::size_t(number - 1));
}

void setArchiveList(ReportControl &control, int number, const ReportContext &context, const QDate &today)
{
    const ArchiveList &list = archiveList(number);
    control.ReportFileName(UlvoReport::ReportPath(context.reportFolder, QString::fromLatin1(list.fileName),
                                                  context.currency));
    // List 14 yields "00_Titolo= '...'", list 15 "00_Titolo='...'".
    const QString equals = list.blankAfterEquals ? QStringLiteral("= '") : QStringLiteral("='");
    // Slots follow the order in the table, not the digits in a name: list 6 puts "01_Titolo" in
    // slot 0.
    int slot = 0;
    for (const ArchiveFormula &f : list.formulas) {
        QString value = LoadResString(f.text);
        // The date joins the text directly, with no separator added, inside the same quotes.
        if (list.dated)
            value += today.toString(QStringLiteral("dd/MM/yyyy"));
        control.Formulas(slot++, QString::fromLatin1(f.name) + equals + value + u'\'');
    }
    control.DataFiles(0, context.dataFile);
}

} // namespace ulvo::reports
