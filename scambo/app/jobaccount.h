#pragma once
// The pieces of a job's account, the line that says what it did (see
// JobContext::lastLine).
#include <QString>

namespace ulvo::scambo {

// A count as an account gives it: n with the thousands points, in the text
// for one when n is 1, else in the text for many; both take n as %1.
QString Counted(qint64 n, int one, int many);

} // namespace ulvo::scambo
