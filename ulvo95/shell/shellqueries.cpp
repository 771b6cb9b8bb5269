#include "ulvo95/shell/shellqueries.h"

#include "ulvo95/shell/namedqueries.h"

namespace ulvo {

namespace {

const NamedQuery kQueries[] = {
    // The single row of the store options, every column.
    {"qryFrmOpzioniIn",
     "SELECT NEGOZIO, INDIRIZZO, CAP, CITTA, PROV, CODNEGOZIO, DesNegozio, ValutaRif, ValEuro, "
     "PriceFormat, PriceFormat_Sec, AltChiusuraTot, bHideButton, bLastTotalDay, bCheckPromo, "
     "bCollScon FROM Opzioni"},
    // Transmission-log rows with an error written since a moment.
    {"_ErrorNow", "SELECT IdDate FROM ErrorLog WHERE Error <> 0 AND IdDate >= :P_Moment"},
};

} // namespace

void registerShellQueries(NamedQueries &registry)
{
    registry.add(kQueries);
}

} // namespace ulvo
