#pragma once
// The wait window's bar and Annulla over the databases carried forward at a
// start: the bar takes the work's figures as they come and is painted at
// most every kPaintEvery milliseconds and at the end, while a statement runs
// as between statements; Annulla is heard as often. A step of the work
// takes microseconds and the figures change ten thousand times over years
// of totals: a bar painted at each change cost the start more than the work.
#include "database/schemaupgrade.h"

#include <QElapsedTimer>
#include <QtGlobal>

namespace ulvo {

class FormWait;

namespace shell {

class UpgradeBar
{
public:
    // How often the window is painted and its Annulla heard, in milliseconds.
    static constexpr qint64 kPaintEvery = 50;

    explicit UpgradeBar(FormWait &wait);
    UpgradeBar(const UpgradeBar &) = delete;
    UpgradeBar &operator=(const UpgradeBar &) = delete;

    // The watch to carry the databases under: starting is told of each piece
    // of work (it titles the window, which is then painted); the bar follows
    // the rest. The watch refers to this bar, which outlives the carrying.
    CarryWatch watch(const CarryStarting &starting);

private:
    void paint();

    FormWait &m_wait;
    QElapsedTimer m_painted;
    int m_done = -1;   // the figures not painted yet; -1 when none came
    int m_total = 0;
};

} // namespace shell
} // namespace ulvo
