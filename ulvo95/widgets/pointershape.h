#pragma once
// The mouse pointer says whether the program works or waits for the user:
// the hourglass while work runs, the arrow while a dialog asks something,
// also when it asks in the middle of work that shows the hourglass.
#include <Qt>

class QDialog;

namespace ulvo {

// The pointer takes shape for the life of the object; the one before comes
// back after it.
class PointerShape
{
public:
    explicit PointerShape(Qt::CursorShape shape);
    ~PointerShape();
    PointerShape(const PointerShape &) = delete;
    PointerShape &operator=(const PointerShape &) = delete;
};

// Shows dialog modally under the arrow and returns its result.
int AskUser(QDialog &dialog);

} // namespace ulvo
