#pragma once
// The promotion pre-filter of product import files (store option
// bCheckPromo): the lines whose promotion starts after today wait in the
// configuration's future file of the import folder and come back with the
// next import; those whose promotion ended before today go to its expired
// file; the rest, with the header rows, make the file that is imported.
//
// The file given is never changed: the lines to import are written to
// "PLU_<type>_<name>_IMPORTATI.dat" in the import folder, which the import
// reads. The future file is replaced only once the import has committed, so
// a failed or cancelled import keeps the lines that were waiting. The file
// "*" imports only the waiting lines whose day has come.
#include "scambo/import/importconfig.h"
#include "scambo/import/importrun.h"
#include "dbaccess/database.h"

#include <QDate>
#include <QString>

namespace ulvo::scambo::import {

// The store option.
bool IsPromoCheck(Database &db);

struct PromoSplit
{
    QString importFile;     // the file the import reads
    QString futureFile;     // the waiting lines
    QString pendingFuture;  // their new content, until the import commits
    qint64 lines = 0;       // non-empty lines of importFile
    // Lines longer than the configuration's record, read no further than
    // it: in no split file, for the import's log.
    QList<RefusedLine> refused;
};

// The split file of a type ("*" written "STAR") and name and kind
// ("FUTURO", "SCADUTI", "IMPORTATI").
QString SplitFileName(const QString &type, const QString &name, const QString &kind);

// Splits file ("*": no new file). Throws Error with the reason, with nothing
// changed, when a name would leave the import folder, when "*" is given, or
// when a file cannot be read or written.
PromoSplit SplitPromoFile(const QString &file, const ImportConfig &config, const QString &importFolder,
                          const QDate &today = QDate::currentDate());
// After the import committed: the waiting lines are the new ones.
void CommitPromoSplit(const PromoSplit &split);
// After an import that wrote nothing: the earlier waiting lines stay.
void DiscardPromoSplit(const PromoSplit &split);

} // namespace ulvo::scambo::import
