/*
 * Pairs menu control names with the key of the right that governs each, and hands the table out
 * read-only. In every row but one the key repeats the item's own name; mnuMain(8) carries
 * mnuModifica(1), so a single right decides both items. A key has to match its stored counterpart
 * as text, index in brackets included. The array length is written out: a 46th row does not
 * compile until it is raised, while removing a row without lowering it leaves a last entry whose
 * item and key are null.
 */
#include "ulvo95/shell/menurights.h"

#include <array>

namespace ulvo::shell {

namespace {

// The governed items of the menu tree with the right of each.
constexpr std::array<GovernedItem, 45> kGoverned{{
    {"mnuFile(3)", "mnuFile(3)"},
    {"mnuFile(4)", "mnuFile(4)"},
    {"mnuFile(5)", "mnuFile(5)"},
    {"mnuModifica(1)", "mnuModifica(1)"},
    {"mnuMain(8)", "mnuModifica(1)"},
    {"mnuArchivio(0)", "mnuArchivio(0)"},
    {"mnuArchivio(1)", "mnuArchivio(1)"},
    {"mnuArchivio(3)", "mnuArchivio(3)"},
    {"mnuArchivio(4)", "mnuArchivio(4)"},
    {"mnuArchivio(6)", "mnuArchivio(6)"},
    {"mnuArchivio(7)", "mnuArchivio(7)"},
    {"mnuArchivio(11)", "mnuArchivio(11)"},
    {"mnuArchivio(13)", "mnuArchivio(13)"},
    {"mnuArchivio(14)", "mnuArchivio(14)"},
    {"mnuArchivio(16)", "mnuArchivio(16)"},
    {"mnuArchivio(17)", "mnuArchivio(17)"},
    {"mnuArchivioTabelle(0)", "mnuArchivioTabelle(0)"},
    {"mnuArchivioTabelle(1)", "mnuArchivioTabelle(1)"},
    {"mnuArchivioTabelle(2)", "mnuArchivioTabelle(2)"},
    {"mnuArchivioTabelle(3)", "mnuArchivioTabelle(3)"},
    {"mnuArchivioTabelle(4)", "mnuArchivioTabelle(4)"},
    {"mnuArchivioTabelle(5)", "mnuArchivioTabelle(5)"},
    {"mnuArchivioTabelle(6)", "mnuArchivioTabelle(6)"},
    {"mnuArchivioTabelle(7)", "mnuArchivioTabelle(7)"},
    {"mnuComunicazione(0)", "mnuComunicazione(0)"},
    {"mnuComunicazione(2)", "mnuComunicazione(2)"},
    {"mnuComunicazione(3)", "mnuComunicazione(3)"},
    {"mnuComunicazione(4)", "mnuComunicazione(4)"},
    {"mnuComunicazione(6)", "mnuComunicazione(6)"},
    {"mnuReport(0)", "mnuReport(0)"},
    {"mnuReport(2)", "mnuReport(2)"},
    {"mnuReport(3)", "mnuReport(3)"},
    {"mnuReport(4)", "mnuReport(4)"},
    {"mnuReport(5)", "mnuReport(5)"},
    {"mnuReport(6)", "mnuReport(6)"},
    {"mnuReport(7)", "mnuReport(7)"},
    {"mnuReport(8)", "mnuReport(8)"},
    {"mnuReport(9)", "mnuReport(9)"},
    {"mnuReport(12)", "mnuReport(12)"},
    {"mnuReport(13)", "mnuReport(13)"},
    {"mnuStrumenti(0)", "mnuStrumenti(0)"},
    {"mnuStrumenti(1)", "mnuStrumenti(1)"},
    {"mnuStrumenti(3)", "mnuStrumenti(3)"},
    {"mnuStrumenti(4)", "mnuStrumenti(4)"},
    {"mnuStrumenti(6)", "mnuStrumenti(6)"},
}};
} // namespace

// The span refers to the table itself, which has static storage, so a caller may keep it for the
// whole run and must not free anything.
std::span<const GovernedItem> governedMenuItems()
{
    return kGoverned;
}

} // namespace ulvo::shell
