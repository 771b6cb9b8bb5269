// Compiled by textid_check_test: a number no text file gives must stop the
// build.
#include "resources/strings/textid.h"

const ulvo::TextId kUnknown = 64999;
