#pragma once
#include "dbaccess/database.h"
// The stored configurations of one side of Scambo (the imports, the totals
// exports) as the new and open dialogs see them: the type codes a new one may
// take, the list of one kind, whether one exists, and its creation. Each side
// gives its own catalogue; the dialogs hand the chosen configuration to their
// window through a load function.
#include <QString>
#include <QStringList>

#include <vector>

namespace ulvo::scambo::import {

struct ConfigEntry
{
    QString descr;  // the text the open dialog lists
    QString name;
    QString type;   // ConfigTypeCode
    int kind = 0;   // TotalsKind: 0 products, 1 carcasses
};

class ConfigCatalogue
{
public:
    virtual ~ConfigCatalogue() = default;
    // The type codes in the new dialog's order; the first is selected.
    virtual QStringList types() const = 0;
    // The stored configurations of a kind. Throws DbError.
    virtual std::vector<ConfigEntry> list(int kind) const = 0;
    // Names compare without letter case. Throws DbError.
    virtual bool exists(int kind, const QString &name, const QString &type) const = 0;
    // Stores a new configuration with the fields its kind and type start with.
    // Throws DbError.
    virtual void create(int kind, const QString &name, const QString &type) = 0;
};

// The import configurations of TabImportPlu.
class ImportCatalogue : public ConfigCatalogue
{
public:
    explicit ImportCatalogue(Database &db)
        : m_db(db)
    {
    }

    QStringList types() const override;
    std::vector<ConfigEntry> list(int kind) const override;
    bool exists(int kind, const QString &name, const QString &type) const override;
    void create(int kind, const QString &name, const QString &type) override;

private:
    Database &m_db;
};

} // namespace ulvo::scambo::import
