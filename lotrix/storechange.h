#pragma once
// A change of the stores' files made whole or not at all, whenever it stops
// (a power cut, a kill): a switch of store, the first store, a new store, the
// removal of every store. It is one change of the installation's journal
// (journal/changejournal.h): the journal names every file before the first
// one moves, and the next start of ulvo95, scambo or ulvopatch completes or
// undoes it and says which.
//
// The store in use has its files in the working places (the data database
// the settings name, the driver files of the driver folder); every other
// store has them in its own folder. A switch moves the working files into
// the folder of the store in use and the chosen store's out of its folder
// into the working places, each by a rename: it costs the same on years of
// data as on none. Only between two file systems (a driver folder on
// another disk, a data database on a share) is a file copied instead.
#include "journal/changejournal.h"
#include "lotrix/filereplacement.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace lotrix {

using StoreSettings = QMap<QString, QString>;

// The files of a store: its data database and, in the order they are
// moved, the driver files that depend on it.
QString StoreDatabaseName();
const QStringList &StoreControlFiles();

// The rules of a store change's journal on the installation the settings in
// force name: it names only the stores' files in the installation's folders
// (the data database's, the driver's, a store's folder directly in the
// stores' base folder), reached with no link followed.
std::unique_ptr<ulvo::journal::Rules> StoreRules();

// The change of the stores a program left pending (its change failed and
// could not be undone at once), settled now as the next start would settle
// it: what was said of it, empty when no journal was left. Throws
// InstallationBusy while another program changes the installation, and
// JournalRefused or Error when it cannot be settled now: the journal stays.
QString SettleStoreChangeLeft();

class StoreChange
{
public:
    enum class Kind { Switch, Create, Add, Remove };

    // A change of the installation the settings name, by the stores' names
    // before and after it (empty: none). Takes the change lock, held until
    // the object goes (InstallationBusy while another program changes the
    // installation); a store change left by a program stopped is settled
    // first (settled() says how), and one of another kind refuses the change
    // (Error): the start of a program settles it.
    StoreChange(Kind kind, const QString &storeBefore, const QString &storeAfter);
    ~StoreChange();
    StoreChange(const StoreChange &) = delete;
    StoreChange &operator=(const StoreChange &) = delete;

    // A whole copy of source at destination, replacing what stands there.
    void copy(const QString &source, const QString &destination, FileReplacement::Kind kind,
              const FileReplacement::Prepare &prepare = {});
    // The file at from renamed to destination, replacing what stands there;
    // copied when the two are on different file systems.
    void move(const QString &from, const QString &destination);
    // A folder the change makes, when it does not exist yet.
    void makeFolder(const QString &path);
    // A store's file removed once the change is made.
    void remove(const QString &path);
    // A store's folder, with every file in it, or the stores' base folder
    // when they leave it empty, removed once the change is made.
    void removeFolder(const QString &path);
    // The section "MultiStore" as the change leaves it; as it was, unless given.
    void setStoreSettings(const StoreSettings &after);

    // Makes the change; throws Error when it cannot, the change undone (or,
    // where even that failed, left in the journal for the next start).
    // progress, when given, hears how far it got.
    void run(const std::function<void(int done, int total)> &progress = {});

    // What was said of a store change left pending that this one settled
    // first; empty when there was none.
    QString settled() const;

    struct Plan;

private:
    std::unique_ptr<Plan> m_plan;
};

} // namespace lotrix
