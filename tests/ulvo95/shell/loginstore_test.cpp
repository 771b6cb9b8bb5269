// The login against the users table and its Argon2id hashes.
#include "testinstallation.h"

#include "dbaccess/passwordhash.h"
#include "ulvo95/shell/loginstore.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <QSqlQuery>

using namespace ulvo;
using namespace ulvo::shell;

namespace {

// Hashes the fixed password "Chiave" with the given cost and algorithm; 6 is its length and must
// change with it. sodium_init() returns 1 when the library is already set up, so only a negative
// result is a failure. On failure the test is marked as failed and an empty string comes back.
QString MadeHash(unsigned long long ops, size_t mem, int alg)
{
    char hash[crypto_pwhash_STRBYTES] = {};
    if (sodium_init() < 0 || crypto_pwhash_str_alg(hash, "Chiave", 6, ops, mem, alg) != 0)
        ADD_FAILURE() << "no hash";
    return QString::fromLatin1(hash);
}

// Reads the hash straight from the table, so a test can see whether a login rewrote it. An unknown
// login gives an empty string.
QString StoredHash(const QString &login)
{
    QSqlQuery q = shared().gDatabase.prepareSql(QStringLiteral("SELECT UserPassword FROM Utente WHERE UserLogin = ?"));
    q.addBindValue(login);
    Database::exec(q, QStringLiteral("test"));
    return q.next() ? q.value(0).toString() : QString();
}

struct LoginCase
{
    const char *name;
    const char *login;
    const char *password;
    bool accepted;
};

class LoginStoreTest : public ::testing::TestWithParam<LoginCase>
{
protected:
    // Runs once for a whole suite, not for each case, so its cases share one database.
    // WeakHashLogin inherits it and counts as a suite of its own: the installation is built again
    // for it, with the weak hash back in place.
    static void SetUpTestSuite()
    {
        inst = new ulvotest::TestInstallation;
        inst->openShared();
        inst->execShared(QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES ('Mario', '%1', 'Mario')")
                             .arg(HashPassword(QStringLiteral("Segreta"))));
        // An Argon2i hash is refused; an Argon2id one of weak parameters is
        // accepted and replaced at the login.
        inst->execShared(QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES ('Debole', '%1', 'x')")
                             .arg(MadeHash(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN,
                                           crypto_pwhash_ALG_ARGON2ID13)));
        // Argon2i has limits of its own in libsodium. Its minimum number of passes is higher than
        // that of Argon2id, so the minimum used for Debole would be rejected here.
        inst->execShared(QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES ('Argon2i', '%1', 'x')")
                             .arg(MadeHash(crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                           crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2I13)));
        // A password stored in clear by an earlier release is no hash: refused.
        inst->execShared(QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES ('Vecchio', 'chiaro', 'x')"));
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    static ulvotest::TestInstallation *inst;
};

ulvotest::TestInstallation *LoginStoreTest::inst = nullptr;

TEST_P(LoginStoreTest, ChecksTheHash)
{
    EXPECT_EQ(shell::LoginStore::checkPassword(shared().gDatabase, QString::fromUtf8(GetParam().login), QString::fromUtf8(GetParam().password)),
              GetParam().accepted);
}

// The login ignores case and the password doesn't. The two refused hash cases give the very
// password that was stored, so the refusal comes from the kind of hash and not from a wrong
// password. Amministratore isn't inserted by this suite; it comes with the installation.
INSTANTIATE_TEST_SUITE_P(
    Users, LoginStoreTest,
    ::testing::Values(LoginCase{"deliveredAdministrator", "Amministratore", "", true},
                      LoginCase{"administratorWrongPassword", "Amministratore", "x", false},
                      LoginCase{"user", "Mario", "Segreta", true},
                      LoginCase{"loginInOtherCase", "mario", "Segreta", true},
                      LoginCase{"passwordInOtherCase", "Mario", "segreta", false},
                      LoginCase{"unknownUser", "Luigi", "Segreta", false},
                      LoginCase{"emptyLoginAndPassword", "", "", false},
                      LoginCase{"clearTextIsNoHash", "Vecchio", "chiaro", false},
                      LoginCase{"argon2iIsRefused", "Argon2i", "Chiave", false}),
    [](const ::testing::TestParamInfo<LoginCase> &p) { return std::string(p.param.name); });

// Used with TEST_F, which supplies no parameter, so GetParam() must not be called in its tests.
class WeakHashLogin : public LoginStoreTest
{
};

TEST_F(WeakHashLogin, AWeakHashIsReplacedAtTheLoginOnlyWhenThePasswordMatches)
{
    const QString weak = StoredHash(QStringLiteral("Debole"));
    // The stored hash must start out weak, or the replacement below would have nothing to show.
    ASSERT_TRUE(NeedsRehash(weak));
    EXPECT_FALSE(shell::LoginStore::checkPassword(shared().gDatabase, QStringLiteral("Debole"), QStringLiteral("Sbagliata")));
    // A failed login must leave the stored hash untouched.
    EXPECT_EQ(StoredHash(QStringLiteral("Debole")), weak);

    EXPECT_TRUE(shell::LoginStore::checkPassword(shared().gDatabase, QStringLiteral("Debole"), QStringLiteral("Chiave")));
    const QString renewed = StoredHash(QStringLiteral("Debole"));
    EXPECT_NE(renewed, weak);
    EXPECT_FALSE(NeedsRehash(renewed));
    // Logging in again proves that the new hash was made from the right password; a strong hash of
    // anything else would lock the user out.
    EXPECT_TRUE(shell::LoginStore::checkPassword(shared().gDatabase, QStringLiteral("Debole"), QStringLiteral("Chiave")));
}

} // namespace
