// middle links hidden privately: its headers are not crossing's.
#include "middle/middle.h"

#include "hidden/hidden.h"
int crossing() { return middle() + hidden(); }
