/*
 * Doubles the 3 that hidden returns, so hiddenTwice gives 6.
 */
#include "hidden/hidden.h"
int hiddenTwice() { return 2 * hidden(); }
