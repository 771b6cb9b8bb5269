#pragma once
// Failures of the library's own work (a file that cannot be written, a value
// the record syntax cannot carry, an id outside its table). The driver's own
// verdict is never thrown: it is the result triple of the object.
#include "platform/error.h"

namespace rq740ol {

class Error : public ulvo::Error
{
public:
    using ulvo::Error::Error;
};

} // namespace rq740ol
