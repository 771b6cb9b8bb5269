/*
 * Hashes and checks passwords through libsodium, whose hash text carries its own salt and cost
 * parameters, so that one string is all a caller has to store. Each function initialises the
 * library first.
 */
#include "dbaccess/passwordhash.h"

#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"

#include <sodium.h>

#include <stdexcept>

namespace ulvo {

namespace {

using namespace ulvo::strings::database;

void initialiseSodium()
{
    // Runs once, at the first call; sodium_init answers 1 when the library was ready already,
    // which counts as success. A failure is remembered, and later calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error(LoadResString(kStrHashFailed).toStdString());
}

} // namespace

QString HashPassword(const QString &password)
{
    initialiseSodium();
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        throw std::runtime_error(LoadResString(kStrHashFailed).toStdString());
    }
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString &hash, const QString &password)
{
    initialiseSodium();
    const QByteArray stored = hash.toLatin1();
    // The constant counts the closing zero, so a valid text is shorter. The prefix test is needed
    // because libsodium's check would also accept Argon2i.
    if (stored.size() >= crypto_pwhash_STRBYTES || !stored.startsWith(crypto_pwhash_argon2id_STRPREFIX))
        return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size()))
        == 0;
}

bool NeedsRehash(const QString &hash)
{
    initialiseSodium();
    const QByteArray stored = hash.toLatin1();
    // An unreadable hash gives -1, so it counts as needing a new one.
    return crypto_pwhash_str_needs_rehash(stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0;
}

} // namespace ulvo
