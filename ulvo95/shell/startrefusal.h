#pragma once
// Why a start of ulvo95 or Scambo was refused when the installation itself
// is sound: the words stand alone, never under the start-failure message
// that sends the user to install the product again, and the installation's
// marker stays as it is.
#include <QString>

#include <exception>

namespace ulvo::shell {

// The words of a start refused by what it found in the databases: another
// program holding one past the wait, a full disk, a damaged database (the
// repair is the way out), one these programs cannot use as it stands, a
// missing options row. Empty for any other failure, which is the
// installation's.
QString StartRefusal(const std::exception &e);

// The words of a start refused before it opens the databases: what stands
// beside one of them that SQLite would wait on for ever (a pipe in place of
// its journal). Empty when both can be opened.
QString UnusableDatabases(const QString &appPath, const QString &dataPath);

} // namespace ulvo::shell
