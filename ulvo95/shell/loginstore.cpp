/*
 * Checks passwords against the table Utente and hands on the administrator's hash, by two routes.
 * checkPassword and administratorHash run a saved query by name on the Database they are given;
 * checkPasswordIn and setAdministratorHash open a SQLite file through StoreFile, run one statement
 * and drop the connection. Passwords are not compared in SQL: rows are fetched by login and
 * VerifyPassword judges each hash.
 */
#include "ulvo95/shell/loginstore.h"

#include "dbaccess/dberror.h"
#include "dbaccess/passwordhash.h"
#include "ulvo95/shell/menurights.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QFileInfo>
#include <QUuid>

namespace ulvo::shell {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // The user row of a login (the password is checked against its hash).
    {"qryFrmUtente_CheckPwd", "SELECT UserLogin, UserPassword FROM Utente WHERE UserLogin = :P_Userlogin"},
};

// The hash has to stay the first column, since checkPasswordIn reads it by position.
const QString kCheckPwd = QStringLiteral("SELECT UserPassword FROM Utente WHERE UserLogin = :P_Userlogin");
// An existing row gets only the new hash and keeps its description; a new row takes the login as
// its description. The conflict clause needs a unique index on UserLogin.
const QString kSetAdministrator = QStringLiteral(
    "INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES (:P_Login, :P_Password, :P_Login) "
    "ON CONFLICT (UserLogin) DO UPDATE SET UserPassword = excluded.UserPassword");

// A connection of its own to a store's data database that is not the
// working one, for one short piece of work.
class StoreFile
{
public:
    // Qt replaces a connection when another is added under its name, so each object takes a fresh
    // UUID and several can exist side by side.
    StoreFile(const QString &dataFile, bool readOnly)
        : m_name(QStringLiteral("storefile-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(dataFile);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
        // The file is tested first because SQLite, opened for writing, would create a missing one
        // as an empty database.
        if (!QFileInfo::exists(dataFile) || !db.open())
            throw DbError(dataFile, db.lastError().text());
    }
    // Queries must be destroyed before the connection is removed, or Qt warns and they stop
    // working. Both users declare theirs after the StoreFile, so the query goes first.
    ~StoreFile() { QSqlDatabase::removeDatabase(m_name); }
    StoreFile(const StoreFile &) = delete;
    StoreFile &operator=(const StoreFile &) = delete;

    QSqlQuery query(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.prepare(sql))
            throw DbError(sql, q.lastError().text());
        return q;
    }

private:
    QString m_name;
};

} // namespace

bool LoginStore::checkPassword(Database &db, const QString &login, const QString &password)
{
    const QString query = QStringLiteral("qryFrmUtente_CheckPwd");
    QSqlQuery q = db.prepare(query);
    q.bindValue(QStringLiteral(":P_Userlogin"), login);
    Database::exec(q, query);
    // The database may match more than one spelling of a login, so a failed hash moves on to the
    // next row instead of ending the check.
    while (q.next()) {
        const QString hash = q.value(QStringLiteral("UserPassword")).toString();
        if (!VerifyPassword(hash, password))
            continue;
        // A hash of weaker parameters gives way to one of today's.
        if (NeedsRehash(hash)) {
            const QString update = QStringLiteral("qryFrmUtente_UpdPassword");
            QSqlQuery u = db.prepare(update);
            // A new hash can be made only here, while the plain password is at hand; the old hash
            // does not give it back.
            u.bindValue(QStringLiteral(":P_Password"), HashPassword(password));
            // The name is bound as the matching row stores it, not as the user typed it.
            u.bindValue(QStringLiteral(":P_Login"), q.value(QStringLiteral("UserLogin")));
            Database::exec(u, update);
        }
        return true;
    }
    return false;
}

bool LoginStore::checkPasswordIn(const QString &dataFile, const QString &login, const QString &password)
{
    const StoreFile file(dataFile, true);
    bool valid = false;
    {
        QSqlQuery q = file.query(kCheckPwd);
        q.bindValue(QStringLiteral(":P_Userlogin"), login);
        Database::exec(q, dataFile);
        while (!valid && q.next())
            valid = VerifyPassword(q.value(0).toString(), password);
    }
    return valid;
}

QString LoginStore::administratorHash(Database &db)
{
    const QString query = QStringLiteral("qryFrmUtente_CheckPwd");
    QSqlQuery q = db.prepare(query);
    q.bindValue(QStringLiteral(":P_Userlogin"), QString::fromLatin1(kAdministrator));
    Database::exec(q, query);
    // The administrator is the exact name; another case is an ordinary user.
    while (q.next()) {
        if (q.value(QStringLiteral("UserLogin")).toString() == QLatin1String(kAdministrator))
            return q.value(QStringLiteral("UserPassword")).toString();
    }
    return QString();
}

void LoginStore::setAdministratorHash(const QString &dataFile, const QString &hash)
{
    const StoreFile file(dataFile, false);
    QSqlQuery q = file.query(kSetAdministrator);
    q.bindValue(QStringLiteral(":P_Login"), QString::fromLatin1(kAdministrator));
    // The value is stored as given, with no hashing here, so the caller must pass a finished hash
    // such as administratorHash returns.
    q.bindValue(QStringLiteral(":P_Password"), hash);
    Database::exec(q, dataFile);
}

} // namespace ulvo::shell

std::span<const ulvo::NamedQuery> ulvo::shell::LoginStore::queries()
{
    // The span points into a static array, so it stays valid for as long as the program runs.
    return kQueries;
}
