#pragma once
// The folder of temporary files (TMPDIR) that every program writes its
// working files in: the settings as they are rewritten, the copies of a
// database, the checks of a database's schema. No window code.
#include <QString>

namespace ulvo::installation {

// Why no file can be made in the temporary folder, naming it, in Italian;
// empty when one can.
QString TemporaryFolderRefusal();

} // namespace ulvo::installation
