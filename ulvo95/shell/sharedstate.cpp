/*
 * Holds the single SharedState, built on the first shared() call.
 */
#include "ulvo95/shell/sharedstate.h"

namespace ulvo {

SharedState &shared()
{
    static SharedState state;
    return state;
}

} // namespace ulvo
