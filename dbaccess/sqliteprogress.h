#pragma once
// Asks whether to go on while SQLite works on a connection: every so many of
// its virtual-machine steps, inside a statement as between statements, so
// that a long query or upgrade can show how it goes and be stopped. Once the
// question says no, the statement under way is interrupted and stays so; an
// exception never crosses SQLite, so the caller asks stopped().
#include <functional>

struct sqlite3;

namespace ulvo {

class SqliteProgress
{
public:
    // Watches handle (nothing when it or goOn is null) every steps steps.
    SqliteProgress(sqlite3 *handle, int steps, std::function<bool()> goOn);
    ~SqliteProgress();
    SqliteProgress(const SqliteProgress &) = delete;
    SqliteProgress &operator=(const SqliteProgress &) = delete;

    // Asks now, unless it was already told to stop; true once stopped.
    bool stopNow();
    bool stopped() const { return m_stopped; }
    // The steps SQLite has worked while watched, as its calls tell them:
    // so that how far a statement got can be read while it runs.
    long long steps() const { return m_steps; }

private:
    static int ask(void *self);

    sqlite3 *m_handle;
    int m_every;
    long long m_steps = 0;
    std::function<bool()> m_goOn;
    bool m_stopped = false;
};

} // namespace ulvo
