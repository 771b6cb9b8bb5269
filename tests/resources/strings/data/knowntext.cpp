// Compiled by textid_check_test: a number a text file gives is taken.
#include "resources/strings/textid.h"

const ulvo::TextId kKnown = 180;
const ulvo::OptionalTextId kNone = 0;
