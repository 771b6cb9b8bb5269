#include "ulvo95/departments/departmentconfig.h"

#include "rq740ol/rq740default.h"
#include "ulvo95/core/database.h"
#include "ulvo95/departments/reparto.h"

#include <QSqlQuery>

#include <memory>

namespace ulvo::departments {

void rebuildDepartmentDefaults(Database &db)
{
    QSqlQuery q = db.prepare(QStringLiteral("serRepartiPerDefault"));
    Database::exec(q, QStringLiteral("serRepartiPerDefault"));
    std::unique_ptr<rq740ol::Rq740Default> file;
    while (q.next()) {
        // Created at the first row: with no department the file is not touched.
        if (!file)
            file = std::make_unique<rq740ol::Rq740Default>();
        QString codes[12];
        for (std::size_t i = 0; i < kDepartmentDefaults.size(); ++i)
            if (q.value(QString::fromLatin1(kDepartmentDefaults[i].flag)).toLongLong() != 0)
                codes[i] = q.value(QString::fromLatin1(kDepartmentDefaults[i].code)).toString();
        file->AddDefault(q.value(QStringLiteral("CodReparto")).toInt(), codes[0], codes[1], codes[2], codes[3],
                         codes[4], codes[5], codes[6], codes[7], codes[8], codes[9], codes[10], codes[11]);
    }
    if (file)
        file->Commit();
}

void sendDepartmentConfiguration(Database &db)
{
    rebuildDepartmentDefaults(db);
    // The batch of the five department-configuration senders (machine
    // department names and assignment, advertising and talon assignment,
    // network parameters) and its "AGGIORNA CONFIGURAZIONE REPARTI " log row
    // belong to the transmission concern; until its senders are part of the
    // build this is the one place that will call them, and nothing is sent.
}

} // namespace ulvo::departments
