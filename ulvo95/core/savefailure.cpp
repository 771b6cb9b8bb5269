/*
 * Picks the text for a failed save by asking DbError whether the exception stands for a full disk.
 */
#include "ulvo95/core/savefailure.h"

#include "dbaccess/dberror.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"

namespace ulvo {

QString SaveFailure(const std::exception &e)
{
    using namespace ulvo::strings::shell;
    return LoadResString(DbError::IsDiskFull(e) ? kStrSaveDiskFull : kStrCannotSave);
}

} // namespace ulvo
