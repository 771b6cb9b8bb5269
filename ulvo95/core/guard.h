#pragma once
// Runs the work of a slot or a menu action so that no error crosses the event
// loop: the user reads the error's own text through the Notifier, the log
// gets its technical detail.
#include <functional>

namespace ulvo {

class Notifier;

// True when work finished; false when it threw (already reported).
bool guarded(Notifier &notifier, const std::function<void()> &work);
// The same through the process-wide notifier.
bool guarded(const std::function<void()> &work);

} // namespace ulvo
