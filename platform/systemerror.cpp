/*
 * Hands the error number to qt_error_string and returns Qt's text unchanged.
 */
#include "platform/systemerror.h"

namespace platform {

QString SystemError(int code)
{
    return qt_error_string(code);
}

} // namespace platform
