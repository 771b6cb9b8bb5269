#pragma once
// The date and time texts that callers hand to the library, read with one
// fixed format whatever the machine's locale: "dd/mm/yyyy hh:mm:ss", the
// seconds or the whole time may be left out, one-digit parts are accepted.
#include <QDateTime>
#include <QStringView>

#include <optional>

namespace rq740ol::DateText {

std::optional<QDateTime> Parse(QStringView text);

} // namespace rq740ol::DateText
