// Carries the two databases forward and, when asked, kills itself at a
// chosen change of a file: the program stopped at that point of its
// transaction as a power cut or kill -9 would stop it, whatever the files
// hold.
//
//   carryforwardhelper APP DATA [N]
//
// Without N it carries them forward and prints how many changes of a file
// the transaction made, and from which of them its commit began ("changes
// first-of-commit"). With N it kills itself (SIGKILL) just before the N-th.
// A change is a write, truncation or sync of a file of the databases' folder
// (the databases, their journals, the journal of the transaction over both),
// or such a file removed; the commit begins where the journal of the
// transaction over both files is made, or at the first sync when there is
// none. The reference schemas the carrying makes elsewhere do not count.
#include "database/schemaupgrade.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_folder;  // the databases', ending in "/"
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;
long g_killAt = -1;
long g_changes = 0;
long g_commitFrom = 0;

// A change about to be made: killed before it when it is the one chosen.
void change()
{
    if (++g_changes == g_killAt)
        std::raise(SIGKILL);
}

void commitBegins()
{
    if (g_commitFrom == 0)
        g_commitFrom = g_changes + 1;
}

struct File
{
    sqlite3_file base;
    sqlite3_file *real;
    bool watched;  // of the databases' folder
};

bool inFolder(const char *name)
{
    return name && std::string(name).rfind(g_folder, 0) == 0;
}

bool watched(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->watched;
}

sqlite3_file *realOf(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}

int fileClose(sqlite3_file *f)
{
    sqlite3_file *real = realOf(f);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    std::free(real);
    return rc;
}
int fileRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (watched(f))
        change();
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (watched(f))
        change();
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int fileSync(sqlite3_file *f, int flags)
{
    if (watched(f)) {
        commitBegins();
        change();
    }
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int fileLock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int fileUnlock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int fileCheckLock(sqlite3_file *f, int *out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int fileControl(sqlite3_file *f, int op, void *arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int fileSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int fileCharacteristics(sqlite3_file *f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1 of the methods: no shared memory (the journal is never WAL)
// and no memory mapping, so that every change goes through the calls above.
const sqlite3_io_methods kMethods = {
    1,        fileClose, fileRead,   fileWrite,     fileTruncate, fileSync,       fileSize,
    fileLock, fileUnlock, fileCheckLock, fileControl, fileSectorSize, fileCharacteristics,
    nullptr,  nullptr,   nullptr,    nullptr,       nullptr,      nullptr,
};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<File *>(f);
    file->base.pMethods = nullptr;
    file->watched = inFolder(name);
    if (file->watched && (flags & SQLITE_OPEN_SUPER_JOURNAL))
        commitBegins();
    file->real = static_cast<sqlite3_file *>(std::calloc(1, std::size_t(g_real->szOsFile)));
    if (!file->real)
        return SQLITE_NOMEM;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        std::free(file->real);
        file->real = nullptr;
        return rc;
    }
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (inFolder(name))
        change();
    return g_real->xDelete(g_real, name, syncDir);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    if (args.size() > 3)
        g_killAt = args[3].toLong();
    g_folder = QFileInfo(args[1]).absolutePath().toStdString() + "/";
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.iVersion = 1;
    g_vfs.zName = "killable";
    g_vfs.szOsFile = int(sizeof(File));
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    sqlite3_vfs_register(&g_vfs, 1);
    try {
        ulvo::CarryForward(args[1], args[2]);
    } catch (const ulvo::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%ld %ld\n", g_changes, g_commitFrom);
    return 0;
}
