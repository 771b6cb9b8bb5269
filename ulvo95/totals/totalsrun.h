#pragma once
// One reading of the scales' totals at a time in the program: a day closing
// and a subtotal report share the received-totals tables, and the driver
// waits let window messages run, so one could start inside the other. The
// run that comes second is refused before it reads anything.
namespace ulvo::totals {

class TotalsRun
{
public:
    // Throws Error when another run holds it.
    TotalsRun();
    ~TotalsRun();
    TotalsRun(const TotalsRun &) = delete;
    TotalsRun &operator=(const TotalsRun &) = delete;

    static bool Active();
};

} // namespace ulvo::totals
