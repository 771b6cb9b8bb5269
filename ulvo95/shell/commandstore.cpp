/*
 * Reads and changes commands, each a header with numbered lines, through saved queries on the
 * shared database. The class keeps no copy: each call prepares its query and reads afresh. Changes
 * that touch both header and lines run in one transaction, so that neither is committed without
 * the other.
 */
#include "ulvo95/shell/commandstore.h"

#include "ulvo95/shell/dbtransaction.h"
#include "ulvo95/shell/sharedstate.h"

namespace ulvo {

namespace {

const QString kLoadList = QStringLiteral("qryCom_LoadList");
const QString kFindDesc = QStringLiteral("qryCom_FindDesc");
const QString kLoadLines = QStringLiteral("qryCom_LoadListDT");
const QString kAdd = QStringLiteral("qryCom_AddHD");
const QString kDelete = QStringLiteral("qryCom_DeleteHD");
const QString kDeleteLines = QStringLiteral("qryCom_DeleteListDT");
const QString kAppendLine = QStringLiteral("qryCom_AppendDT");
const QString kUpdateDesc = QStringLiteral("qryCom_UpdateDesc");

Database &db()
{
    return shared().gDatabase;
}

// "*" for every command, else the list text of one.
QList<CommandHeader> loadList(const QString &crit)
{
    QSqlQuery q = db().prepare(kLoadList);
    q.bindValue(QStringLiteral(":Crit"), crit);
    Database::exec(q, kLoadList);
    QList<CommandHeader> rows;
    while (q.next()) {
        // Columns are read by name, but the values fill CommandHeader in order, so its fields must
        // stay code, description, list text.
        rows.append({q.value(QStringLiteral("CodCommand")).toString(), q.value(QStringLiteral("DesCommand")).toString(),
                     q.value(QStringLiteral("DesLst")).toString()});
    }
    return rows;
}

// Opens no transaction of its own; remove and save call it inside theirs.
void deleteLines(const QString &code)
{
    QSqlQuery q = db().prepare(kDeleteLines);
    q.bindValue(QStringLiteral(":Crit"), code);
    Database::exec(q, kDeleteLines);
}

} // namespace

QList<CommandHeader> CommandStore::list()
{
    return loadList(QStringLiteral("*"));
}

std::optional<CommandHeader> CommandStore::find(const QString &code)
{
    // Loads every header and compares exactly, case included. Since add stores codes in upper
    // case, a lower-case code does not find them.
    for (const CommandHeader &h : list()) {
        if (h.code == code)
            return h;
    }
    return std::nullopt;
}

QString CommandStore::codeOfDescription(const QString &description)
{
    QSqlQuery q = db().prepare(kFindDesc);
    q.bindValue(QStringLiteral(":Des"), description);
    return Database::scalar(q, kFindDesc).toString();
}

QList<CommandLine> CommandStore::lines(const QString &code)
{
    QSqlQuery q = db().prepare(kLoadLines);
    q.bindValue(QStringLiteral(":Crit"), code);
    Database::exec(q, kLoadLines);
    QList<CommandLine> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

void CommandStore::add(const QString &code, const QString &description)
{
    QSqlQuery q = db().prepare(kAdd);
    // The other methods bind the code as given, without this conversion.
    q.bindValue(QStringLiteral(":Cod"), code.toUpper());
    q.bindValue(QStringLiteral(":Des"), description);
    Database::exec(q, kAdd);
}

void CommandStore::remove(const QString &code)
{
    DbTransaction transaction(db());
    deleteLines(code);
    QSqlQuery q = db().prepare(kDelete);
    q.bindValue(QStringLiteral(":Crit"), code);
    Database::exec(q, kDelete);
    transaction.commit();
}

// Replaces the whole set of lines: the old ones are deleted first, so an empty list leaves the
// command with none.
void CommandStore::save(const QString &code, const QString &description, const QList<CommandLine> &lines)
{
    DbTransaction transaction(db());
    deleteLines(code);
    // Prepared once and bound anew for each line. Numbers are stored as the caller gives them,
    // without renumbering.
    QSqlQuery append = db().prepare(kAppendLine);
    for (const CommandLine &l : lines) {
        append.bindValue(QStringLiteral(":Crit"), code);
        append.bindValue(QStringLiteral(":Riga"), l.number);
        append.bindValue(QStringLiteral(":Des"), l.line);
        Database::exec(append, kAppendLine);
    }
    QSqlQuery desc = db().prepare(kUpdateDesc);
    desc.bindValue(QStringLiteral(":Crit"), code);
    desc.bindValue(QStringLiteral(":Par"), description);
    Database::exec(desc, kUpdateDesc);
    transaction.commit();
}

} // namespace ulvo
