#pragma once
// A pipe planted under a name a program reads: the read must end at once,
// refused, never wait for a writer. The reader gets a guard time; one still
// waiting then is freed by opening and closing the pipe's writing end (it
// then sees an empty pipe), and the test is told it waited.
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test {

// False when read was still waiting after the guard time on the pipe at
// path (planted by the test or by a program it runs); read has then been
// freed and has ended. read runs on the calling thread (its Qt objects and
// processes stay there); a watch of its own frees it.
inline bool EndsWithoutWaiting(const QString &path, const std::function<void()> &read)
{
    // A guard against a wait without end on a loaded machine, not a timing goal.
    constexpr std::chrono::seconds kGuard{20};
    std::promise<void> ended;
    std::future<void> end = ended.get_future();
    std::atomic<bool> freed{false};
    std::thread watch([&] {
        if (end.wait_for(kGuard) == std::future_status::ready)
            return;
        freed = true;
        while (end.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    try {
        read();
    } catch (...) {
        ended.set_value();
        watch.join();
        throw;
    }
    ended.set_value();
    watch.join();
    return !freed;
}

class PlantedPipe
{
public:
    // name becomes a pipe; whatever stood there is removed.
    explicit PlantedPipe(const QString &name)
        : m_name(name)
    {
        QFile::remove(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0644), 0) << name.toStdString();
    }

    bool endsWithoutWaiting(const std::function<void()> &read) const { return EndsWithoutWaiting(m_name, read); }

private:
    QString m_name;
};

} // namespace test
