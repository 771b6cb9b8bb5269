/*
 * Defines lower inline as the 1 that middle.cpp adds to hidden.
 */
#pragma once
inline int lower() { return 1; }
