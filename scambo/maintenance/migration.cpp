#include "scambo/maintenance/migration.h"

#include "journal/changejournal.h"
#include "lotrix/filereplacement.h"
#include "lotrix/multistore.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/filenames.h"
#include "platform/newfile.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/ids/migration.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "scambo/app/batchnotifier.h"
#include "scambo/maintenance/migrationarchive.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/notifier.h"
#include "dbaccess/passwordhash.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <exception>
#include <iterator>
#include <map>
#include <tuple>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::database;
using namespace ulvo::strings::migration;

// SQLite's codes of a row the layout refuses: too big, a constraint, a type.
// The driver gives the extended code (2067 a UNIQUE constraint): its low
// byte is the code.
constexpr int kRowRefusals[] = {18, 19, 20};

bool refusedRow(const QSqlError &error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xFF;
    return number && std::find(std::begin(kRowRefusals), std::end(kRowRefusals), code) != std::end(kRowRefusals);
}

using Kind = MigrationStep::Kind;

// Deletions in the order that no reference is left dangling (a row goes
// before the rows it uses, or their guard refuses the deletion), appends in
// the order that every referenced row is there first.
constexpr MigrationStep kPlan[] = {
    {"qDel_NW_Total_Grand", Kind::Delete, "Total_Grand"},
    {"qDel_NW_Total_GruppoMerc", Kind::Delete, "Total_GruppoMerc"},
    {"qDel_NW_Total_Macchina", Kind::Delete, "Total_Macchina"},
    {"qDel_NW_Total_Operatore", Kind::Delete, "Total_Operatore"},
    {"qDel_NW_Total_Orario", Kind::Delete, "Total_Orario"},
    {"qDel_NW_Total_Plu", Kind::Delete, "Total_Plu"},
    {"qDel_NW_Total_Reparto", Kind::Delete, "Total_Reparto"},
    {"qDel_NW_Total_Hand", Kind::Delete, "Total_Hand"},
    {"qDel_NW_TabPeso", Kind::Delete, "TabPeso"},
    {"qDel_NW_Plu", Kind::Delete, "Plu"},
    {"qDel_NW_Tara", Kind::Delete, "Tara"},
    {"qDel_NW_PesoFisso", Kind::Delete, "PesoFisso"},
    {"qDel_NW_Sconto", Kind::Delete, "Sconto"},
    {"qDel_NW_Etichetta", Kind::Delete, "Etichetta"},
    // After the products and the label formats that use the messages.
    {"qDel_NW_MesEtichetta", Kind::Delete, "MesEtichetta"},
    {"qDel_NW_GruppoMerc", Kind::Delete, "GruppoMerc"},
    {"qDel_NW_Iva", Kind::Delete, "Iva"},
    {"qDel_NW_Cliente", Kind::Delete, "Cliente"},
    {"qDel_NW_Operatore", Kind::Delete, "Operatore"},
    {"qDel_NW_ErrorLog", Kind::Delete, "ErrorLog"},
    {"qDel_NW_Opzioni", Kind::Delete, "Opzioni"},
    {"qDel_NW_Scontrino", Kind::Delete, "Scontrino"},
    {"qDel_NW_TabExportPlu", Kind::Delete, "TabExportPlu"},
    {"qDel_NW_TabImportPlu", Kind::Delete, "TabImportPlu"},
    {"qDel_NW_TabImportPluTrasc", Kind::Delete, "TabImportPluTrasc"},
    {"qDel_NW_TabImportPluTrascFlag_0", Kind::Delete, "TabImportPluTrascFlag"},
    {"qDel_NW_TabImportPluTrascFlag_1", Kind::Delete, "TabImportPluTrascFlag"},
    {"qDel_NW_TabImportPluTrascFlag_2", Kind::Delete, "TabImportPluTrascFlag"},
    {"qDel_NW_TabTastiera", Kind::Delete, "TabTastiera"},
    {"qDel_NW_Rete-Scale", Kind::Delete, "Rete-Scale"},
    {"qDel_NW_Rete-Reparto", Kind::Delete, "Rete-Reparto"},
    {"qDel_NW_Rete", Kind::Delete, "Rete"},
    {"qDel_NW_Reparto", Kind::Delete, "Reparto"},
    {"qDel_NW_MesPubblicita", Kind::Delete, "MesPubblicita"},
    {"qDel_NW_BarCode", Kind::Delete, "BarCode"},
    {"qDel_NW_Settore", Kind::Delete, "Settore"},
    {"qDel_NW_CarcassaFrm", Kind::Delete, "CarcassaFrm"},
    {"qDel_NW_CarcassaMsg", Kind::Delete, "CarcassaMsg"},
    {"qDel_NW_Total_Carcassa", Kind::Delete, "Total_Carcassa"},
    {"qDel_NW_CommandHD", Kind::Delete, "CommandHD"},
    {"qDel_NW_CommandDT", Kind::Delete, "CommandDT"},
    {"qDel_NW_TabTimePeriod", Kind::Delete, "TabTimePeriod"},
    {"qDel_NW_CarcassaOnLine", Kind::Delete, "CarcassaOnLine"},
    {"qDel_NW_CarcassaOnLineTab", Kind::Delete, "CarcassaOnLineTab"},
    {"qDel_NW_Utente", Kind::Delete, "Utente"},
    {"qDel_NW_Utente_Funzione", Kind::Delete, "Utente_Funzione"},

    {"qAcc_NW_Settore", Kind::Append, "Settore"},
    {"qAcc_NW_BarCode", Kind::Append, "BarCode"},
    {"qAcc_NW_MesPubblicita", Kind::Append, "MesPubblicita"},
    {"qAcc_NW_Reparto", Kind::Append, "Reparto"},
    {"qAcc_NW_Rete", Kind::Append, "Rete"},
    {"qAcc_NW_Rete-Scale", Kind::Append, "Rete-Scale"},
    {"qAcc_NW_Rete-Reparto", Kind::Append, "Rete-Reparto"},
    {"qAcc_NW_TabExportPlu", Kind::Append, "TabExportPlu"},
    {"qAcc_NW_TabImportPlu", Kind::Append, "TabImportPlu"},
    {"qAcc_NW_TabImportPluTrasc", Kind::Append, "TabImportPluTrasc"},
    {"qAcc_NW_TabImportPluTrascFlag", Kind::Append, "TabImportPluTrascFlag"},
    {"qAcc_NW_TabTastiera", Kind::Append, "TabTastiera"},
    {"qAcc_NW_Operatore", Kind::Append, "Operatore"},
    {"qAcc_NW_ErrorLog", Kind::Append, "ErrorLog"},
    {"qAcc_NW_Opzioni", Kind::Append, "Opzioni"},
    {"qAcc_NW_Scontrino", Kind::Append, "Scontrino"},
    {"qAcc_NW_Tara", Kind::Append, "Tara"},
    {"qAcc_NW_PesoFisso", Kind::Append, "PesoFisso"},
    {"qAcc_NW_MesEtichetta", Kind::Append, "MesEtichetta"},
    {"qAcc_NW_Sconto", Kind::Append, "Sconto"},
    {"qAcc_NW_Etichetta", Kind::Append, "Etichetta"},
    {"qAcc_NW_GruppoMerc", Kind::Append, "GruppoMerc"},
    {"qAcc_NW_Iva", Kind::Append, "Iva"},
    {"qAcc_NW_Cliente", Kind::Append, "Cliente"},
    {"qAcc_NW_TabTimePeriod", Kind::Append, "TabTimePeriod"},
    {"qAcc_NW_Plu", Kind::Append, "Plu"},
    {"qAcc_NW_TabPeso", Kind::Append, "TabPeso"},
    {"qAcc_NW_Total_Grand", Kind::Append, "Total_Grand"},
    {"qAcc_NW_Total_GruppoMerc", Kind::Append, "Total_GruppoMerc"},
    {"qAcc_NW_Total_Macchina", Kind::Append, "Total_Macchina"},
    {"qAcc_NW_Total_Operatore", Kind::Append, "Total_Operatore"},
    {"qAcc_NW_Total_Orario", Kind::Append, "Total_Orario"},
    {"qAcc_NW_Total_Plu", Kind::Append, "Total_Plu"},
    {"qAcc_NW_Total_Reparto", Kind::Append, "Total_Reparto"},
    {"qAcc_NW_Total_Hand", Kind::Append, "Total_Hand"},
    {"qAcc_NW_CarcassaMsg", Kind::Append, "CarcassaMsg"},
    {"qAcc_NW_CarcassaFrm", Kind::Append, "CarcassaFrm"},
    {"qAcc_NW_Total_Carcassa", Kind::Append, "Total_Carcassa"},
    {"qAcc_NW_CommandHD", Kind::Append, "CommandHD"},
    {"qAcc_NW_CommandDT", Kind::Append, "CommandDT"},
    {"qAcc_NW_CarcassaOnLine", Kind::Append, "CarcassaOnLine"},
    {"qAcc_NW_CarcassaOnLineTab", Kind::Append, "CarcassaOnLineTab"},
    {"qAcc_NW_Utente", Kind::Append, "Utente"},
    {"qAcc_NW_Utente_Funzione", Kind::Append, "Utente_Funzione"},
    {"qUpd_NW_EanForKl", Kind::Update, "Plu"},
    {"qUpd_NW_EanForOther", Kind::Update, "Plu"},
    {"qUpd_NW_Plu_Total_ZSalesValue", Kind::Update, "Total_Plu"},
};

// The deletions that empty only part of a table.
const std::map<QString, QString> kDeleteConditions{
    {QStringLiteral("qDel_NW_TabImportPluTrascFlag_0"), QStringLiteral("TipoTot = 0")},
    {QStringLiteral("qDel_NW_TabImportPluTrascFlag_1"), QStringLiteral("TipoTot = 1")},
    {QStringLiteral("qDel_NW_TabImportPluTrascFlag_2"), QStringLiteral("TipoTot IS NULL OR TipoTot NOT IN (0, 1)")},
};

// The products of the departments linked to a KL network, and the common ones.
const QString kKlProducts = QStringLiteral(
    "(CodReparto = 0 OR CodReparto IN (SELECT rr.CodReparto FROM %1.\"Rete-Reparto\" rr "
    "JOIN %1.Rete r ON r.IdHostRete = rr.IdHostrete WHERE r.CodGroupScale = 0))");
// The product editors keep "0" for a product without a barcode of its own;
// the earlier archive may hold nothing there.
const QString kEmptyEan = QStringLiteral("UPDATE %1.Plu SET EAN = '0' WHERE (EAN IS NULL OR TRIM(EAN) = '') AND ");

void execOrThrow(QSqlQuery &query, const QString &sql, const QString &table)
{
    if (!query.exec(sql))
        throw ulvo::Error(ulvo::LoadResString(kStrRefusedRow).arg(table).arg(0).arg(QString(), query.lastError().text()));
}

// A column holding a secret: a user's password (kept as typed by the
// earlier release) or an operator's PIN. Its value is never listed.
bool isSecret(const QString &column)
{
    return column.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || column.compare(QLatin1String("PIN"), Qt::CaseInsensitive) == 0;
}

// A row by its first columns, its secrets left out.
QString rowLabel(const QStringList &columns, const QVariantList &values)
{
    QStringList parts;
    for (int i = 0; i < columns.size() && i < values.size() && parts.size() < 3; ++i)
        if (!isSecret(columns[i]))
            parts << columns[i] + QLatin1Char('=') + (values[i].isNull() ? QStringLiteral("Null") : values[i].toString());
    return parts.join(QStringLiteral(", "));
}

QString valueText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("Null") : value.toString();
}

// Why the layout refused a row, in words; the database's own text otherwise.
QString refusal(const QString &databaseText)
{
    const auto after = [&](const char *prefix) {
        return databaseText.mid(int(qstrlen(prefix))).trimmed();
    };
    if (databaseText.startsWith(QLatin1String("NOT NULL constraint failed:")))
        return ulvo::LoadResString(kStrNotNull).arg(after("NOT NULL constraint failed:"));
    if (databaseText.startsWith(QLatin1String("UNIQUE constraint failed:")))
        return ulvo::LoadResString(kStrUnique).arg(after("UNIQUE constraint failed:"));
    if (databaseText.startsWith(QLatin1String("CHECK constraint failed:")))
        return ulvo::LoadResString(kStrCheck).arg(after("CHECK constraint failed:"));
    if (databaseText.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        return ulvo::LoadResString(kStrNoParent);
    return databaseText;
}

// The key columns of a table of the current layout, in key order.
QStringList keyColumns(const QSqlDatabase &db, const QString &schema, const QString &table)
{
    QSqlQuery info(db);
    std::map<int, QString> keys;
    if (info.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, SqlName(table)))) {
        while (info.next()) {
            if (info.value(5).toInt() > 0)
                keys.emplace(info.value(5).toInt(), info.value(1).toString());
        }
    }
    QStringList names;
    for (const auto &[position, name] : keys)
        names << name;
    return names;
}

// A row as it is left out: its key (the first columns where the table has
// none) and every value but its secrets.
DroppedRow droppedRow(const QString &table, const QStringList &keys, const QStringList &columns,
                      const QVariantList &values, const QString &reason)
{
    QStringList shownColumns;
    QVariantList shownValues;
    for (int i = 0; i < columns.size(); ++i) {
        if (!isSecret(columns[i])) {
            shownColumns << columns[i];
            shownValues << values.value(i);
        }
    }
    DroppedRow row{table, QString(), reason, {}};
    QStringList key;
    for (const QString &name : keys) {
        const qsizetype at = shownColumns.indexOf(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(name)),
                                                                     QRegularExpression::CaseInsensitiveOption));
        if (at >= 0)
            key << shownColumns[at] + QLatin1Char('=') + valueText(shownValues.value(at));
    }
    row.key = key.isEmpty() ? rowLabel(shownColumns, shownValues) : key.join(QStringLiteral(", "));
    for (int i = 0; i < shownColumns.size(); ++i)
        row.values << shownColumns[i] + QStringLiteral(" = ") + valueText(shownValues.value(i));
    return row;
}

struct ColumnMap
{
    QStringList targets;   // current layout's names
    QList<int> sources;    // their positions in the archive's row
    int password = -1;     // position in targets of a password to hash
};

ColumnMap mapColumns(const QString &table, const QStringList &oldColumns, const QStringList &newColumns,
                     QStringList &unmapped)
{
    ColumnMap map;
    const auto has = [](const QStringList &list, const QString &name) {
        return list.contains(name, Qt::CaseInsensitive);
    };
    for (int i = 0; i < oldColumns.size(); ++i) {
        QString source = oldColumns[i];
        // The earlier product totals kept the sales value under this name.
        if (table == QLatin1String("Total_Plu") && source.compare(QLatin1String("ZSalesValue"), Qt::CaseInsensitive) == 0
            && !has(oldColumns, QStringLiteral("SalesValue")))
            source = QStringLiteral("SalesValue");
        const auto target = std::find_if(newColumns.begin(), newColumns.end(), [&](const QString &name) {
            return name.compare(source, Qt::CaseInsensitive) == 0;
        });
        if (target == newColumns.end() || has(map.targets, *target)) {
            unmapped << table + QLatin1Char('.') + oldColumns[i];
            continue;
        }
        if (table == QLatin1String("Utente") && target->compare(QLatin1String("UserPassword"), Qt::CaseInsensitive) == 0)
            map.password = int(map.targets.size());
        map.targets << *target;
        map.sources << i;
    }
    return map;
}

int appendTable(const QSqlDatabase &db, const QString &schema, const QString &table, ArchiveReader &old,
                MigrationOutcome &outcome)
{
    const QStringList oldColumns = old.columns(table);
    if (oldColumns.isEmpty()) {
        outcome.missingTables << table;
        return 0;
    }
    QStringList newColumns;
    QSqlQuery info(db);
    execOrThrow(info, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, SqlName(table)), table);
    while (info.next())
        newColumns << info.value(1).toString();
    const ColumnMap map = mapColumns(table, oldColumns, newColumns, outcome.unmappedColumns);
    if (map.targets.isEmpty())
        return 0;

    QStringList names;
    for (const QString &name : map.targets)
        names << SqlName(name);
    QSqlQuery insert(db);
    const QString sql = QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
                            .arg(schema, SqlName(table), names.join(QStringLiteral(", ")),
                                 QStringList(map.targets.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    if (!insert.prepare(sql))
        throw ulvo::Error(ulvo::LoadResString(kStrRefusedRow).arg(table).arg(0).arg(QString(), insert.lastError().text()));
    const QStringList keys = keyColumns(db, schema, table);
    int count = 0;
    old.readRows(table, [&](const QVariantList &values) {
        for (int k = 0; k < map.sources.size(); ++k) {
            QVariant value = values.value(map.sources[k]);
            // Passwords of the earlier release were kept as typed.
            if (k == map.password && !value.isNull() && !value.toString().startsWith(QLatin1String("$argon2")))
                value = ulvo::HashPassword(value.toString());
            insert.bindValue(k, value);
        }
        if (insert.exec()) {
            ++count;
            return;
        }
        // A row the layout refuses is left out; anything else (the disk, a
        // lock) is no fault of the row and stops the run.
        const QSqlError error = insert.lastError();
        if (!refusedRow(error))
            throw ulvo::Error(ulvo::LoadResString(kStrRefusedRow)
                                  .arg(table)
                                  .arg(count + 1)
                                  .arg(rowLabel(oldColumns, values), error.databaseText()));
        outcome.dropped.push_back(droppedRow(table, keys, oldColumns, values, refusal(error.databaseText())));
    });
    return count;
}

void runUpdate(const QSqlDatabase &db, const QString &schema, const MigrationStep &step)
{
    const QString name = QString::fromLatin1(step.query);
    QSqlQuery query(db);
    if (name == QLatin1String("qUpd_NW_EanForKl"))
        execOrThrow(query, (kEmptyEan + kKlProducts).arg(schema), QStringLiteral("Plu"));
    else if (name == QLatin1String("qUpd_NW_EanForOther"))
        execOrThrow(query, (kEmptyEan + QStringLiteral("NOT ") + kKlProducts).arg(schema), QStringLiteral("Plu"));
    // qUpd_NW_Plu_Total_ZSalesValue: the earlier ZSalesValue is carried into
    // SalesValue as the rows are appended (mapColumns); nothing is left to do.
}

// Rows whose reference was let wait until every table was filled
// (DEFERRABLE) and is not there are left out; leaving one out may leave its
// own dependants without their row, so the check runs until none is left.
void dropBrokenReferences(const QSqlDatabase &db, const QString &schema, MigrationOutcome &outcome)
{
    for (;;) {
        QSqlQuery check(db);
        execOrThrow(check, QStringLiteral("PRAGMA %1.foreign_key_check").arg(schema), QString());
        std::vector<std::tuple<QString, qint64, QString>> broken;
        while (check.next())
            broken.emplace_back(check.value(0).toString(), check.value(1).toLongLong(), check.value(2).toString());
        check.finish();
        if (broken.empty())
            return;
        bool left = false;
        for (const auto &[table, rowid, parent] : broken) {
            QSqlQuery row(db);
            row.prepare(QStringLiteral("SELECT * FROM %1.%2 WHERE rowid = ?").arg(schema, SqlName(table)));
            row.addBindValue(rowid);
            if (!row.exec() || !row.next())
                continue;  // named twice by the check (two references), left out once
            QStringList columns;
            QVariantList values;
            for (int i = 0; i < row.record().count(); ++i) {
                columns << row.record().fieldName(i);
                values << row.value(i);
            }
            row.finish();
            outcome.dropped.push_back(droppedRow(table, keyColumns(db, schema, table), columns, values,
                                                 ulvo::LoadResString(kStrMissingParent).arg(parent)));
            QSqlQuery remove(db);
            remove.prepare(QStringLiteral("DELETE FROM %1.%2 WHERE rowid = ?").arg(schema, SqlName(table)));
            remove.addBindValue(rowid);
            if (!remove.exec())
                throw ulvo::Error(ulvo::LoadResString(kStrRefusedRow).arg(table).arg(rowid).arg(QString(), remove.lastError().text()));
            left = true;
            for (auto &[name, rows] : outcome.rows) {
                if (name == table) {
                    --rows;
                    break;
                }
            }
        }
        // A reference no row can be found for is named by the final check.
        if (!left)
            return;
    }
}

// What is left must hold: a broken reference here is named, not left to a
// commit that fails without saying which.
void checkReferences(const QSqlDatabase &db, const QString &schema)
{
    QSqlQuery check(db);
    execOrThrow(check, QStringLiteral("PRAGMA %1.foreign_key_check").arg(schema), QString());
    if (check.next())
        throw ulvo::Error(ulvo::LoadResString(kStrBrokenReference)
                              .arg(check.value(0).toString(), check.value(1).toString(), check.value(2).toString()));
}

// What the user reads at the end: rows per table, the rows left out and
// where they are listed, and what had no place.
QString summary(const MigrationOutcome &outcome, const QString &droppedNote = QString())
{
    QStringList lines{ulvo::LoadResString(kStrDone)};
    if (!droppedNote.isEmpty())
        lines << droppedNote;
    lines << QString() << ulvo::LoadResString(kStrRowsPerTable);
    for (const auto &[table, rows] : outcome.rows)
        lines << QStringLiteral("%1: %2").arg(table).arg(rows);
    if (!outcome.missingTables.isEmpty())
        lines << QString() << ulvo::LoadResString(kStrMissingTables).arg(outcome.missingTables.join(QStringLiteral(", ")));
    if (!outcome.unmappedColumns.isEmpty())
        lines << QString() << ulvo::LoadResString(kStrUnmapped).arg(outcome.unmappedColumns.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

// The driver files the rebuild rewrites, put back when the run fails after it.
class DriverFilesBackup
{
public:
    DriverFilesBackup()
    {
        const QString folder = rq740ol::Rq740Environment::DriverFolder();
        for (const char *name : {"Network.ctl", "Default.ctl"}) {
            const QString path = platform::FileNames::resolve(folder, QString::fromLatin1(name));
            QFile file(path);
            m_files.push_back({path, file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt});
        }
    }
    void restore() const
    {
        for (const auto &[path, content] : m_files) {
            if (!content) {
                QFile::remove(path);
                continue;
            }
            if (!platform::NewFile::writeWhole(path, *content))
                qWarning("migrazione: impossibile ripristinare %s", qUtf8Printable(path));
        }
    }

private:
    std::vector<std::pair<QString, std::optional<QByteArray>>> m_files;
};

// The whole installation to this run: the program's own connection holds
// the data database alone, or a lock of its own when it has none open.
class DataClaim
{
public:
    explicit DataClaim(ulvo::Database &db)
        : m_db(db)
    {
    }
    bool take(const QString &dataPath, QString *error)
    {
        if (m_db.isOpen()) {
            m_database = m_db.claimDataExclusive(error);
            return m_database;
        }
        if (!QFileInfo::exists(dataPath) || m_lock.tryLock(dataPath, platform::FileLock::Mode::Exclusive))
            return true;
        *error = m_lock.error();
        return false;
    }
    ~DataClaim()
    {
        if (m_database)
            m_db.releaseDataExclusive();
    }

private:
    ulvo::Database &m_db;
    bool m_database = false;
    platform::FileLock m_lock;
};

// Names each row left out in the log and writes them, with their values, to
// the file beside the archive (or, where that folder cannot be written, the
// installation folder). The note for the end message; empty with no row.
QString recordDropped(const std::vector<DroppedRow> &dropped, const QString &archive, const QString &command)
{
    if (dropped.empty())
        return QString();
    const QString folder = ulvo::shared().gUlvo95D;
    QStringList text{ulvo::LoadResString(kStrDroppedHeader)
                         .arg(archive, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))),
                     QString()};
    for (const DroppedRow &row : dropped) {
        const QString line = ulvo::LoadResString(kStrDroppedLog).arg(row.table, row.key, row.reason);
        if (!folder.isEmpty())
            ulvo::scambo::AppendToLog(folder, command, QStringLiteral("avviso"), line);
        text << line;
        for (const QString &value : row.values)
            text << QStringLiteral("    ") + value;
        text << QString();
    }
    const QByteArray bytes = text.join(QStringLiteral("\r\n")).toUtf8();
    const QString count = QString::number(dropped.size());
    for (const QString &path : {DroppedRowsFile(archive),
                                folder.isEmpty() ? QString()
                                                 : QDir(folder).filePath(QFileInfo(DroppedRowsFile(archive)).fileName())}) {
        if (path.isEmpty())
            continue;
        if (platform::NewFile::writeWhole(path, bytes))
            return ulvo::LoadResString(kStrDroppedCount).arg(count, path);
    }
    return ulvo::LoadResString(kStrDroppedNotWritten).arg(count, DroppedRowsFile(archive));
}

void report(const MigrationRequest &request, const QString &status, int value, int maximum)
{
    if (request.progress)
        request.progress(status, value, maximum);
}

int stepsPerRun()
{
    return int(MigrationPlan().size());
}

int MigrateArchive(ulvo::Database &db, const MigrationRequest &request, ulvo::Notifier &notifier)
{
    ulvo::SharedState &state = ulvo::shared();
    const QString current = state.gDBDati;
    if (request.oldArchive.trimmed().isEmpty()) {
        notifier.message(ulvo::Notifier::Kind::Warning, ulvo::LoadResString(kStrNoArchive));
        return 1;
    }
    const QFileInfo oldInfo(request.oldArchive);
    if (oldInfo.exists() && oldInfo.canonicalFilePath() == QFileInfo(current).canonicalFilePath()) {
        notifier.message(ulvo::Notifier::Kind::Warning, ulvo::LoadResString(kStrSameArchive));
        return 1;
    }
    if (!IsUsableArchive(request.oldArchive)) {
        notifier.message(ulvo::Notifier::Kind::Warning, ulvo::LoadResString(kStrNotUsable));
        return 1;
    }
    DataClaim lock(db);
    QString why;
    if (!lock.take(current, &why)) {
        notifier.message(ulvo::Notifier::Kind::Warning, ulvo::LoadResString(kStrInUse).arg(current));
        return 1;
    }
    const DriverFilesBackup driverFiles;
    MigrationOutcome outcome;
    try {
        const std::unique_ptr<ArchiveReader> old = OpenArchive(request.oldArchive);
        report(request, ulvo::LoadResString(kStrImporting), 0, stepsPerRun());
        ulvo::DbTransaction transaction(db);
        int done = 0;
        outcome = MigrateTables(db.connection(), QString::fromLatin1(ulvo::Database::kDataSchema), *old,
                                [&] { report(request, ulvo::LoadResString(kStrImporting), ++done, stepsPerRun()); });
        // The rebuild reads the migrated rows through the same connection,
        // before they are committed: a failure there undoes the migration too.
        report(request, ulvo::LoadResString(kStrNetwork), 1, 2);
        ulvo::transmission::BuildNetwork(db);
        report(request, ulvo::LoadResString(kStrNetwork), 2, 2);
        ulvo::transmission::BuildDefaults(db);
        transaction.commit();
    } catch (const ulvo::Error &e) {
        driverFiles.restore();
        qWarning("migrazione: %s", qUtf8Printable(e.detail()));
        notifier.message(ulvo::Notifier::Kind::Critical, ulvo::LoadResString(kStrNothingChanged) + e.message());
        return 1;
    }
    // Compaction gives space back; a failure leaves the file as it was.
    report(request, ulvo::LoadResString(kStrOptimising), 0, 2);
    for (const QString &schema : {QString::fromLatin1(ulvo::Database::kDataSchema), QStringLiteral("main")}) {
        QSqlQuery vacuum(db.connection());
        if (!vacuum.exec(QStringLiteral("VACUUM %1").arg(schema)))
            qWarning("migrazione: compattazione di %s non riuscita: %s", qUtf8Printable(schema),
                     qUtf8Printable(vacuum.lastError().text()));
        report(request, ulvo::LoadResString(kStrOptimising), schema == QLatin1String("main") ? 2 : 1, 2);
    }
    report(request, ulvo::LoadResString(kStrDone), 2, 2);
    const QString note = recordDropped(outcome.dropped, request.oldArchive, QStringLiteral("MIGRAZIONE_DATI"));
    notifier.message(ulvo::Notifier::Kind::Information, summary(outcome, note));
    return 0;
}

// One store's database made aside: the empty database filled from the old one.
void buildStore(const QString &emptyDatabase, const QString &oldDatabase, const QString &aside,
                MigrationOutcome &outcome, const std::function<void()> &step)
{
    QFile::remove(aside);
    lotrix::FileReplacement::copy(emptyDatabase, aside, lotrix::FileReplacement::Kind::Database);
    static QAtomicInteger<int> counter;
    const QString name = QStringLiteral("ulvo-migrazione-%1").arg(++counter);
    std::exception_ptr failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(aside);
        try {
            if (!db.open())
                throw ulvo::Error(db.lastError().text());
            QSqlQuery pragma(db);
            execOrThrow(pragma, QStringLiteral("PRAGMA foreign_keys = ON"), QString());
            execOrThrow(pragma, QStringLiteral("BEGIN"), QString());
            const std::unique_ptr<ArchiveReader> old = OpenArchive(oldDatabase);
            outcome = MigrateTables(db, QStringLiteral("main"), *old, step);
            execOrThrow(pragma, QStringLiteral("COMMIT"), QString());
        } catch (...) {
            failure = std::current_exception();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (failure) {
        QFile::remove(aside);
        std::rethrow_exception(failure);
    }
}

int MigrateStores(ulvo::Database &db, const MigrationRequest &request, ulvo::Notifier &notifier)
{
    ulvo::SharedState &state = ulvo::shared();
    lotrix::MultiStore stores;
    stores.setUlvoDir(state.gUlvo95D);
    const int count = stores.Count();
    if (count <= 0) {
        notifier.message(ulvo::Notifier::Kind::Information, ulvo::LoadResString(kStrNoStores));
        return 1;
    }
    // A store switch of another program would move the store folders' files.
    DataClaim lock(db);
    QString why;
    platform::FileLock changing;
    if (!lock.take(state.gDBDati, &why) || !ulvo::journal::TakeChangeLock(changing, state.gUlvo95D)) {
        notifier.message(ulvo::Notifier::Kind::Warning, ulvo::LoadResString(kStrInUse).arg(state.gDBDati));
        return 1;
    }
    struct Store
    {
        QString database, old, aside;
        std::vector<DroppedRow> dropped = {};
    };
    std::vector<Store> built;
    MigrationOutcome total;
    const auto removeAside = [&built] {
        for (const Store &store : built)
            QFile::remove(store.aside);
    };
    const int steps = stepsPerRun() * count;
    int done = 0;
    int current = 0;
    try {
        for (current = 1; current <= count; ++current) {
            const QString folder = stores.DirStore(current);
            // The store in use has its data in the working database, which
            // this migration leaves as it is; its folder holds none.
            if (current == stores.Current()
                && !QFileInfo::exists(platform::FileNames::resolve(folder, QStringLiteral("Scale.mdb"))))
                continue;
            if (request.storeShown)
                request.storeShown(folder, stores.NameStore(current));
            Store store{platform::FileNames::resolve(folder, QStringLiteral("Scale.mdb")),
                        platform::FileNames::resolve(folder, QStringLiteral("Scale_OLD.mdb")),
                        folder + QStringLiteral("/.Scale.mdb.migrazione")};
            lotrix::FileReplacement::copy(store.database, store.old, lotrix::FileReplacement::Kind::Database);
            MigrationOutcome outcome;
            buildStore(stores.EmptyVDB(), store.old, store.aside, outcome, [&] {
                report(request, ulvo::LoadResString(kStrImporting), ++done, steps);
            });
            store.dropped = outcome.dropped;
            built.push_back(store);
            for (const auto &[table, rows] : outcome.rows) {
                auto it = std::find_if(total.rows.begin(), total.rows.end(),
                                       [&](const auto &entry) { return entry.first == table; });
                if (it == total.rows.end())
                    total.rows.emplace_back(table, rows);
                else
                    it->second += rows;
            }
            total.unmappedColumns << outcome.unmappedColumns;
            total.missingTables << outcome.missingTables;
        }
        // Every store's database is replaced together, or none.
        lotrix::FileReplacement replacement;
        for (const Store &store : built)
            replacement.add(store.aside, store.database, lotrix::FileReplacement::Kind::Database);
        replacement.apply();
        replacement.commit();
    } catch (const ulvo::Error &e) {
        removeAside();
        const QString which = current <= count ? ulvo::LoadResString(kStrStoreFailed)
                                                     .arg(current)
                                                     .arg(stores.NameStore(current), e.message())
                                               : e.message();
        qWarning("migrazione: %s", qUtf8Printable(e.detail()));
        notifier.message(ulvo::Notifier::Kind::Critical, ulvo::LoadResString(kStrNothingChanged) + which);
        return 1;
    }
    removeAside();
    // The old copy goes: the rows left out are listed beside the store's database.
    QStringList notes;
    for (const Store &store : built) {
        QFile::remove(store.old);
        const QString note = recordDropped(store.dropped, store.database, QStringLiteral("MIGRAZIONE_ESERCENTI"));
        if (!note.isEmpty())
            notes << note;
    }
    total.unmappedColumns.removeDuplicates();
    total.missingTables.removeDuplicates();
    report(request, ulvo::LoadResString(kStrDone), steps, steps);
    notifier.message(ulvo::Notifier::Kind::Information,
                     ulvo::LoadResString(kStrStores).arg(count) + QLatin1Char('\n')
                         + summary(total, notes.join(QLatin1Char('\n'))));
    return 0;
}

} // namespace

QString DroppedRowsFile(const QString &archive)
{
    return archive + QStringLiteral(" Scartati.txt");
}

std::span<const MigrationStep> MigrationPlan()
{
    return kPlan;
}

MigrationOutcome MigrateTables(const QSqlDatabase &db, const QString &schema, ArchiveReader &old,
                               const std::function<void()> &step)
{
    MigrationOutcome outcome;
    // References are checked once every table is filled (and rows that break
    // them left out then): a row left out may be the parent of others. Ends
    // with the caller's transaction.
    QSqlQuery defer(db);
    execOrThrow(defer, QStringLiteral("PRAGMA defer_foreign_keys = ON"), QString());
    for (const MigrationStep &s : kPlan) {
        const QString table = QString::fromLatin1(s.table);
        switch (s.kind) {
        case Kind::Delete: {
            const auto condition = kDeleteConditions.find(QString::fromLatin1(s.query));
            QSqlQuery query(db);
            execOrThrow(query,
                        QStringLiteral("DELETE FROM %1.%2").arg(schema, SqlName(table))
                            + (condition == kDeleteConditions.end() ? QString() : QStringLiteral(" WHERE ") + condition->second),
                        table);
            break;
        }
        case Kind::Append:
            outcome.rows.emplace_back(table, appendTable(db, schema, table, old, outcome));
            break;
        case Kind::Update:
            runUpdate(db, schema, s);
            break;
        }
        if (step)
            step();
    }
    dropBrokenReferences(db, schema, outcome);
    checkReferences(db, schema);
    // The programs read the shop's options from its one row.
    QSqlQuery options(db);
    execOrThrow(options, QStringLiteral("SELECT COUNT(*) FROM %1.Opzioni").arg(schema), QStringLiteral("Opzioni"));
    if (!options.next() || options.value(0).toInt() < 1)
        throw ulvo::Error(ulvo::LoadResString(kStrNoOptionsRow));
    return outcome;
}

int runDataMigration(ulvo::Database &db, const MigrationRequest &request, ulvo::Notifier &notifier)
{
    // What the runs do not report themselves (the driver folder not set, the
    // settings unreadable) stops here, before anything was changed.
    try {
        switch (request.iTipoForm) {
        case 0:
            return MigrateArchive(db, request, notifier);
        case 1:
            return MigrateStores(db, request, notifier);
        default:
            return 1;
        }
    } catch (const ulvo::Error &e) {
        qWarning("migrazione: %s", qUtf8Printable(e.detail()));
        notifier.message(ulvo::Notifier::Kind::Critical, ulvo::LoadResString(kStrNothingChanged) + e.message());
        return 1;
    }
}

} // namespace ulvo::scambo::maintenance
