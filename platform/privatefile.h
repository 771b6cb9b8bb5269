#pragma once
// Files that only the installation's owner may read: the databases and every
// copy of them hold the operators' PINs and the users' password hashes. They
// are made readable and writable by the owner alone, whatever the umask, and
// from their first byte: a copy is never readable by others while it fills.
#include <QString>

namespace platform {

namespace PrivateFile {
// Creates path as a new empty file, mode 0600. An existing file or a link
// in its place is refused: false, and error says why.
bool create(const QString &path, QString *error = nullptr);
// Gives the existing file at path mode 0600 (a link is not followed); false
// and why when it cannot.
bool restrict(const QString &path, QString *error = nullptr);
} // namespace PrivateFile

} // namespace platform
