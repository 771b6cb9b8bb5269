#include "ulvo95/options/storeswitch.h"

#include "database/schemaupgrade.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transcoll.h"
#include "ulvo95/core/ulvoconstant.h"

#include <exception>

namespace ulvo::options {

void StoreSwitch::WithDatabaseClosed(const std::function<void()> &action)
{
    SharedState &s = shared();
    s.gDatabase.close();
    std::exception_ptr failure;
    try {
        action();
    } catch (...) {
        failure = std::current_exception();
    }
    // A store's data database may be of an earlier release.
    CarryForward(s.gDBApp, s.gDBDati);
    s.gDatabase.open(s.gDBApp, s.gDBDati);
    s.gDesNegozio = UlvoConstant::LoadOpzioni(s.gDatabase);
    rq740ol::Rq740Environment::TransColl(ulvo::GetTransColl(s.gDatabase));
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ulvo::options
