/*
 * Installs a progress handler on the connection for as long as the object lives, and turns its
 * calls into a step count and a question.
 */
#include "dbaccess/sqliteprogress.h"

#include <sqlite3.h>

namespace ulvo {

SqliteProgress::SqliteProgress(sqlite3 *handle, int steps, std::function<bool()> goOn)
    : m_handle(goOn ? handle : nullptr)
    , m_every(steps)
    , m_goOn(std::move(goOn))
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, steps, &SqliteProgress::ask, this);
}

SqliteProgress::~SqliteProgress()
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

bool SqliteProgress::stopNow()
{
    if (!m_stopped && m_goOn && !m_goOn())
        m_stopped = true;
    return m_stopped;
}

int SqliteProgress::ask(void *self)
{
    auto *watch = static_cast<SqliteProgress *>(self);
    watch->m_steps += watch->m_every;
    // A value other than 0 makes SQLite end the statement with SQLITE_INTERRUPT.
    return watch->stopNow() ? 1 : 0;
}

} // namespace ulvo
