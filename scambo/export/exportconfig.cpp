/*
 * Stores totals export configurations in TabExportPlu and checks the file an export is to write. A
 * configuration is spread over rows, one per field, and each row repeats its name, type, kind and
 * formats; one without fields therefore has no rows and does not exist. Creating fills a
 * configuration from the template of its kind, saving replaces its rows whole, and loading gathers
 * them again in stored order.
 */
#include "scambo/export/exportconfig.h"

#include "platform/locale.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>

namespace ulvo::scambo::exporting {

namespace {

// The whole key of one configuration; bindName fills these placeholders, so the two must change
// together.
const char *const kWhere = "WHERE CodExportPlu = :Name AND TipoConf = :Type AND TipoTot = :Kind";

// Trims name and type for lookups and inserts alike, so " ABC " is stored and found as "ABC".
void bindName(QSqlQuery &q, int kind, const QString &name, const QString &type)
{
    q.bindValue(QStringLiteral(":Name"), name.trimmed());
    q.bindValue(QStringLiteral(":Type"), type.trimmed());
    q.bindValue(QStringLiteral(":Kind"), kind);
}

ExportField row(const char *column, int code, int start, int len, const char *type, const char *valDefault = "")
{
    return {QString::fromLatin1(column), code, start, len, QString::fromLatin1(type), QString::fromLatin1(valDefault)};
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

void insertRows(Database &db, const ExportConfig &config)
{
    QSqlQuery q = db.prepareSql(QStringLiteral(
        "INSERT INTO TabExportPlu (CodExportPlu, TipoConf, TipoTot, DesFieldPluDb, CodFieldPlu, Start, Len, "
        "TypeField, ValDefault, Fr_Data, fr_decim, Fr_CifreDec, Fr_NoRep) VALUES (:Name, :Type, :Kind, :Column, "
        ":Code, :Start, :Len, :TypeField, :ValDefault, :Date, :Sep, :Decimals, :NoRep)"));
    // The statement is prepared once and each pass binds every placeholder anew. An empty field
    // list writes nothing.
    for (const ExportField &f : config.fields) {
        bindName(q, config.kind, config.name, config.type);
        q.bindValue(QStringLiteral(":Column"), f.column);
        q.bindValue(QStringLiteral(":Code"), f.code);
        q.bindValue(QStringLiteral(":Start"), f.start);
        q.bindValue(QStringLiteral(":Len"), f.len);
        q.bindValue(QStringLiteral(":TypeField"), f.type);
        q.bindValue(QStringLiteral(":ValDefault"), f.valDefault);
        q.bindValue(QStringLiteral(":Date"), config.formats.dateFormat);
        q.bindValue(QStringLiteral(":Sep"), config.formats.separator);
        q.bindValue(QStringLiteral(":Decimals"), config.formats.decimals);
        q.bindValue(QStringLiteral(":NoRep"), config.formats.skipDepartments);
        Database::exec(q, QStringLiteral("qryAggiornaTabExportPlu"));
    }
}

} // namespace

QString ExportField::description() const
{
    if (column.isEmpty())
        return type;
    // A template may use a column more than once, so the type tells the rows apart: SalesValue
    // gives "SalesValue (euro)" for code 9 and "SalesValue (lire)" for code 10.
    if (type == QLatin1String("euro") || type == QLatin1String("lire") || code == 57)
        return QStringLiteral("%1 (%2)").arg(column, code == 57 ? QStringLiteral("cifre finali") : type);
    return column;
}

ExportFormats NormalizeFormats(const QString &dateFormat, const QString &separator, const QString &decimals,
                               const QString &skipDepartments)
{
    ExportFormats f;
    f.dateFormat = dateFormat;
    f.separator = blank(separator) ? QString() : separator;
    // A number outside 1 to 9 gives 3: "2" stays 2, "12" becomes 3. The range check must come
    // first, because the parsed value is dereferenced without a test of its own.
    f.decimals = UlvoConstant::IsInRange(decimals, 1, 9) ? qRound(*platform::AppLocale::toDouble(decimals)) : 3;
    f.skipDepartments = blank(skipDepartments) ? QString() : skipDepartments;
    return f;
}

QList<ExportField> ExportConfig::layout() const
{
    QList<ExportField> rows;
    for (const ExportField &f : fields) {
        // Positions count from 1, so a start or length of 0 marks a field that the configuration
        // keeps but the layout leaves out.
        if (f.start > 0 && f.len > 0)
            rows << f;
    }
    // Stable, so fields sharing a start keep their stored order.
    std::stable_sort(rows.begin(), rows.end(), [](const ExportField &a, const ExportField &b) { return a.start < b.start; });
    return rows;
}

int TipoConfIndex(const QString &type)
{
    return stored(configTypeOrKl(type));
}

bool ExportConfigExists(Database &db, int kind, const QString &name, const QString &type)
{
    QSqlQuery q = db.prepareSql(QStringLiteral("SELECT 1 FROM TabExportPlu %1 LIMIT 1").arg(QLatin1String(kWhere)));
    bindName(q, kind, name, type);
    Database::exec(q, QStringLiteral("qryExistConfExport"));
    return q.next();
}

std::optional<ExportConfig> LoadExportConfig(Database &db, int kind, const QString &name, const QString &type)
{
    // Sorting by rowid returns the fields in the order insertRows wrote them.
    QSqlQuery q = db.prepareSql(
        QStringLiteral("SELECT CodExportPlu, TipoConf, DesFieldPluDb, CodFieldPlu, Start, Len, TypeField, ValDefault, "
                       "Fr_Data, fr_decim, Fr_CifreDec, Fr_NoRep FROM TabExportPlu %1 ORDER BY rowid")
            .arg(QLatin1String(kWhere)));
    bindName(q, kind, name, type);
    Database::exec(q, QStringLiteral("qryAccodaTabExportPlu"));
    ExportConfig config;
    config.kind = kind;
    while (q.next()) {
        // The first row is enough for these, as insertRows writes them alike in every row. They
        // are not normalized here: a null Fr_CifreDec gives 0 decimals, not the 3 of
        // NormalizeFormats.
        if (config.fields.isEmpty()) {
            config.name = q.value(0).toString();
            config.type = q.value(1).toString();
            config.formats.dateFormat = q.value(8).toString();
            config.formats.separator = q.value(9).toString();
            config.formats.decimals = q.value(10).toInt();
            config.formats.skipDepartments = q.value(11).toString();
        }
        config.fields << ExportField{q.value(2).toString(), q.value(3).toInt(), q.value(4).toInt(),
                                     q.value(5).toInt(),    q.value(6).toString(), q.value(7).toString()};
    }
    if (config.fields.isEmpty())
        return std::nullopt;
    return config;
}

void SaveExportConfig(Database &db, const ExportConfig &config)
{
    // Delete and insert share one transaction, so the old rows are not given up before the new
    // ones are in. With an empty field list only the delete takes effect, and the configuration is
    // gone.
    DbTransaction transaction(db);
    QSqlQuery del = db.prepareSql(QStringLiteral("DELETE FROM TabExportPlu %1").arg(QLatin1String(kWhere)));
    bindName(del, config.kind, config.name, config.type);
    Database::exec(del, QStringLiteral("qryAggiornaTabExportPlu"));
    insertRows(db, config);
    transaction.commit();
}

void CreateExportConfig(Database &db, int kind, const QString &name, const QString &type)
{
    // A second set of rows under the same key would load as one configuration with its fields
    // doubled, so an existing one is refused with a DbError.
    if (ExportConfigExists(db, kind, name, type))
        throw DbError(QStringLiteral("qryCreaConfExportPlu"), QStringLiteral("configuration exists: %1").arg(name));
    ExportConfig config;
    config.kind = kind;
    config.name = name.trimmed();
    config.type = type.trimmed();
    config.fields = ExportTemplate(kind);
    DbTransaction transaction(db);
    insertRows(db, config);
    transaction.commit();
}

QList<ExportField> ExportTemplate(int kind)
{
    // Amounts come in the reference currency, weights in kilograms, the
    // "WI" columns (weight or pieces) as the scales count them.
    if (kind == kCarcasses) {
        // The placed fields follow one another without gaps: CarcassNumber takes 1 to 20, IdData
        // starts at 21, and the last, 59 with length 6, ends at 64. Rows with 0, 0 stay out of the
        // layout until they are given a start and a length.
        return {row("CarcassNumber", 1, 1, 20, "text"),       row("IdData", 2, 21, 10, "data"),
                row("TotalValue", 3, 31, 12, "float"),        row("TotalWeight", 4, 43, 10, "float"),
                row("TotalItem", 5, 53, 6, "int"),            row("TransactionCount", 6, 59, 6, "int"),
                row("TotalValue", 7, 0, 0, "euro"),           row("CodGroupScale", 8, 0, 0, "int"),
                row("LastPackDate", 9, 0, 0, "data"),         row("ExpiryDate", 10, 0, 0, "data"),
                row("WeightLimit", 11, 0, 0, "int"),          row("PreWeightModeWeight", 12, 0, 0, "int"),
                row("", 90, 0, 0, "flr")};
    }
    // The code identifies a row, not the column: SalesValue stands here as 5, 9 and 10, CodPlu as
    // 2 and 57. The placed fields run without gaps from 1 to 77.
    return {row("CodReparto", 1, 1, 4, "int"),          row("CodPlu", 2, 5, 6, "int"),
            row("DesPlu", 3, 11, 30, "text"),           row("IdData", 4, 41, 10, "data"),
            row("SalesValue", 5, 51, 12, "float"),      row("SalesWI", 6, 63, 9, "int"),
            row("TransactionCount", 7, 72, 6, "int"),   row("", 8, 0, 0, "nrec"),
            row("SalesValue", 9, 0, 0, "euro"),         row("SalesValue", 10, 0, 0, "lire"),
            row("BCodCustomer", 11, 0, 0, "int"),       row("NormalValue", 12, 0, 0, "float"),
            row("NormalWI", 13, 0, 0, "int"),           row("OverrideValue", 14, 0, 0, "float"),
            row("OverrideWI", 15, 0, 0, "int"),         row("ZSecondValue", 16, 0, 0, "float"),
            row("ZSecondWI", 17, 0, 0, "int"),          row("ZThirdValue", 18, 0, 0, "float"),
            row("ZThirdWI", 19, 0, 0, "int"),           row("ZFreeValue", 20, 0, 0, "float"),
            row("ZFreeWI", 21, 0, 0, "int"),            row("BSalesValue", 22, 0, 0, "float"),
            row("BTotalWeight", 23, 0, 0, "float"),     row("BTransactionCount", 24, 0, 0, "int"),
            row("BTotalTareValue", 25, 0, 0, "float"),  row("Spare1", 26, 0, 0, "float"),
            row("Spare2", 27, 0, 0, "float"),           row("CodPlu", 57, 0, 0, "text", "6"),
            row("", 90, 0, 0, "flr")};
}

bool TestOutputFile(const QString &path, bool append)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return false;
    if (target.exists()) {
        // Appending also needs read access, since the old content has to be carried into the file
        // that replaces the target.
        if (!target.isFile() || !target.isWritable() || (append && !target.isReadable()))
            return false;
    }
    // The export writes a file beside the target and renames it over it.
    QTemporaryFile probe(folder.filePath(QStringLiteral(".ulvoexport-XXXXXX")));
    // Creating a real file proves that the folder can be written to, which the target's own
    // permissions do not show. QTemporaryFile removes it when probe goes out of scope.
    return probe.open();
}

} // namespace ulvo::scambo::exporting
