/*
 * Keeps one program-wide flag raised from a run's construction to its destruction.
 */
#include "ulvo95/totals/totalsrun.h"

#include "platform/error.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::totalreports;

bool g_active = false;

} // namespace

TotalsRun::TotalsRun()
{
    // Throwing here means the destructor never runs, so a refused run cannot lower the holder's
    // flag.
    if (g_active)
        throw Error(LoadResString(kStrRunning));
    g_active = true;
}

TotalsRun::~TotalsRun()
{
    g_active = false;
}

bool TotalsRun::Active()
{
    return g_active;
}

} // namespace ulvo::totals
