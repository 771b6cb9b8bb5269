/*
 * Gives callers the library's name as read-only text they must not free.
 */
#pragma once
namespace lotrix {
const char *libraryName();
}
