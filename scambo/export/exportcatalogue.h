#pragma once
// The totals export configurations of TabExportPlu as the new and open
// dialogs see them; "*" (every family) is a type of its own here.
#include "scambo/import/configcatalogue.h"
#include "dbaccess/database.h"

namespace ulvo::scambo::exporting {

class ExportCatalogue : public import::ConfigCatalogue
{
public:
    explicit ExportCatalogue(Database &db)
        : m_db(db)
    {
    }

    QStringList types() const override;
    std::vector<import::ConfigEntry> list(int kind) const override;
    bool exists(int kind, const QString &name, const QString &type) const override;
    void create(int kind, const QString &name, const QString &type) override;

private:
    Database &m_db;
};

} // namespace ulvo::scambo::exporting
