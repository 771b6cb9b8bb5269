#pragma once
// Lets several PCs of one shop work on one shared data folder F:
// F/Database/Scale.mdb (the data database) and F/Rq740 with the driver's
// "Network.ctl" and "Default.ctl". The settings keys NetworkSetUp and NetworkD
// of section "Environment" belong to this class.
//
// The shared folder has a single writer: several PCs writing the same SQLite
// file over a network share is not supported.
#include <QString>
#include <QStringList>

namespace lotrix {

class SqliteConnection;

// The tables the programs reach in the attached data database.
QStringList dataTables();
// The tables of dataTables() that schema of db lacks, whatever their letter
// case. Throws Error when the tables cannot be listed.
QStringList missingDataTables(const SqliteConnection &db, const char *schema);

class Network
{
public:
    // Reads the settings; throws Error when NetworkSetUp is not a Boolean.
    Network();

    // On the first PC: creates F, copies the data database and the two control
    // files into it, points the settings at it and relinks. -1 when done; 0
    // when the PC is in network mode already, or a step or the relink failed.
    int CreateNet(const QString &F);
    // On a further PC: points the settings at the existing folder F, relinks
    // and fetches the control files. False in network mode already or when
    // the relink failed; otherwise the result of Verify(). Throws Error when
    // the settings cannot be written.
    bool InstallNet(const QString &F);
    // In network mode fetches the shared control files that exist; false when
    // a copy failed.
    bool Verify();

private:
    void ReadEnv();
    void enterNetworkMode(const QString &F);
    bool Relink() const;

    QString m_dbApp;
    QString m_dbDati;
    QString m_driverDir;
    QString m_networkD;
    bool m_networkSetUp = false;
};

} // namespace lotrix
