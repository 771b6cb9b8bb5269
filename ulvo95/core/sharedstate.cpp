/*
 * Creates the shared state on first use and returns that same object afterwards.
 */
#include "ulvo95/core/sharedstate.h"

namespace ulvo {

SharedState &shared()
{
    static SharedState state;
    return state;
}

} // namespace ulvo
