/*
 * Chooses between two texts by count: only exactly 1 takes the singular, so 0 takes the plural.
 */
#include "scambo/app/jobaccount.h"

#include "platform/locale.h"
#include "resources/strings/stringtable.h"

namespace ulvo::scambo {

QString Counted(qint64 n, int one, int many)
{
    return LoadResString(n == 1 ? one : many).arg(platform::AppLocale::locale().toString(n));
}

} // namespace ulvo::scambo
