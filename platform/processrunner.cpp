#include "platform/processrunner.h"
