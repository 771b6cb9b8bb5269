#pragma once
// One run of the table update: any selection of the store tables and the
// products sent to the scales, for all departments in use or for one, and the
// products or the sales totals on the scales cleared. The jobs run in a fixed
// order; each sender logs its own outcome, and one job's failure does not stop
// the later ones.
#include "dbaccess/database.h"
#include <QString>

#include <bitset>
#include <functional>
#include <optional>

namespace ulvo::transmission {

// The jobs, numbered as the window's boxes.
enum UpdateJob {
    Prodotti = 0,
    Scontrino = 1,
    Etichette = 2,
    Messaggi = 3,
    MessaggiPubblicitari = 4,
    GruppiMerceologici = 5,
    Iva = 6,
    Barcode = 7,
    Sconti = 8,
    Tara = 9,
    PesoFisso = 10,
    Operatori = 11,
    AzzeraTotali = 12,
    AzzeraProdotti = 13,
    CarcassaNonPreset = 14,
    PeriodiPromozionali = 15,
    CarcassaPreset = 16,
    JobCount = 17
};

struct UpdateChoice
{
    std::optional<int> department;  // empty: every department in use
    std::bitset<JobCount> jobs;
};

// The job under way, for the wait window.
using Title = std::function<void(const QString &text)>;

// The changed products of every department in use, after the question
// whether to go on; each department's send logs its outcome and shows
// nothing itself. False when the user said no.
bool SendChangedProducts(Database &db, const Title &title);

// Runs the chosen jobs. A chosen department that is no longer linked to a
// scale network stops the run before anything is sent (Error).
void Run(Database &db, const UpdateChoice &choice, const Title &title);

} // namespace ulvo::transmission
