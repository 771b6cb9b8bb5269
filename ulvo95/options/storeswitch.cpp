#include "ulvo95/options/storeswitch.h"

#include "database/schemaupgrade.h"
#include "journal/change.h"
#include "journal/changejournal.h"
#include "lotrix/storechange.h"
#include "resources/strings/ids/options.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transcoll.h"
#include "ulvo95/core/ulvoconstant.h"

#include <exception>

namespace ulvo::options {

namespace {

using namespace ulvo::strings::options;

// Why the change failed, in its words; empty when it did not.
QString causeOf(const std::exception_ptr &failure)
{
    if (!failure)
        return QString();
    try {
        std::rethrow_exception(failure);
    } catch (const journal::NotUndone &e) {
        return e.cause();
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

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
    // No database is opened over a change still pending: one that the
    // change could not undo is settled now if it can be, else the databases
    // stay closed until a start settles it.
    if (journal::JournalLeft(s.gUlvo95D)) {
        try {
            lotrix::SettleStoreChangeLeft();
        } catch (const Error &e) {
            throw ChangePending(LoadResString(kStrChangePending).arg(causeOf(failure), e.message()), e.detail());
        }
        // Undone after all: what is left to say is why the change failed.
        if (failure)
            failure = std::make_exception_ptr(Error(causeOf(failure)));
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
