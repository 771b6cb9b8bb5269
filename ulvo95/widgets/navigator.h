#pragma once
// The navigator of the editors that show one row at a time: the arrows to the
// first, previous, next and last row around a caption that shows where the
// editor stands ("Data1").
#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace ulvo {

struct Navigator
{
    QLabel *caption = nullptr;
    QToolButton *arrows[4] = {};  // first, previous, next, last
    QHBoxLayout *layout = nullptr;
};

// count gives the number of rows and position the current one (-1 for none);
// an arrow calls moveTo only when it leads to another row.
Navigator BuildNavigator(QWidget *owner, std::function<int()> count, std::function<int()> position,
                         std::function<void(int row)> moveTo);

} // namespace ulvo
