/*
 * Hashes passwords and verifies them again, covering the salt, the case of letters, the empty
 * password and stored texts that are no hash.
 */
#include "ulvo95/core/passwordhash.h"

#include <gtest/gtest.h>

namespace ulvo::test {
namespace {

TEST(PasswordHashTest, HashesAreSaltedArgon2idAndVerify)
{
    const QString first = HashPassword(QStringLiteral("segreto"));
    const QString second = HashPassword(QStringLiteral("segreto"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("$argon2id$")));
    // The same password must give two different texts, so hashes cannot be compared directly.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(QStringLiteral("segreto")));
    EXPECT_TRUE(VerifyPassword(first, QStringLiteral("segreto")));
    EXPECT_TRUE(VerifyPassword(second, QStringLiteral("segreto")));
    EXPECT_FALSE(VerifyPassword(first, QStringLiteral("Segreto")));
    EXPECT_TRUE(VerifyPassword(HashPassword(QString()), QString()));
}

TEST(PasswordHashTest, AStoredTextThatIsNoHashNeverMatches)
{
    // Each text is also tried as its own password, so a plain comparison would be caught.
    for (const char *stored : {"", "segreto", "$argon2id$rotto"})
        EXPECT_FALSE(VerifyPassword(QString::fromLatin1(stored), QString::fromLatin1(stored))) << stored;
}

} // namespace
} // namespace ulvo::test
