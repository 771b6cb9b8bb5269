#pragma once
// The process-wide values that every window and routine of a program reads:
// each starts empty (empty text, 0, no object) and lives until the process
// ends. The connection of gDatabase is also the workspace whose transactions
// the programs use.
#include "dbaccess/database.h"
#include "ulvo95/core/enums.h"

#include <QString>

#include <memory>

namespace rq740ol {
class Rq740Environment;
}

namespace ulvo {

struct SharedState
{
    QString gUserLogin;                              // the logged-in user, as typed
    CurrencyCode gValutaRif = CurrencyCode::Lire;    // reference currency
    double gValEuro = 0;                             // lire per euro
    QString gPriceFormat;                            // prices in the reference currency
    QString gPriceFormat_Sec;                        // prices in the second currency
    int gPriceFactor = 0;                            // 10 to the decimals of gPriceFormat
    Database gDatabase;                              // application database, data attached
    QString gDesNegozio;                             // store description
    QString gUlvo95D;                                // program folder
    QString gReportD;                                // report folder
    QString gDBApp;                                  // application database path
    QString gDBDati;                                 // data database path
    QString gDBMng;                                  // management database path
    QString gRq740DriverD;                           // driver folder
    std::shared_ptr<rq740ol::Rq740Environment> gEnvironment;  // the one driver environment
    int gCodReparto = 0;                             // department of the product editor; 0 common products
};

// The values of this process.
SharedState &shared();

} // namespace ulvo
