#pragma once
// An advisory lock on a file, shared or exclusive, held until unlock or
// destruction and dropped by the system when the process ends. Every opening
// is a lock of its own, so two locks of one process on one file also exclude
// each other. It does not touch the file's contents, nor the byte-range
// locks SQLite takes on a database file.
#include <QString>

namespace platform {

class FileLock
{
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock without waiting; false (and error() says why) when
    // another holds a lock that excludes it or the file cannot be opened.
    // A lock held already is dropped first.
    bool tryLock(const QString &path, Mode mode);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace platform
