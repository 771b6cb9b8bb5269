#pragma once
#include "dbaccess/database.h"
// Import configurations: named layouts of fixed-width files, stored one row
// per field in TabImportPlu and used in memory by a run (the working copy
// belongs to the run, never to a table other programs share). A
// configuration is named by its name (without case), its type code and its
// kind (0 products, 1 carcasses); its rows keep the order they were stored
// in: the first is the department (products) or the carcass number, the
// second the product code.
#include <QList>
#include <QString>

#include <optional>

namespace ulvo::scambo::import {

struct ImportField
{
    QString name;  // DesFieldPluDb
    int start = 0;
    int len = 0;
    QString typeField;
    QString valDefault;
    QString typeTable;
    QString font;
    QString prefisso;
    QString desFieldFontDb;
};

// A field row with the columns most rows set.
ImportField MakeField(const char *name, int start, int len, const char *type, const char *table = "PLU",
                      const char *valDefault = "", const char *font = "");

struct ImportConfig
{
    QString name;
    QString type;
    int kind = 0;
    QList<ImportField> fields;
    // The parameters of the whole configuration, kept on every row.
    int noRow = 0;
    QString noRepImport;
    int formatData = 0;
};

// Whether the configuration exists. Throws DbError.
bool ImportConfigExists(Database &db, int kind, const QString &name, const QString &type);
// The stored configuration; none when it has no rows. Throws DbError.
std::optional<ImportConfig> LoadImportConfig(Database &db, int kind, const QString &name, const QString &type);
// Stores the configuration over its stored rows, in one transaction.
void SaveImportConfig(Database &db, const ImportConfig &config);
// Stores a new configuration with the fields of its kind and type (see
// ConfigTemplate). Throws DbError, also when it exists already.
void CreateImportConfig(Database &db, int kind, const QString &name, const QString &type);
// The fields a new configuration starts with.
QList<ImportField> ConfigTemplate(int kind, const QString &type);

// A department list "1;18" as ";1;18;": every item read as a number; an empty
// text gives ";;".
QString NormalizeDeptList(const QString &text);

} // namespace ulvo::scambo::import
