/*
 * Returns the 4 of loose, whose header it includes by folder.
 */
#include "loose/loose.h"
int stray() { return loose(); }
