/*
 * Gives the type codes and the stored configurations of a kind, and passes the existence check and
 * the creation on to the functions of importconfig.
 */
#include "scambo/import/configcatalogue.h"

#include "scambo/import/importconfig.h"
#include "dbaccess/database.h"

#include <QSqlQuery>

namespace ulvo::scambo::import {

QStringList ImportCatalogue::types() const
{
    return {QStringLiteral("KL"), QStringLiteral("T422"), QStringLiteral("R"), QStringLiteral("ZT"),
            QStringLiteral("RW")};
}

// A configuration takes one row per field, so the grouping folds them into one entry: the 22 rows
// of a new carcass configuration "Base" of type KL give the single line "Base - KL". The entry is
// filled in the order of the selected columns.
std::vector<ConfigEntry> ImportCatalogue::list(int kind) const
{
    QSqlQuery q = m_db.prepareSql(QStringLiteral(
        "SELECT CodImportPlu || ' - ' || TipoConf AS Descr, CodImportPlu, TipoConf, TipoTot FROM TabImportPlu "
        "WHERE TipoTot = :P_TipoForm GROUP BY CodImportPlu, TipoConf, TipoTot ORDER BY CodImportPlu, TipoConf"));
    q.bindValue(QStringLiteral(":P_TipoForm"), kind);
    Database::exec(q, QStringLiteral("qryImportPluList"));
    std::vector<ConfigEntry> entries;
    while (q.next())
        entries.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    return entries;
}

bool ImportCatalogue::exists(int kind, const QString &name, const QString &type) const
{
    return ImportConfigExists(m_db, kind, name, type);
}

void ImportCatalogue::create(int kind, const QString &name, const QString &type)
{
    CreateImportConfig(m_db, kind, name, type);
}

} // namespace ulvo::scambo::import
