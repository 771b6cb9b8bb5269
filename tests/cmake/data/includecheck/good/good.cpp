// Its own header beside it, a linked one and one linked publicly through it.
#include "good.h"
#include "middle/middle.h"
#include "lower/lower.h"
#include <vector>
int good() { return middle() + lower() + int(std::vector<int>(1).size()); }
// A longer name that holds the connection's is another name.
const char *const kMngDatabase = "ScaleMng.mdb";
const char *mngDatabase() { return kMngDatabase; }
