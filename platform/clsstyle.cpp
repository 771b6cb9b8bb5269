#include "platform/clsstyle.h"
