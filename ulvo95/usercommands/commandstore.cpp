/*
 * Keeps the user-defined commands in two tables, CommandHD for the headers and CommandDT for the
 * numbered lines, tied by CodCommand. The functions prepare a saved query by its name, bind the
 * values and run it; nothing is cached between calls, so callers get the tables as they stand at
 * that moment. Changes that touch both tables run inside one DbTransaction, with the old lines
 * deleted first.
 */
#include "ulvo95/usercommands/commandstore.h"

#include "dbaccess/dbtransaction.h"

namespace ulvo::usercommands {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // The command headers with their list text; "*" for every command.
    {"qryCom_LoadList",
     "SELECT CodCommand, DesCommand, CodCommand || ' - ' || IFNULL(DesCommand, '') AS DesLst FROM CommandHD "
     "WHERE :Crit = '*' OR CodCommand || ' - ' || IFNULL(DesCommand, '') = :Crit ORDER BY CodCommand"},
    // User-defined commands: headers, and the lines of one command in the
    // order they run.
    {"qryCom_AddHD", "INSERT INTO CommandHD (CodCommand, DesCommand) VALUES (:Cod, :Des)"},
    {"qryCom_DeleteHD", "DELETE FROM CommandHD WHERE CodCommand = :Crit"},
    {"qryCom_UpdateDesc", "UPDATE CommandHD SET DesCommand = :Par WHERE CodCommand = :Crit"},
    // The first command with a description, in the order of the command list.
    {"qryCom_FindDesc", "SELECT CodCommand FROM CommandHD WHERE DesCommand = :Des ORDER BY CodCommand LIMIT 1"},
    {"qryCom_LoadListDT", "SELECT CodRiga, DesRiga FROM CommandDT WHERE CodCommand = :Crit ORDER BY CodRiga"},
    {"qryCom_DeleteListDT", "DELETE FROM CommandDT WHERE CodCommand = :Crit"},
    {"qryCom_AppendDT", "INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES (:Crit, :Riga, :Des)"},
};

// These names must match the entries of kQueries exactly, because statements are prepared by name.
const QString kLoadList = QStringLiteral("qryCom_LoadList");
const QString kFindDesc = QStringLiteral("qryCom_FindDesc");
const QString kLoadLines = QStringLiteral("qryCom_LoadListDT");
const QString kAdd = QStringLiteral("qryCom_AddHD");
const QString kDelete = QStringLiteral("qryCom_DeleteHD");
const QString kDeleteLines = QStringLiteral("qryCom_DeleteListDT");
const QString kAppendLine = QStringLiteral("qryCom_AppendDT");
const QString kUpdateDesc = QStringLiteral("qryCom_UpdateDesc");

// "*" for every command, else the list text of one.
QList<CommandHeader> loadList(Database &db, const QString &crit)
{
    // One bind serves both places where the query uses :Crit. With "*" the first test accepts
    // every row; with "A1 - Oil" only rows whose built text reads the same pass.
    QSqlQuery q = db.prepare(kLoadList);
    q.bindValue(QStringLiteral(":Crit"), crit);
    Database::exec(q, kLoadList);
    QList<CommandHeader> rows;
    while (q.next()) {
        rows.append({q.value(QStringLiteral("CodCommand")).toString(), q.value(QStringLiteral("DesCommand")).toString(),
                     q.value(QStringLiteral("DesLst")).toString()});
    }
    return rows;
}

// Opens no transaction itself: remove and save call it inside theirs, so that the lines are not
// lost alone when a later step fails.
void deleteLines(Database &db, const QString &code)
{
    QSqlQuery q = db.prepare(kDeleteLines);
    q.bindValue(QStringLiteral(":Crit"), code);
    Database::exec(q, kDeleteLines);
}

} // namespace

QList<CommandHeader> CommandStore::list(Database &db)
{
    return loadList(db, QStringLiteral("*"));
}

// Reads the whole list and compares codes exactly, case included, so "ab1" does not find "AB1".
// The empty result also covers a command deleted since the caller last read the list.
std::optional<CommandHeader> CommandStore::find(Database &db, const QString &code)
{
    for (const CommandHeader &h : list(db)) {
        if (h.code == code)
            return h;
    }
    return std::nullopt;
}

QString CommandStore::codeOfDescription(Database &db, const QString &description)
{
    QSqlQuery q = db.prepare(kFindDesc);
    q.bindValue(QStringLiteral(":Des"), description);
    return Database::scalar(q, kFindDesc).toString();
}

QList<CommandLine> CommandStore::lines(Database &db, const QString &code)
{
    QSqlQuery q = db.prepare(kLoadLines);
    q.bindValue(QStringLiteral(":Crit"), code);
    Database::exec(q, kLoadLines);
    QList<CommandLine> rows;
    // The columns are read by position, 0 for CodRiga and 1 for DesRiga, so the SELECT must keep
    // that order.
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

void CommandStore::add(Database &db, const QString &code, const QString &description)
{
    QSqlQuery q = db.prepare(kAdd);
    // "abc1" is stored as "ABC1", so two codes that differ only in case count as the same one.
    q.bindValue(QStringLiteral(":Cod"), code.toUpper());
    q.bindValue(QStringLiteral(":Des"), description);
    Database::exec(q, kAdd);
}

void CommandStore::remove(Database &db, const QString &code)
{
    DbTransaction transaction(db);
    deleteLines(db, code);
    QSqlQuery q = db.prepare(kDelete);
    q.bindValue(QStringLiteral(":Crit"), code);
    Database::exec(q, kDelete);
    // Reached only when both deletes went through, since a DbError leaves the function earlier.
    transaction.commit();
}

void CommandStore::save(Database &db, const QString &code, const QString &description, const QList<CommandLine> &lines)
{
    DbTransaction transaction(db);
    // The given lines replace the old ones as a whole and keep their own numbers; nothing is
    // renumbered, and an empty list leaves the command without lines.
    deleteLines(db, code);
    // Prepared once and run for each line; the three binds overwrite the values of the line
    // before.
    QSqlQuery append = db.prepare(kAppendLine);
    for (const CommandLine &l : lines) {
        append.bindValue(QStringLiteral(":Crit"), code);
        append.bindValue(QStringLiteral(":Riga"), l.number);
        append.bindValue(QStringLiteral(":Des"), l.line);
        Database::exec(append, kAppendLine);
    }
    // An UPDATE only: the header must already exist, created by add, and its code stays as it is.
    QSqlQuery desc = db.prepare(kUpdateDesc);
    desc.bindValue(QStringLiteral(":Crit"), code);
    desc.bindValue(QStringLiteral(":Par"), description);
    Database::exec(desc, kUpdateDesc);
    transaction.commit();
}

} // namespace ulvo::usercommands

std::span<const ulvo::NamedQuery> ulvo::usercommands::CommandStore::queries()
{
    // The span points into the static array, so it stays valid after the call.
    return kQueries;
}
