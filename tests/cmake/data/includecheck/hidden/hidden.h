/*
 * Defines hidden inline, so several sources can include it without clashing.
 */
#pragma once
inline int hidden() { return 3; }
