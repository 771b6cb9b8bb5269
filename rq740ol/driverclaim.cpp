#include "rq740ol/driverclaim.h"

#include "platform/systemerror.h"
#include "rq740ol/driversettings.h"
#include "rq740ol/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rq740ol {

namespace {

struct Session
{
    int claims = 0;
    int reading = 0;                      // claims held only to read result files
    int closings = 0;                     // ClosingLock holders
    const DriverClaim *runner = nullptr;  // the claim whose run is under way
    int lockFd = -1;                      // the locked file while claims or closings hold it
    QString lockPath;
};

Session &State()
{
    static Session session;
    return session;
}

const QString kWait = QStringLiteral("attendere la fine della trasmissione in corso");
const QByteArray kClosingMark = "chiusura";

QString SystemError()
{
    return platform::SystemError(errno);
}

// Who holds the lock, as its holder wrote it: process, program, host and,
// for a day closing, the closing mark.
QString HolderText(const QString &path)
{
    QFile file(path);
    const QList<QByteArray> lines =
        file.open(QIODevice::ReadOnly) ? file.read(4096).split('\n') : QList<QByteArray>();
    const qint64 pid = lines.value(0).toLongLong();
    const QString program = QString::fromUtf8(lines.value(1));
    const QString host = QString::fromUtf8(lines.value(2));
    const bool closing = lines.value(3) == kClosingMark;
    QString who = QStringLiteral("%1, processo %2 su %3").arg(program).arg(pid).arg(host);
    // A killed program's driver may still run: it keeps the lock until it ends.
    if (pid > 0 && host == QSysInfo::machineHostName() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        who += QStringLiteral(", terminato: il driver che ha avviato è ancora in esecuzione");
    const QString what = closing ? QStringLiteral("è in corso la chiusura giornata, attendere che termini") : kWait;
    return QStringLiteral("Il driver è in uso da un altro programma (%1): %2").arg(who, what);
}

// empty: the file holds nothing yet (the usual new lock file), so nothing is cut.
void WriteHolder(int fd, bool closing, bool empty = false)
{
    QByteArray info = QByteArray::number(qint64(::getpid())) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    if (closing)
        info += kClosingMark + '\n';
    // Only for the message of a refused program: no forced write to disk.
    if ((empty || ::ftruncate(fd, 0) == 0) && ::pwrite(fd, info.constData(), std::size_t(info.size()), 0) < 0)
        return;
}

// Takes the kernel lock of the driver folder's lock file, without waiting.
void LockDriverFolder(bool closing)
{
    Session &s = State();
    const QString path = QDir(DriverSettings::DriverFolder()).filePath(DriverClaim::LockFileName());
    const QByteArray name = QFile::encodeName(path);
    // The last holder removes the file; one opened just before is tried again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // A link under the name is never followed, nor a pipe or device
        // waited on, nor a file with another name elsewhere (a hard link)
        // written: each is removed and a lock file of its own made.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        struct stat opened = {};
        if (fd < 0 ? errno == ELOOP
                   : ::fstat(fd, &opened) == 0 && (!S_ISREG(opened.st_mode) || opened.st_nlink > 1)) {
            struct stat named = {};
            if (fd >= 0)
                ::close(fd);
            if (::lstat(name.constData(), &named) == 0 && !S_ISDIR(named.st_mode) && ::unlink(name.constData()) != 0)
                throw Error(QStringLiteral("Impossibile sostituire il file di blocco \"%1\" del driver: %2")
                                .arg(path, SystemError()));
            continue;
        }
        if (fd < 0)
            throw Error(QStringLiteral("Impossibile creare il file di blocco \"%1\" del driver: %2")
                            .arg(path, SystemError()));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            const QString why = SystemError();
            ::close(fd);
            if (held)
                throw Error(HolderText(path));
            throw Error(QStringLiteral("Impossibile bloccare il file \"%1\" del driver: %2").arg(path, why));
        }
        struct stat named = {};
        if (::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_ino == named.st_ino
            && opened.st_dev == named.st_dev) {
            // Its holder's lines are the owner's to write, also in a wider
            // file a killed program left: no wider than 0644 under any umask
            // (another owner's file stays as it is, the lock holds the same).
            if ((opened.st_mode & 07777 & ~mode_t(0644)) != 0)
                ::fchmod(fd, opened.st_mode & 0644);
            WriteHolder(fd, closing, opened.st_size == 0);
            s.lockFd = fd;
            s.lockPath = path;
            return;
        }
        ::close(fd);
    }
    throw Error(QStringLiteral("Impossibile bloccare il file \"%1\" del driver").arg(path));
}

// Lets the lock go once no claim and no closing holds it. The file is not
// unlocked but closed: a driver process still alive keeps it locked. It is
// removed only when nobody holds it any more.
void UnlockWhenUnused()
{
    Session &s = State();
    if (s.claims > 0 || s.closings > 0 || s.lockFd < 0)
        return;
    ::close(s.lockFd);
    s.lockFd = -1;
    const QByteArray name = QFile::encodeName(s.lockPath);
    const int probe = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return;
    if (::flock(probe, LOCK_EX | LOCK_NB) == 0)
        ::unlink(name.constData());
    ::close(probe);
}

} // namespace

DriverClaim::~DriverClaim()
{
    Release();
}

DriverClaim::DriverClaim(DriverClaim &&other) noexcept
    : m_held(other.m_held)
    , m_reading(other.m_reading)
{
    if (State().runner == &other)
        State().runner = this;
    other.m_held = false;
    other.m_reading = false;
}

DriverClaim &DriverClaim::operator=(DriverClaim &&other) noexcept
{
    if (this != &other) {
        Release();
        m_held = other.m_held;
        m_reading = other.m_reading;
        if (State().runner == &other)
            State().runner = this;
        other.m_held = false;
        other.m_reading = false;
    }
    return *this;
}

void DriverClaim::Take(Kind kind)
{
    Session &s = State();
    if (s.runner && s.runner != this)
        throw Error(QStringLiteral("Il driver è già in esecuzione: %1").arg(kWait));
    const int building = s.claims - s.reading - (m_held && !m_reading ? 1 : 0);
    if (kind == Kind::NewJobList && building > 0)
        throw Error(QStringLiteral("Un altro invio al driver è in preparazione: %1").arg(kWait));
    if (m_held) {
        if (m_reading) {
            m_reading = false;
            --s.reading;
        }
        return;
    }
    if (s.lockFd < 0)
        LockDriverFolder(false);
    ++s.claims;
    m_held = true;
}

void DriverClaim::StartRun()
{
    Take(Kind::Join);
    State().runner = this;
}

void DriverClaim::EndRun()
{
    Session &s = State();
    if (s.runner == this)
        s.runner = nullptr;
    if (m_held && !m_reading) {
        m_reading = true;
        ++s.reading;
    }
}

void DriverClaim::Release() noexcept
{
    if (!m_held)
        return;
    Session &s = State();
    m_held = false;
    if (s.runner == this)
        s.runner = nullptr;
    if (m_reading) {
        m_reading = false;
        --s.reading;
    }
    --s.claims;
    UnlockWhenUnused();
}

int DriverClaim::LockDescriptor()
{
    return State().lockFd;
}

ClosingLock::ClosingLock()
{
    Session &s = State();
    if (s.lockFd < 0)
        LockDriverFolder(true);
    else if (s.closings == 0)
        WriteHolder(s.lockFd, true);
    ++s.closings;
}

ClosingLock::~ClosingLock()
{
    Session &s = State();
    if (--s.closings == 0) {
        if (s.lockFd >= 0)
            WriteHolder(s.lockFd, false);
        UnlockWhenUnused();
    }
}

bool ClosingLock::Held()
{
    return State().closings > 0;
}

} // namespace rq740ol
