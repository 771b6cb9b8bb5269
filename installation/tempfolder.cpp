#include "installation/tempfolder.h"

#include "platform/systemerror.h"
#include "resources/strings/ids/installation.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

namespace ulvo::installation {

namespace {

using namespace ulvo::strings::installation;

// What a shop can do something about, in its words; any other reason as
// every file error says it.
QString reasonOf(int code)
{
    switch (code) {
    case EROFS:
        return LoadResString(kStrTempReadOnly);
    case EACCES:
    case EPERM:
        return LoadResString(kStrTempNoRight);
    case ENOENT:
    case ENOTDIR:
        return LoadResString(kStrTempMissing);
    case ENOSPC:
    case EDQUOT:
        return LoadResString(kStrTempFull);
    default:
        return platform::SystemError(code);
    }
}

QMutex g_heldLock;
QStringList g_held;
QtMessageHandler g_passOn = nullptr;

// Qt's words about its runtime folder held; every other message as before.
void holdRuntimeWords(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("QStandardPaths: ")) && text.contains(QLatin1String("runtime"), Qt::CaseInsensitive)) {
        const QMutexLocker lock(&g_heldLock);
        g_held << text;
        return;
    }
    if (g_passOn)
        g_passOn(type, context, text);
}

} // namespace

RuntimeFolder::RuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    m_folder.emplace();
    if (m_folder->isValid()) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder->path()));
        return;
    }
    m_folder.reset();
    m_previous = qInstallMessageHandler(&holdRuntimeWords);
    g_passOn = m_previous;
    m_holding = true;
}

RuntimeFolder::~RuntimeFolder()
{
    if (!m_holding)
        return;
    // Only its own handler is taken back: one installed after it stays.
    const QtMessageHandler current = qInstallMessageHandler(m_previous);
    if (current != &holdRuntimeWords)
        qInstallMessageHandler(current);
}

QStringList RuntimeFolder::held()
{
    const QMutexLocker lock(&g_heldLock);
    return g_held;
}

QString TemporaryFolderRefusal()
{
    const QString folder = QDir::tempPath();
    // A TMPDIR that names nothing gives no folder at all, and files would be
    // made in whatever folder the program was started in.
    if (folder.isEmpty())
        return LoadResString(kStrTempUnusable).arg(qEnvironmentVariable("TMPDIR"), reasonOf(ENOENT));
    QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".ulvo95-prova-XXXXXX")));
    const int fd = ::mkstemp(probe.data());
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return QString();
    }
    return LoadResString(kStrTempUnusable).arg(QDir::toNativeSeparators(folder), reasonOf(errno));
}

} // namespace ulvo::installation
