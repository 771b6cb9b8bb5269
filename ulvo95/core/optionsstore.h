#pragma once
// The shop's single row of options: what the options window edits and what
// the start reads into the shared currency values.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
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
    QString desNegozio;  // written from the code and the name on save
    // Read only: the reference currency (0 lire), the euro rate (1 when the
    // column is empty) and the price formats (none when empty).
    qint32 valutaRif = 0;
    double valEuro = 1;
    std::optional<QString> priceFormat;
    std::optional<QString> priceFormatSec;
    // A switch that is empty in the row reads as off.
    bool altChiusuraTot = false;
    bool hideButton = false;
    bool lastTotalDay = false;
    bool checkPromo = false;
    bool collScon = false;
};

namespace OptionsStore {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();


// The options row, read by everyone who needs it; std::nullopt when the
// database has none. Throws DbError.
std::optional<Opzioni> load(Database &db);
// Writes the row, the store description included, in one transaction; once
// it is committed, sets the shared store description and the driver
// environment's receipt-collection switch after the new options. Throws
// DbError, also when the row is missing; nothing is changed then.
void save(Database &db, const Opzioni &options);
// The store description: the store code, " - ", the store name.
QString desNegozio(const Opzioni &options);

} // namespace OptionsStore

} // namespace ulvo
