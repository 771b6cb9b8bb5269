/*
 * Binds the program to its data database and brings the scale models of "drivers.def" into table
 * Services. RelinkTables attaches a file, probes it table by table and turns a failure into false
 * plus a text. ImportDrivers lets ReadDriversDef fill a fixed-size table in memory first, then
 * looks up each filled row by model name and inserts the ones not found.
 */
#include "ulvo95/core/ulvomain.h"

#include "lotrix/network.h"
#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/database.h"

#include <QFile>

namespace ulvo {

namespace {

using namespace ulvo::strings::database;

const QString kDriverList = QStringLiteral("drivers.def");

const QString kSelectMaxCode = QStringLiteral("SELECT MAX(CodTipoScale) AS MaxRec FROM Services");
const QString kFindModel = QStringLiteral("SELECT CodTipoScale FROM Services WHERE DesTipoScale = :Name");
const QString kAddModel = QStringLiteral(
    "INSERT INTO Services (CodTipoScale, DesTipoScale, Driver, CodGroupScale, IsSubRep) "
    "VALUES (:Cod, :Name, :Driver, :Family, :IsSubRep)");
// The driver keywords the system knows, with the family and the
// sub-department flag of their models.
struct DriverKeyword
{
    const char *keyword;
    const char *family;
    const char *flag;
};
constexpr DriverKeyword kKeywords[] = {
    {"NRX314", "0", "1"},
    {"NRT422", "1", "0"},
    {"VEL", "2", "1"},
};

// The text is upper-cased before the comparison, so "vel" finds "VEL"; a keyword added to
// kKeywords must therefore be in capitals. The pointer leads into that constant array and stays
// valid; null means an unknown keyword.
const DriverKeyword *keywordOf(const QString &keyword)
{
    const QString upper = keyword.toUpper();
    for (const DriverKeyword &k : kKeywords) {
        if (upper == QLatin1String(k.keyword))
            return &k;
    }
    return nullptr;
}

} // namespace

namespace UlvoMain {

const QStringList &LinkedTables()
{
    static const QStringList tables = lotrix::dataTables();
    return tables;
}

bool RelinkTables(Database &db, const QString &dataPath, QString *reason)
{
    try {
        // The attach comes first because hasDataTable has to look into the new file. When a table
        // is then missing, nothing here undoes the attach.
        db.attachData(dataPath);
        for (const QString &table : LinkedTables()) {
            if (!db.hasDataTable(table)) {
                if (reason)
                    *reason = LoadResString(kStrMissingLinkedTable).arg(table);
                return false;
            }
        }
    } catch (const DbError &e) {
        if (reason)
            *reason = e.message();
        return false;
    }
    return true;
}

QString TabToSpace(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return result;
}

void ReadDriversDef(const QString &path, DriverList &table)
{
    QFile file(path);
    // A file that cannot be opened leaves table untouched, and ImportDrivers then adds nothing.
    if (!file.open(QIODevice::ReadOnly))
        return;
    std::size_t row = 0;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        // Even a blank line brings its line end, so an empty read with an error set is a failed
        // one; without this exit the loop might not end.
        if (raw.isEmpty() && file.error() != QFileDevice::NoError)
            return;
        const QString line = TabToSpace(platform::Cp1252::decode(raw)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;

        // A model name, its keyword and at least one more word.
        const qsizetype nameEnd = line.indexOf(QLatin1Char(' '));
        // A line of one word ends the whole reading, while an unknown keyword further down skips
        // just its own line.
        if (nameEnd < 0)
            return;
        const QString rest = line.mid(nameEnd).trimmed();
        const qsizetype keywordEnd = rest.indexOf(QLatin1Char(' '));
        if (keywordEnd < 0)
            return;
        const QString keyword = rest.left(keywordEnd).trimmed();

        const DriverKeyword *known = keywordOf(keyword);
        if (!known)
            continue;
        // Tested after the keyword, so lines with unknown keywords use up no row.
        if (row == table.size())
            return;
        // "AB12 nrt422 x" gives family "1", model "AB12", keyword "nrt422" as written and flag
        // "0"; the third word is required but not kept.
        table[row++] = {QString::fromLatin1(known->family), line.left(nameEnd), keyword,
                        QString::fromLatin1(known->flag)};
    }
}

void ImportDrivers(Database &db, const QString &driverFolder)
{
    DriverList table;
    ReadDriversDef(platform::FileNames::resolve(driverFolder, kDriverList), table);

    QSqlQuery max = db.prepareSql(kSelectMaxCode);
    // The delivered database always holds models; an empty table starts at 1.
    int last = Database::scalar(max, kSelectMaxCode).toInt();

    QSqlQuery find = db.prepareSql(kFindModel);
    QSqlQuery add = db.prepareSql(kAddModel);
    for (const DriverListRow &row : table) {
        if (row.family.isEmpty())
            continue;
        find.bindValue(QStringLiteral(":Name"), row.modelName);
        Database::exec(find, kFindModel);
        const bool present = find.next();
        // Ends the SELECT before the INSERT; present must be taken before, as the row is gone
        // afterwards.
        find.finish();
        if (present)
            continue;
        // Counts up for added models only: with a maximum of 12 and the second of three models
        // present, the other two get 13 and 14.
        ++last;
        add.bindValue(QStringLiteral(":Cod"), last);
        add.bindValue(QStringLiteral(":Name"), row.modelName);
        add.bindValue(QStringLiteral(":Driver"), row.keyword);
        add.bindValue(QStringLiteral(":Family"), row.family.toInt());
        add.bindValue(QStringLiteral(":IsSubRep"), row.flag == QLatin1String("1") ? 1 : 0);
        Database::exec(add, kAddModel);
    }
}

} // namespace UlvoMain

} // namespace ulvo
