/*
 * Doubles the 1 that lower returns, so lowerTwice gives 2.
 */
#include "lower/lower.h"
int lowerTwice() { return 2 * lower(); }
