#pragma once
// A change of the stores' files made whole or not at all, whenever it stops
// (a power cut, a kill): a switch of store, the first store, a new store, the
// removal of every store. Before its first file is made or moved, a journal,
// "MultiStore.journal" in the installation folder, names every file the
// change stages, replaces, adds or removes, what stood there, the folders it
// makes or removes and the settings section "MultiStore" before and after;
// the settings know the journal's digest before it is on disk. The new copies
// are staged beside their places, then renamed in, what they replace kept
// aside; the section is written last, and only then does the journal say
// committed. Until it does the change is undone (every file put back, what
// was added removed, the section as it was); once it does only what was kept
// aside or is to be removed is left to remove. A failure undoes the change at
// once; a program stopped leaves the journal to the next start of ulvo95,
// scambo or ulvopatch (SettleUnfinishedStoreChange), which says which it did.
//
// A journal on disk is outside input. It is acted on only when the settings
// know its digest, every path it names is a store's file in a folder of the
// installation (the data database's, the driver's, a store's folder directly
// in the stores' base folder) reached with no link followed, and every file
// it would put back, remove or overwrite is the very one the change moved
// aside or made; otherwise nothing is touched and the start says why.
#include "lotrix/filereplacement.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {
class FileLock;
}

namespace lotrix {

using StoreSettings = QMap<QString, QString>;

// The files of a store: its data database and, in the order they are
// copied, the driver files that depend on it.
QString StoreDatabaseName();
const QStringList &StoreControlFiles();

class StoreChange
{
public:
    // Save: the working files into the active store's folder, no other change.
    enum class Kind { Save, Switch, Create, Add, Remove };

    // A change of the installation the settings name, by the stores' names
    // before and after it (empty: none). Takes the installation's lock, held
    // until the object goes; throws Error while another program changes the
    // installation (a kit's install, another change of the stores).
    StoreChange(Kind kind, const QString &storeBefore, const QString &storeAfter);
    ~StoreChange();
    StoreChange(const StoreChange &) = delete;
    StoreChange &operator=(const StoreChange &) = delete;

    // A whole copy of source at destination, replacing what stands there.
    void copy(const QString &source, const QString &destination, FileReplacement::Kind kind,
              const FileReplacement::Prepare &prepare = {});
    // A folder the change makes, when it does not exist yet.
    void makeFolder(const QString &path);
    // A store's folder, with every file in it, or the stores' base folder
    // when they leave it empty, removed once committed.
    void removeFolder(const QString &path);
    // The section "MultiStore" as the change leaves it; as it was, unless given.
    void setStoreSettings(const StoreSettings &after);

    // Makes the change; throws Error when it cannot, the change undone (or,
    // where even that failed, left in the journal for the next start).
    void run();

    // The lock a change of the installation's files holds (a kit's install
    // too): on the installation folder itself. False while another holds it.
    static bool TakeInstallationLock(platform::FileLock &lock, const QString &installDir);

    struct Plan;

private:
    std::unique_ptr<Plan> m_plan;
};

// At a program's start: the store change the installation the settings name
// was left with, if any, completed or undone; done says which it was, in
// Italian. Empty when the installation may be used; else why not (another
// program changes it now, or the journal cannot be read, is refused or could
// not be settled: nothing is touched then and the journal stays).
QString SettleUnfinishedStoreChange(QString *done);

} // namespace lotrix
