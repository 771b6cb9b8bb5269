#pragma once
// The saved queries of the transcoding tables: the department pairs and the
// flag values of one field and kind, each read and written through an
// archive store by the transcoding windows, and the flag fields of a kind.
#include "ulvo95/core/archivestore.h"
#include "dbaccess/database.h"

#include <QList>
#include <QString>

namespace ulvo {
class NamedQueries;
}

namespace ulvo::scambo::import {

void registerImportQueries(NamedQueries &registry);

// TabImportPluTrasc: key IdTrasc; RepartoCliente, RepartoUlvo, Note.
ArchiveQueries departmentTranscodingQueries();
// TabImportPluTrascFlag of the scope's Par0 (field) and P_TipoTot (kind):
// key RowKey; DesFieldPluDb, ValFlagUlvo, DesValFlag, ValFlagUte, TipoTot,
// DesFieldPluTx.
ArchiveQueries flagTranscodingQueries();

struct FlagField
{
    QString name;     // DesFieldPluDb
    QString display;  // DesFieldPluTx
};
// The flag fields of a kind, in the order their first rows were stored.
// Throws DbError.
QList<FlagField> FlagFields(Database &db, int kind);

} // namespace ulvo::scambo::import
