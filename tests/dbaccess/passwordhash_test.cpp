/*
 * Exercises HashPassword, VerifyPassword and NeedsRehash. Two plain tests cover round trips and
 * stored text that is no hash. A parameterised suite then takes hashes made by HashPassword or
 * directly by libsodium, passes them to VerifyPassword and, where acceptance is expected, to
 * NeedsRehash. Its cases all hash the password they are checked with, so a refusal there stems
 * from the kind of hash.
 */
#include "dbaccess/passwordhash.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <cstring>
#include <functional>

namespace ulvo::test {
namespace {

TEST(PasswordHashTest, HashesAreSaltedArgon2idAndVerify)
{
    const QString first = HashPassword(QStringLiteral("segreto"));
    const QString second = HashPassword(QStringLiteral("segreto"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(QStringLiteral("segreto")));
    EXPECT_TRUE(VerifyPassword(first, QStringLiteral("segreto")));
    EXPECT_TRUE(VerifyPassword(second, QStringLiteral("segreto")));
    EXPECT_FALSE(VerifyPassword(first, QStringLiteral("Segreto")));
    EXPECT_TRUE(VerifyPassword(HashPassword(QString()), QString()));
}

TEST(PasswordHashTest, AStoredTextThatIsNoHashNeverMatches)
{
    // Each text serves as both stored value and password, so a fallback to plain comparison would
    // match and fail here. The last one has the right prefix, which alone must not suffice.
    for (const char *stored : {"", "segreto", "$argon2id$rotto"})
        EXPECT_FALSE(VerifyPassword(QString::fromLatin1(stored), QString::fromLatin1(stored))) << stored;
}

// A hash of the library's own making with the given kind and parameters.
QString MadeHash(const char *password, unsigned long long ops, size_t mem, int alg)
{
    char hash[crypto_pwhash_STRBYTES];
    const unsigned long long size = std::strlen(password);
    // ASSERT_EQ would not compile here, since it needs a function returning void.
    EXPECT_EQ(crypto_pwhash_str_alg(hash, password, size, ops, mem, alg), 0);
    return QString::fromLatin1(hash);
}

struct HashKindCase
{
    const char *name;
    // Deferred so that the hash is made in the test body, after sodium_init.
    std::function<QString()> make;
    bool accepted;
    // Compared only when accepted is true.
    bool rehash;
};

void PrintTo(const HashKindCase &c, std::ostream *os)
{
    *os << c.name;
}

class HashKinds : public ::testing::TestWithParam<HashKindCase>
{
};

TEST_P(HashKinds, OnlyArgon2idIsAcceptedAndWeakParametersAskForANewHash)
{
    // sodium_init returns 1 if already initialised, so only a negative result is failure.
    ASSERT_GE(sodium_init(), 0);
    const QString hash = GetParam().make();
    EXPECT_EQ(VerifyPassword(hash, QStringLiteral("segreto")), GetParam().accepted) << hash.toStdString();
    if (GetParam().accepted) {
        EXPECT_EQ(NeedsRehash(hash), GetParam().rehash);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hashes, HashKinds,
    ::testing::Values(
        HashKindCase{"programs", [] { return HashPassword(QStringLiteral("segreto")); }, true, false},
        HashKindCase{"argon2idWeak",
                     [] {
                         // The lowest cost must still verify, yet ask for a new hash.
                         return MadeHash("segreto", crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN,
                                         crypto_pwhash_ALG_ARGON2ID13);
                     },
                     true, true},
        HashKindCase{"argon2i",
                     [] {
                         return MadeHash("segreto", crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                         crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2I13);
                     },
                     false, false}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace ulvo::test
