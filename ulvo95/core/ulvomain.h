#pragma once
#include "dbaccess/database.h"
// Database procedures of the program's start: binding the application
// database to the data database, and merging the driver's list of scale
// models into table Services.
#include <QString>
#include <QStringList>

#include <array>

namespace ulvo {

class Database;

// One row of the driver list as read from "drivers.def"; a row whose family
// is empty was not filled.
struct DriverListRow
{
    QString family;     // "0" KL, "1" T422, "2" VELDRA
    QString modelName;
    QString keyword;    // as written in the file
    QString flag;       // "1" when the model keeps sub-departments, else "0"
};

// Rows 1 to 500 of the driver list, at indexes 0 to 499.
using DriverList = std::array<DriverListRow, 500>;

namespace UlvoMain {

// The tables of the data database that the application database reaches.
const QStringList &LinkedTables();

// Attaches dataPath in place of the current data database and checks that
// every linked table is there. False with the reason (for the user) when the
// file cannot be attached or a table is missing.
bool RelinkTables(Database &db, const QString &dataPath, QString *reason = nullptr);

// Merges "drivers.def" of the driver folder into Services: models not yet
// there (whatever their letter case) are added with the following codes, in
// the order of the file. Uses the shared database and driver folder.
void ImportDrivers(Database &db, const QString &driverFolder);

// Fills table from the driver list at path; stops at the first malformed line
// or after 500 models, keeping what it read.
void ReadDriversDef(const QString &path, DriverList &table);

QString TabToSpace(const QString &text);

} // namespace UlvoMain

} // namespace ulvo
