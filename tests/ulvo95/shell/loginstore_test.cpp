// The login against the users table and its Argon2id hashes.
#include "testinstallation.h"

#include "ulvo95/core/passwordhash.h"
#include "ulvo95/shell/loginstore.h"

#include <gtest/gtest.h>

using namespace ulvo;

namespace {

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
    static void SetUpTestSuite()
    {
        inst = new ulvotest::TestInstallation;
        inst->openShared();
        inst->execShared(QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES ('Mario', '%1', 'Mario')")
                             .arg(HashPassword(QStringLiteral("Segreta"))));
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
    EXPECT_EQ(LoginStore::checkPassword(QString::fromUtf8(GetParam().login), QString::fromUtf8(GetParam().password)),
              GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Users, LoginStoreTest,
    ::testing::Values(LoginCase{"deliveredAdministrator", "Amministratore", "", true},
                      LoginCase{"administratorWrongPassword", "Amministratore", "x", false},
                      LoginCase{"user", "Mario", "Segreta", true},
                      LoginCase{"loginInOtherCase", "mario", "Segreta", true},
                      LoginCase{"passwordInOtherCase", "Mario", "segreta", false},
                      LoginCase{"unknownUser", "Luigi", "Segreta", false},
                      LoginCase{"emptyLoginAndPassword", "", "", false},
                      LoginCase{"clearTextIsNoHash", "Vecchio", "chiaro", false}),
    [](const ::testing::TestParamInfo<LoginCase> &p) { return std::string(p.param.name); });

} // namespace
