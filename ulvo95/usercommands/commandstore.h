#pragma once
// The user-defined commands: a header (code and description) and numbered
// command lines, run in ascending line number.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include <QList>
#include <QString>

#include <optional>

namespace ulvo::usercommands {

struct CommandHeader
{
    QString code;
    QString description;
    QString listText;  // how the command list shows it; two commands may read the same
};

struct CommandLine
{
    int number = 0;
    QString line;  // a full command line: program and arguments
};

namespace CommandStore {
// The saved queries it runs, registered under their names.
std::span<const NamedQuery> queries();


// Every command in list order.
QList<CommandHeader> list(Database &db);
// The command with that code.
std::optional<CommandHeader> find(Database &db, const QString &code);
// The code of the first command, in list order, with that description;
// empty when none has it.
QString codeOfDescription(Database &db, const QString &description);
QList<CommandLine> lines(Database &db, const QString &code);

// Adds a header; the code is stored upper-case. A code that exists already
// is refused by the database. Throws DbError.
void add(Database &db, const QString &code, const QString &description);
// Deletes the command with its lines in one transaction. Throws DbError.
void remove(Database &db, const QString &code);
// Replaces the command's lines and description in one transaction.
// Throws DbError.
void save(Database &db, const QString &code, const QString &description, const QList<CommandLine> &lines);

} // namespace CommandStore

} // namespace ulvo::usercommands
