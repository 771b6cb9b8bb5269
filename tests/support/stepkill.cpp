// Loaded into a program (LD_PRELOAD), stops it with SIGKILL on entering a
// chosen step of its work on the files below one folder, as a power cut
// would stop it there. A step is a rename, a removal of a file or folder,
// a folder made, a file created or opened for writing, and a file's sync.
//
//   ULVO_STEP_ROOT  the folder whose files count (an absolute, real path)
//   ULVO_STEP_KILL  the step to stop at, from 1; 0 or unset: never stop
//   ULVO_STEP_LOG   a file each step is added to as one line: "N what path"
//   ULVO_RENAME_FAIL_FROM  the rename below the folder, counted from 1, from
//                   which on every rename there fails with EIO, as a disk
//                   failing half-way would fail it; 0 or unset: none
//
// A sync below the folder is a step, but is not made: a process stopped
// loses nothing the system already holds, so only where it stops counts,
// and the runs stay quick. Everything else passes through unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_step = 0;

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The absolute path of name as seen from folder descriptor at (AT_FDCWD: the
// current folder); empty when it cannot be told.
bool absolutePath(int at, const char *name, char *out, std::size_t size)
{
    if (!name)
        return false;
    if (name[0] == '/') {
        std::snprintf(out, size, "%s", name);
        return true;
    }
    char base[4096];
    if (at == AT_FDCWD) {
        if (!::getcwd(base, sizeof base))
            return false;
    } else {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", at);
        const ssize_t n = ::readlink(link, base, sizeof base - 1);
        if (n <= 0)
            return false;
        base[n] = '\0';
    }
    std::snprintf(out, size, "%s/%s", base, name);
    return true;
}

bool pathOfDescriptor(int fd, char *out, std::size_t size)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, out, size - 1);
    if (n <= 0)
        return false;
    out[n] = '\0';
    return true;
}

bool underRoot(const char *path)
{
    const char *root = std::getenv("ULVO_STEP_ROOT");
    if (!root || !*root)
        return false;
    const std::size_t n = std::strlen(root);
    return std::strncmp(path, root, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

// One step of the program: logged, and the process stopped there when it
// is the chosen one.
void step(const char *what, const char *path)
{
    if (!underRoot(path))
        return;
    ++g_step;
    if (const char *log = std::getenv("ULVO_STEP_LOG"); log && *log) {
        const int fd = int(::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
        if (fd >= 0) {
            char line[8300];
            const int n = std::snprintf(line, sizeof line, "%d %s %s\n", g_step, what, path);
            if (n > 0)
                (void)::syscall(SYS_write, fd, line, std::size_t(n) < sizeof line ? std::size_t(n) : sizeof line - 1);
            ::syscall(SYS_close, fd);
        }
    }
    const char *kill = std::getenv("ULVO_STEP_KILL");
    if (kill && std::atoi(kill) == g_step)
        ::syscall(SYS_kill, ::getpid(), SIGKILL);
}

void stepAt(const char *what, int at, const char *name)
{
    const int saved = errno;
    char path[8192];
    if (absolutePath(at, name, path, sizeof path))
        step(what, path);
    errno = saved;
}

// True when fd is a file below the folder, after its step.
bool stepOnDescriptor(const char *what, int fd)
{
    const int saved = errno;
    char path[8192];
    const bool below = pathOfDescriptor(fd, path, sizeof path) && underRoot(path);
    if (below)
        step(what, path);
    errno = saved;
    return below;
}

bool writes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode_t(va_arg(args, int)) : 0;
}

int g_renames = 0;

// A rename to name below the folder, its step taken: true when it must fail.
bool renameFails(int at, const char *name)
{
    stepAt("rename", at, name);
    const int saved = errno;
    char path[8192];
    const bool below = absolutePath(at, name, path, sizeof path) && underRoot(path);
    errno = saved;
    if (!below)
        return false;
    ++g_renames;
    const char *from = std::getenv("ULVO_RENAME_FAIL_FROM");
    if (!from || std::atoi(from) <= 0 || g_renames < std::atoi(from))
        return false;
    errno = EIO;
    return true;
}

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    if (renameFails(AT_FDCWD, to))
        return -1;
    return real<int (*)(const char *, const char *)>("rename")(from, to);
}

int renameat(int fromAt, const char *from, int toAt, const char *to)
{
    if (renameFails(toAt, to))
        return -1;
    return real<int (*)(int, const char *, int, const char *)>("renameat")(fromAt, from, toAt, to);
}

int renameat2(int fromAt, const char *from, int toAt, const char *to, unsigned int flags)
{
    if (renameFails(toAt, to))
        return -1;
    return real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2")(fromAt, from, toAt, to,
                                                                                          flags);
}

int unlink(const char *path)
{
    stepAt("unlink", AT_FDCWD, path);
    return real<int (*)(const char *)>("unlink")(path);
}

int unlinkat(int at, const char *path, int flags)
{
    stepAt((flags & AT_REMOVEDIR) ? "rmdir" : "unlink", at, path);
    return real<int (*)(int, const char *, int)>("unlinkat")(at, path, flags);
}

int rmdir(const char *path)
{
    stepAt("rmdir", AT_FDCWD, path);
    return real<int (*)(const char *)>("rmdir")(path);
}

int mkdir(const char *path, mode_t mode)
{
    stepAt("mkdir", AT_FDCWD, path);
    return real<int (*)(const char *, mode_t)>("mkdir")(path, mode);
}

int mkdirat(int at, const char *path, mode_t mode)
{
    stepAt("mkdir", at, path);
    return real<int (*)(int, const char *, mode_t)>("mkdirat")(at, path, mode);
}

int fsync(int fd)
{
    return stepOnDescriptor("sync", fd) ? 0 : real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    return stepOnDescriptor("sync", fd) ? 0 : real<int (*)(int)>("fdatasync")(fd);
}

#define ULVO_OPEN(name)                                                                                        \
    int name(const char *path, int flags, ...)                                                                 \
    {                                                                                                          \
        va_list args;                                                                                          \
        va_start(args, flags);                                                                                 \
        const mode_t mode = modeOf(flags, args);                                                               \
        va_end(args);                                                                                          \
        if (writes(flags))                                                                                     \
            stepAt("open", AT_FDCWD, path);                                                                    \
        return real<int (*)(const char *, int, ...)>(#name)(path, flags, mode);                                \
    }

#define ULVO_OPENAT(name)                                                                                      \
    int name(int at, const char *path, int flags, ...)                                                         \
    {                                                                                                          \
        va_list args;                                                                                          \
        va_start(args, flags);                                                                                 \
        const mode_t mode = modeOf(flags, args);                                                               \
        va_end(args);                                                                                          \
        if (writes(flags))                                                                                     \
            stepAt("open", at, path);                                                                          \
        return real<int (*)(int, const char *, int, ...)>(#name)(at, path, flags, mode);                       \
    }

ULVO_OPEN(open)
ULVO_OPEN(open64)
ULVO_OPENAT(openat)
ULVO_OPENAT(openat64)

// The checked forms the compiler calls where the mode cannot be missing.
#define ULVO_OPEN_2(name)                                                                                      \
    int name(const char *path, int flags)                                                                      \
    {                                                                                                          \
        if (writes(flags))                                                                                     \
            stepAt("open", AT_FDCWD, path);                                                                    \
        return real<int (*)(const char *, int)>(#name)(path, flags);                                           \
    }

#define ULVO_OPENAT_2(name)                                                                                    \
    int name(int at, const char *path, int flags)                                                              \
    {                                                                                                          \
        if (writes(flags))                                                                                     \
            stepAt("open", at, path);                                                                          \
        return real<int (*)(int, const char *, int)>(#name)(at, path, flags);                                  \
    }

ULVO_OPEN_2(__open_2)
ULVO_OPEN_2(__open64_2)
ULVO_OPENAT_2(__openat_2)
ULVO_OPENAT_2(__openat64_2)

#define ULVO_CREAT(name)                                                                                       \
    int name(const char *path, mode_t mode)                                                                    \
    {                                                                                                          \
        stepAt("open", AT_FDCWD, path);                                                                        \
        return real<int (*)(const char *, mode_t)>(#name)(path, mode);                                         \
    }

ULVO_CREAT(creat)
ULVO_CREAT(creat64)

} // extern "C"
