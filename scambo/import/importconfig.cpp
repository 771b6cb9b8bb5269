/*
 * Keeps import configurations in TabImportPlu, one row per field, the rows of a configuration
 * being tied together by name, type and kind. Loading gathers those rows into one ImportConfig,
 * and saving replaces them all. Creating writes the rows of a built-in template, which gives a new
 * configuration its field list and default columns. Saving and creating share the same insert and
 * each run it in a transaction. The department list is brought to one fixed form by a separate
 * function.
 */
#include "scambo/import/importconfig.h"

#include "scambo/import/conversions.h"
#include "dbaccess/dbtransaction.h"

#include <QSqlQuery>

namespace ulvo::scambo::import {

namespace {

// The three values together are the key of a configuration; the lookup, the load and the delete
// share this text so that they address the same rows.
const char *const kWhere = "WHERE CodImportPlu = :Name AND TipoConf = :Type AND TipoTot = :Kind";

// The insert uses these placeholders too, so names are trimmed alike when stored and when
// searched: " Base " is saved and found as "Base".
void bindName(QSqlQuery &q, int kind, const QString &name, const QString &type)
{
    q.bindValue(QStringLiteral(":Name"), name.trimmed());
    q.bindValue(QStringLiteral(":Type"), type.trimmed());
    q.bindValue(QStringLiteral(":Kind"), kind);
}

} // namespace

ImportField MakeField(const char *name, int start, int len, const char *type, const char *table,
                      const char *valDefault, const char *font)
{
    ImportField f;
    f.name = QString::fromLatin1(name);
    f.start = start;
    f.len = len;
    f.typeField = QString::fromLatin1(type);
    f.typeTable = QString::fromLatin1(table);
    f.valDefault = QString::fromLatin1(valDefault);
    f.font = QString::fromLatin1(font);
    return f;
}

bool ImportConfigExists(Database &db, int kind, const QString &name, const QString &type)
{
    QSqlQuery q = db.prepareSql(QStringLiteral("SELECT 1 FROM TabImportPlu %1 LIMIT 1").arg(QLatin1String(kWhere)));
    bindName(q, kind, name, type);
    Database::exec(q, QStringLiteral("qryExistConf"));
    return q.next();
}

// The rows come back in rowid order, which follows the order of insertion, so the fields keep the
// sequence they were saved in. The value(n) indexes below follow the column list of the SELECT and
// must change with it.
std::optional<ImportConfig> LoadImportConfig(Database &db, int kind, const QString &name, const QString &type)
{
    QSqlQuery q = db.prepareSql(
        QStringLiteral("SELECT CodImportPlu, TipoConf, DesFieldPluDb, Start, Len, TypeField, ValDefault, TypeTable, "
                       "Font, Prefisso, DesFieldFontDb, NoRow, NoRepImport, FormatData FROM TabImportPlu %1 "
                       "ORDER BY rowid")
            .arg(QLatin1String(kWhere)));
    bindName(q, kind, name, type);
    Database::exec(q, QStringLiteral("qryTabImportPlu"));
    ImportConfig config;
    config.kind = kind;
    while (q.next()) {
        // The name, type and three parameters are repeated on each row, so the first row is
        // enough; the list is empty only until that row is appended.
        if (config.fields.isEmpty()) {
            config.name = q.value(0).toString();
            config.type = q.value(1).toString();
            config.noRow = q.value(11).toInt();
            config.noRepImport = q.value(12).toString();
            config.formatData = q.value(13).toInt();
        }
        ImportField f;
        f.name = q.value(2).toString();
        f.start = q.value(3).toInt();
        f.len = q.value(4).toInt();
        f.typeField = q.value(5).toString();
        f.valDefault = q.value(6).toString();
        f.typeTable = q.value(7).toString();
        f.font = q.value(8).toString();
        f.prefisso = q.value(9).toString();
        f.desFieldFontDb = q.value(10).toString();
        config.fields << f;
    }
    // A configuration exists only through its field rows, so no rows means there is none.
    if (config.fields.isEmpty())
        return std::nullopt;
    return config;
}

namespace {

// Writes one row per field and repeats the configuration's own values on each. It opens no
// transaction: the callers do, so that a partial set of rows is not committed.
void insertRows(Database &db, const ImportConfig &config)
{
    QSqlQuery q = db.prepareSql(QStringLiteral(
        "INSERT INTO TabImportPlu (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb, Start, Len, TypeField, "
        "ValDefault, TypeTable, Font, Prefisso, DesFieldFontDb, NoRow, NoRepImport, FormatData) VALUES "
        "(:Name, :Type, :Kind, :Field, :Start, :Len, :TypeField, :ValDefault, :TypeTable, :Font, :Prefisso, "
        ":FontDb, :NoRow, :NoRep, :Format)"));
    for (const ImportField &f : config.fields) {
        bindName(q, config.kind, config.name, config.type);
        q.bindValue(QStringLiteral(":Field"), f.name);
        q.bindValue(QStringLiteral(":Start"), f.start);
        q.bindValue(QStringLiteral(":Len"), f.len);
        q.bindValue(QStringLiteral(":TypeField"), f.typeField);
        q.bindValue(QStringLiteral(":ValDefault"), f.valDefault);
        q.bindValue(QStringLiteral(":TypeTable"), f.typeTable);
        q.bindValue(QStringLiteral(":Font"), f.font);
        q.bindValue(QStringLiteral(":Prefisso"), f.prefisso);
        q.bindValue(QStringLiteral(":FontDb"), f.desFieldFontDb);
        q.bindValue(QStringLiteral(":NoRow"), config.noRow);
        q.bindValue(QStringLiteral(":NoRep"), config.noRepImport);
        q.bindValue(QStringLiteral(":Format"), config.formatData);
        Database::exec(q, QStringLiteral("qryAggiornaTabImportPlu"));
    }
}

} // namespace

// Deletes the old rows and inserts the current ones, so removed or reordered fields need no
// special care. Both steps share one transaction, since the delete alone would lose the
// configuration. With an empty field list only the delete has effect, and a later load returns
// nullopt.
void SaveImportConfig(Database &db, const ImportConfig &config)
{
    DbTransaction transaction(db);
    QSqlQuery del = db.prepareSql(QStringLiteral("DELETE FROM TabImportPlu %1").arg(QLatin1String(kWhere)));
    bindName(del, config.kind, config.name, config.type);
    Database::exec(del, QStringLiteral("qryAggiornaTabImportPlu"));
    insertRows(db, config);
    transaction.commit();
}

// Inserts without deleting or looking for rows under the same key, so the caller checks
// ImportConfigExists first. The three parameters keep the initial values of ImportConfig.
void CreateImportConfig(Database &db, int kind, const QString &name, const QString &type)
{
    ImportConfig config;
    config.kind = kind;
    config.name = name.trimmed();
    config.type = type.trimmed();
    config.fields = ConfigTemplate(kind, type);
    DbTransaction transaction(db);
    insertRows(db, config);
    transaction.commit();
}

// Start columns count from 1 and the placed fields follow one another without gaps: CodReparto
// 1+4=5 is where CodPlu starts, and 5+6=11 is where DesPluRTF1 starts. Start 0 with length 0
// occupies no columns. Changing one length means moving the starts after it.
QList<ImportField> ConfigTemplate(int kind, const QString &type)
{
    // Carcasses get the same 22 fields whatever the type: 3, then 10 text lines, 5 extra texts and
    // 4 closing fields.
    if (kind == 1) {
        QList<ImportField> f{MakeField("Id", 1, 2, "int", "PLU"), MakeField("IdAuto", 0, 0, "int", "PLU", "0"),
                             MakeField("NumCarcassa", 3, 20, "text", "PLU")};
        for (int i = 1; i <= 10; ++i) {
            ImportField line = MakeField("", 0, 0, "rtf", "PLU");
            line.name = QStringLiteral("LineaTesto%1").arg(i);
            line.desFieldFontDb = QStringLiteral("FontLineaTesto%1").arg(i);
            f << line;
        }
        for (int i = 1; i <= 5; ++i) {
            ImportField extra = MakeField("", 0, 0, "text", "PLU");
            extra.name = QStringLiteral("ExtraTesto%1").arg(i);
            f << extra;
        }
        f << MakeField("APeso", 0, 0, "bool", "PLU") << MakeField("PesoLimite", 0, 0, "int", "PLU")
          << MakeField("APeriodo", 0, 0, "bool", "PLU") << MakeField("DataMacellazione", 0, 0, "data", "PLU");
        return f;
    }
    const ConfigTypeCode code = ImportConfigType(type);
    // The wrapped families take the wrap width in the default of a text line.
    const char *width = code == ConfigTypeCode::T422 ? "100" : code == ConfigTypeCode::ZT ? "200" : "";
    // 14 fields in all, or 15 for T422, whose CodCustomer goes in third place and takes no
    // columns, so the starts after it stay the same.
    QList<ImportField> f{MakeField("CodReparto", 1, 4, "int", "PLU"), MakeField("CodPlu", 5, 6, "int", "PLU")};
    if (code == ConfigTypeCode::T422)
        f << MakeField("CodCustomer", 0, 0, "int", "PLU", "0");
    f << MakeField("DesPluRTF1", 11, 30, "rtf", "PLU", width, "A") << MakeField("PzUnita", 41, 8, "crcy", "PLU")
      << MakeField("EAN", 49, 13, "text", "PLU") << MakeField("TipoPromo", 62, 1, "int", "PLU")
      << MakeField("StartTimePeriod", 63, 8, "data", "PLU_TIMEP") << MakeField("EndTimePeriod", 71, 8, "data", "PLU_TIMEP")
      << MakeField("PromoAuto", 79, 1, "int", "PLU_TIMEP") << MakeField("CodPromoTimePeriod", 0, 0, "int", "PLU_TIMEP")
      << MakeField("DesPluRTF2", 0, 0, "rtf", "PLU", width, "A") << MakeField("DesPluRTF3", 0, 0, "rtf", "PLU", width, "A")
      << MakeField("fAttivo", 0, 0, "int", "PLU") << MakeField("CodBarCode", 0, 0, "int", "PLU");
    return f;
}

// Puts a semicolon on both sides of each number, so that ";1;" can be searched for without
// matching 12. "1;12" first becomes "1;12;", splits into "1", "12" and "", and gives ";1;12;".
// Blank text gives ";;", which holds no number.
QString NormalizeDeptList(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral(";;");
    if (!t.endsWith(QLatin1Char(';')))
        t += QLatin1Char(';');
    QString result = QStringLiteral(";");
    const QStringList items = t.split(QLatin1Char(';'));
    // The last item is the empty text after the closing ";".
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        const double v = ReadNumber(items[i]);
        // With 'g' and 15 digits a whole number is written without decimals, and without an
        // exponent up to 15 digits: 12.0 gives "12".
        result += QString::number(v, 'g', 15) + QLatin1Char(';');
    }
    return result;
}

} // namespace ulvo::scambo::import
