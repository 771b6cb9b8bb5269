/*
 * Lists the stored totals export configurations of one kind for the dialogs, and hands the
 * existence check and the creation to the functions of exportconfig, so that the rules on names
 * and duplicates are kept there alone.
 */
#include "scambo/export/exportcatalogue.h"

#include "scambo/export/exportconfig.h"
#include "dbaccess/database.h"

#include <QSqlQuery>

namespace ulvo::scambo::exporting {

QStringList ExportCatalogue::types() const
{
    return {QStringLiteral("KL"), QStringLiteral("T422"), QStringLiteral("R"), QStringLiteral("ZT"),
            QStringLiteral("RW"), QStringLiteral("*")};
}

std::vector<import::ConfigEntry> ExportCatalogue::list(int kind) const
{
    // TabExportPlu holds a row for each field, so grouping by name, type and kind yields one entry
    // per configuration. The column order must match the positions read below.
    QSqlQuery q = m_db.prepareSql(QStringLiteral(
        "SELECT CodExportPlu || ' - ' || TipoConf AS Descr, CodExportPlu, TipoConf, TipoTot FROM TabExportPlu "
        "WHERE TipoTot = :P_TipoTot GROUP BY CodExportPlu, TipoConf, TipoTot ORDER BY CodExportPlu, TipoConf"));
    q.bindValue(QStringLiteral(":P_TipoTot"), kind);
    Database::exec(q, QStringLiteral("qryExportPluList"));
    std::vector<import::ConfigEntry> entries;
    while (q.next())
        entries.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    return entries;
}

bool ExportCatalogue::exists(int kind, const QString &name, const QString &type) const
{
    return ExportConfigExists(m_db, kind, name, type);
}

void ExportCatalogue::create(int kind, const QString &name, const QString &type)
{
    CreateExportConfig(m_db, kind, name, type);
}

} // namespace ulvo::scambo::exporting
