/*
 * Adds lower's 1 to the length of "x", giving 2.
 */
#include <string>
  #  include "lower/lower.h"
int unlinked() { return lower() + int(std::string("x").size()); }
