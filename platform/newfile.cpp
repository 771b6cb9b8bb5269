#include "platform/newfile.h"

#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A replaced file this large is removed beside the caller's work: removing
// it gives its blocks back, which on a disk that discards them as they are
// freed takes as long as writing it did, and nothing needs to wait for it.
constexpr qint64 kRemovedAside = qint64(1) << 20;

// The files put aside by commits without a sync, each a name in a folder
// held by its own descriptor, removed one after the other by one thread.
class Removals
{
public:
    static Removals &instance()
    {
        static Removals removals;
        return removals;
    }

    // Takes folder, a descriptor of its own.
    void add(int folder, QByteArray name)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(Item{folder, std::move(name)});
        if (!m_worker.joinable())
            m_worker = std::thread([this] { run(); });
        m_wake.notify_one();
    }

    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }

    ~Removals()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_wake.notify_one();
        }
        if (m_worker.joinable())
            m_worker.join();
    }

private:
    struct Item
    {
        int folder;
        QByteArray name;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            const Item item = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            lock.unlock();
            // A file or a link, never followed; a name gone meanwhile is no harm.
            (void)::unlinkat(item.folder, item.name.constData(), 0);
            ::close(item.folder);
            lock.lock();
            m_busy = false;
            if (m_queue.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Item> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace

NewFile::NewFile(const QString &path)
    : m_path(path)
{
    const QFileInfo info(path);
    m_name = info.fileName();
    m_folder = HeldFolder::open(info.absolutePath());
}

NewFile::~NewFile()
{
    cancel();
    m_file.close();
}

bool NewFile::fail()
{
    m_error = systemError(errno);
    return false;
}

bool NewFile::open(Start start, mode_t mode)
{
    cancel();
    m_file.close();
    m_error.clear();
    if (!m_folder.isValid()) {
        m_error = systemError(m_folder.errorCode());
        return false;
    }
    if (!HeldFolder::isPlainName(m_name)) {
        m_error = systemError(EINVAL);
        return false;
    }
    QByteArray old;
    if (start == Start::WithOldContent && m_folder.entry(m_name).kind == HeldFolder::Kind::File) {
        QFile before;
        if (!m_folder.openFile(before, m_name))
            return fail();
        old = before.readAll();
        if (before.error() != QFileDevice::NoError) {
            m_error = before.errorString();
            return false;
        }
    }
    // A name of its own: one left by a stopped run is passed over.
    for (int attempt = 0; attempt < 100 && !m_file.isOpen(); ++attempt) {
        const QString temporary = QStringLiteral(".%1.%2.%3").arg(m_name).arg(::getpid()).arg(attempt);
        if (m_folder.createFile(m_file, temporary, mode))
            m_temporary = temporary;
        else if (errno != EEXIST)
            break;
    }
    if (!m_file.isOpen())
        return fail();
    return write(old);
}

bool NewFile::write(const QByteArray &bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool NewFile::write(const char *bytes, qint64 size)
{
    if (size == 0)
        return m_file.isOpen();
    if (m_file.write(bytes, size) == size)
        return true;
    m_error = m_file.errorString();
    return false;
}

bool NewFile::commit(bool sync)
{
    if (m_temporary.isEmpty()) {
        m_error = systemError(EBADF);
        return false;
    }
    if (!m_file.flush() || (sync && ::fsync(m_file.handle()) != 0)) {
        m_error = m_file.error() != QFileDevice::NoError ? m_file.errorString() : systemError(errno);
        cancel();
        return false;
    }
    // Checked whole: a file shorter than what was written to it never
    // takes the name.
    struct stat st = {};
    const bool looked = ::fstat(m_file.handle(), &st) == 0;
    if (!looked || qint64(st.st_size) < m_file.pos()) {
        m_error = systemError(looked ? EIO : errno);
        cancel();
        return false;
    }
    if (!sync && replaceUnsynced())
        return true;
    // A rename replaces a link or a file under the name alone, never its
    // target; only a folder there stays, and the write fails.
    if (!m_folder.rename(m_temporary, m_folder, m_name)) {
        fail();
        cancel();
        return false;
    }
    m_temporary.clear();
    if (sync)
        m_folder.sync();
    return true;
}

bool NewFile::replaceUnsynced()
{
    // A rename over a file makes ext4 write the new file's data out at once
    // (as a guard for files replaced without a sync), which costs a large
    // command file more than writing it; swapping the two names does not.
    // The old entry, now under the temporary name, goes: a file or a link,
    // never followed; a large file beside the caller's work. Anything else
    // (nothing under the name, a folder, a file system that cannot swap) is
    // left to the rename.
    if (!m_folder.exchange(m_temporary, m_name))
        return false;
    const HeldFolder::Entry old = m_folder.entry(m_temporary);
    if (old.kind == HeldFolder::Kind::File && old.size >= kRemovedAside) {
        if (const int folder = ::fcntl(m_folder.descriptor(), F_DUPFD_CLOEXEC, 0); folder >= 0) {
            Removals::instance().add(folder, QFile::encodeName(m_temporary));
            m_temporary.clear();
            return true;
        }
    }
    if (old.kind == HeldFolder::Kind::Folder || !m_folder.remove(m_temporary)) {
        // A folder: back under its name, where the rename refuses it.
        (void)m_folder.exchange(m_temporary, m_name);
        return false;
    }
    m_temporary.clear();
    return true;
}

void NewFile::finishRemovals()
{
    Removals::instance().wait();
}

void NewFile::cancel()
{
    if (m_temporary.isEmpty())
        return;
    m_file.close();
    m_folder.remove(m_temporary);
    m_temporary.clear();
}

bool NewFile::close()
{
    if (!m_file.isOpen())
        return m_error.isEmpty();
    const bool flushed = m_file.flush();
    if (!flushed)
        m_error = m_file.errorString();
    cancel();
    m_file.close();
    return flushed;
}

bool NewFile::writeWhole(const QString &path, const QByteArray &bytes, QString *error, mode_t mode)
{
    NewFile file(path);
    const bool done = file.open(Start::Empty, mode) && file.write(bytes) && file.commit();
    if (!done && error)
        *error = file.errorString();
    return done;
}

bool NewFile::append(const QString &path, const QByteArray &bytes, QString *error, mode_t mode)
{
    const auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(path);
    const HeldFolder folder = HeldFolder::open(info.absolutePath());
    if (!folder.isValid())
        return failed(systemError(folder.errorCode()));
    const QString name = info.fileName();
    if (!HeldFolder::isPlainName(name))
        return failed(systemError(EINVAL));
    const QByteArray encoded = QFile::encodeName(name);
    int fd = ::openat(folder.descriptor(), encoded.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // Nothing under the name: made here exclusively (O_EXCL follows no
        // link), so that two programs adding their first lines at once never
        // replace each other's file; the one that comes second adds to it.
        fd = ::openat(folder.descriptor(), encoded.constData(),
                      O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            fd = ::openat(folder.descriptor(), encoded.constData(),
                          O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    struct stat st = {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid()
        && ((st.st_mode & 07777 & ~mode) == 0 || ::fchmod(fd, st.st_mode & mode) == 0)) {
        const bool written = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
        const int code = errno;
        ::close(fd);
        return written || failed(systemError(code));
    }
    if (fd >= 0)
        ::close(fd);
    NewFile file(path);
    const bool done = file.open(Start::Empty, mode) && file.write(bytes) && file.commit(false) && file.close();
    return done || failed(file.errorString());
}

} // namespace platform
