/*
 * Hands out a string literal, so the pointer stays valid until the program ends.
 */
#include "lotrix/lotrix.h"
namespace lotrix {
const char *libraryName() { return "Lotrix"; }
}
