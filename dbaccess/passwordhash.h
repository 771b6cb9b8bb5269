#pragma once
// User passwords are kept as salted Argon2id hashes, never as they were typed.
#include <QString>

namespace ulvo {

// A new hash of password, with a salt of its own; throws std::runtime_error
// when the hash cannot be computed (memory).
QString HashPassword(const QString &password);
// True when password is the one hashed in hash; false for a text that is not
// an Argon2id hash (an older or weaker kind of hash included).
bool VerifyPassword(const QString &hash, const QString &password);
// True when hash was made with weaker parameters than HashPassword uses: it
// is replaced at the next successful login.
bool NeedsRehash(const QString &hash);

} // namespace ulvo
