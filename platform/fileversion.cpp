#include "platform/fileversion.h"
