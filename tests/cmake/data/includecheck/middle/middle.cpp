/*
 * Adds lower's 1, reached through middle.h, to hidden's 3, giving 4.
 */
#include "middle/middle.h"
#include "hidden/hidden.h"
int middle() { return lower() + hidden(); }
