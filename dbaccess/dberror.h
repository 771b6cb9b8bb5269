#pragma once
// A failed database operation: names what it worked on (a file, a saved query,
// a statement) and carries the driver's own text, and why it failed where
// that asks for something else than a repeat: another program holds the
// file, the disk is full, or the file is damaged.
#include "platform/error.h"

#include <QString>

#include <exception>

class QSqlError;

namespace ulvo {

class DbError : public Error
{
public:
    // inUse: another program holds the file (its lock was refused); SQLite's
    // own "locked" and "busy" answers count so whatever is given.
    DbError(const QString &operation, const QString &driverText, bool inUse = false);
    // The driver's error itself: SQLite's code tells a full disk or a damaged
    // file whatever its text says (the ATTACH of a file whose schema cannot
    // be read says only "unable to open database").
    DbError(const QString &operation, const QSqlError &error);

    const QString &operation() const { return m_operation; }
    const QString &driverText() const { return m_driverText; }
    // The file was busy: trying again later may succeed.
    bool busy() const { return m_cause == Cause::Busy; }
    // e is a DbError of a busy file.
    static bool IsBusy(const std::exception &e);
    // The write found the disk full: a DbError that says so, or any error
    // whose words are SQLite's or the system's for a full disk (a file's, or
    // a database error passed on as a plain Error).
    static bool IsDiskFull(const std::exception &e);
    // text says that a write found the disk full, in SQLite's words, the
    // system's or this layer's own (a message that carries an error's).
    static bool SaysDiskFull(const QString &text);
    // A file is damaged: SQLite cannot read a page of it, or it is no
    // database at all. Only the repair helps.
    static bool IsDamaged(const std::exception &e);

private:
    enum class Cause { Other, Busy, DiskFull, Damaged };
    DbError(const QString &operation, const QString &driverText, Cause cause);
    static Cause causeOf(const QString &driverText, int sqliteCode);
    static QString composeMessage(const QString &operation, const QString &driverText, Cause cause);

    QString m_operation;
    QString m_driverText;
    Cause m_cause = Cause::Other;
};

} // namespace ulvo
