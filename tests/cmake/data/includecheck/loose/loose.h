/*
 * Defines loose inline, and stray.cpp passes its 4 straight on.
 */
#pragma once
inline int loose() { return 4; }
