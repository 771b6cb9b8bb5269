#include "rq740ol/driverclaim.h"

#include "rq740ol/error.h"
#include "rq740ol/rq740environment.h"

#include <QDir>
#include <QLockFile>

#include <memory>

namespace rq740ol {

namespace {

struct Session
{
    int claims = 0;
    int reading = 0;                      // claims held only to read result files
    const DriverClaim *runner = nullptr;  // the claim whose run is under way
    std::unique_ptr<QLockFile> lock;
};

Session &State()
{
    static Session session;
    return session;
}

const QString kWait = QStringLiteral("attendere la fine della trasmissione in corso");

std::unique_ptr<QLockFile> LockDriverFolder()
{
    const QString path = QDir(Rq740Environment::DriverFolder()).filePath(DriverClaim::LockFileName());
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock whose program no longer runs is stale, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString program;
        lock->getLockInfo(&pid, &host, &program);
        throw Error(QStringLiteral("Il driver è in uso da un altro programma (%1, processo %2 su %3): %4")
                        .arg(program)
                        .arg(pid)
                        .arg(host, kWait));
    }
    throw Error(QStringLiteral("Impossibile creare il file di blocco \"%1\" del driver").arg(path));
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
    if (s.claims == 0)
        s.lock = LockDriverFolder();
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
    if (--s.claims == 0)
        s.lock.reset();
}

} // namespace rq740ol
