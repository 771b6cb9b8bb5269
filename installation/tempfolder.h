#pragma once
// The folder of temporary files (TMPDIR) that every program writes its
// working files in: the settings as they are rewritten, the copies of a
// database, the checks of a database's schema. No window code.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <optional>

namespace ulvo::installation {

// Why no file can be made in the temporary folder, naming it, in Italian;
// empty when one can.
QString TemporaryFolderRefusal();

// Made by a program before anything of Qt looks for its runtime folder: a
// process started without one (XDG_RUNTIME_DIR unset, from cron or a
// service) gets one of its own in the temporary folder, private to the run
// and gone with it. Where none can be made there, the temporary folder
// cannot be written and the start says so in Italian
// (TemporaryFolderRefusal): Qt's own English words about the runtime
// folder are kept off standard error while this lives, held for the log.
class RuntimeFolder
{
public:
    RuntimeFolder();
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

    // What Qt said of the runtime folder meanwhile, as it said it.
    static QStringList held();

private:
    std::optional<QTemporaryDir> m_folder;
    QtMessageHandler m_previous = nullptr;
    bool m_holding = false;
};

} // namespace ulvo::installation
