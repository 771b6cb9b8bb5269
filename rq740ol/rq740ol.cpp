/*
 * Gives the library's name as a string literal, valid throughout.
 */
#include "rq740ol/rq740ol.h"
namespace rq740ol {
const char *libraryName() { return "Rq740OL"; }
}
