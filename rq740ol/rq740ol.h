/*
 * Declares the function that returns the library's name.
 */
#pragma once
namespace rq740ol {
const char *libraryName();
}
