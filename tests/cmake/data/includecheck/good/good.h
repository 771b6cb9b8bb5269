/*
 * Declares good, which good.cpp builds from middle, lower and a vector.
 */
#pragma once
int good();
