#pragma once
// What an editor says when its Applica could not store the record: a full
// disk said as such, any other failure with the editors' usual refusal.
#include <QString>

#include <exception>

namespace ulvo {

QString SaveFailure(const std::exception &e);

} // namespace ulvo
