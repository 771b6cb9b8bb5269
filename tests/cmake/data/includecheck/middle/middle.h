/*
 * Declares middle and brings lower.h along to whoever includes it.
 */
#pragma once
#include "lower/lower.h"
int middle();
