#pragma once
#include "platform/error.h"

namespace lotrix {

// Failures of the library's own work; the text is meant for the user.
class Error : public ulvo::Error
{
public:
    using ulvo::Error::Error;
};

} // namespace lotrix
