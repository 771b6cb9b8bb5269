#pragma once
// The shop's single row of options as the options window edits it.
#include <QString>

#include <optional>

namespace ulvo {

struct Opzioni
{
    QString negozio;
    QString indirizzo;
    QString cap;
    QString citta;
    QString prov;
    QString codNegozio;
    double valEuro = 1;  // read only; 1 when the column is empty
    // A switch that is empty in the row reads as off.
    bool altChiusuraTot = false;
    bool hideButton = false;
    bool lastTotalDay = false;
    bool checkPromo = false;
    bool collScon = false;
};

namespace OptionsStore {

// The options row; std::nullopt when the database has none. Throws DbError.
std::optional<Opzioni> load();
// Writes the row, the store description included, in one transaction; once
// it is committed, sets the shared store description and the driver
// environment's receipt-collection switch after the new options. Throws
// DbError, also when the row is missing; nothing is changed then.
void save(const Opzioni &options);
// The store description: the store code, " - ", the store name.
QString desNegozio(const Opzioni &options);

} // namespace OptionsStore

} // namespace ulvo
