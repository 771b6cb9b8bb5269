/*
 * Adds the core stores' query sets to the given registry. FullSendMark::settle is only handed over
 * here, to run when the data database is opened.
 */
#include "ulvo95/core/corequeries.h"

#include "dbaccess/namedqueries.h"
#include "ulvo95/core/errorlogstore.h"
#include "ulvo95/core/fullsendmark.h"
#include "ulvo95/core/optionsstore.h"
#include "ulvo95/core/transcoll.h"
#include "ulvo95/core/ulvoconstant.h"

namespace ulvo {

void registerCoreQueries(NamedQueries &registry)
{
    registry.add(ErrorLogStore::queries());
    registry.add(OptionsStore::queries());
    registry.add(ulvo::transCollQueries());
    registry.add(UlvoConstant::queries());
    registry.addDataOpenStep(&FullSendMark::settle);
}

} // namespace ulvo
