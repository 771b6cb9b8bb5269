#pragma once
// A save by another program made while a send runs, after the batch was
// read: another connection to the data file, as Scambo's would be. It tries
// at each progress report after records were written, without waiting, and
// commits at the first report at which the send holds no lock on the file
// (while the send reads, its lock turns the other program away; an attempt
// turned away changes nothing).
#include "ulvo95/transmission/plusendprogress.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace ulvo::test {

inline transmission::PluSendProgressFn anotherProgramMeanwhile(const QString &dataFile, const QStringList &sql,
                                                               bool &saved)
{
    return [dataFile, sql, &saved](const transmission::PluSendProgress &p) {
        if (p.written == 0 || saved)
            return;
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(dataFile);
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            if (other.open() && other.transaction()) {
                QSqlQuery q(other);
                bool ok = true;
                for (const QString &statement : sql)
                    ok = ok && q.exec(statement);
                q.finish();
                saved = ok && other.commit();
                if (!saved)
                    other.rollback();
            }
        }
        QSqlDatabase::removeDatabase(name);
    };
}

} // namespace ulvo::test
