#pragma once
// Every file this process writes is cut at a number of bytes (EFBIG), as
// root too, until the limit goes out of scope: a write that fails in every
// build, as a full disk would.
#include <csignal>

#include <sys/resource.h>

namespace test {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cut = m_before;
        cut.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &cut) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool set() const { return m_set; }

private:
    rlimit m_before = {};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

} // namespace test
