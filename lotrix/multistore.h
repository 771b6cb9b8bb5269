#pragma once
// Several stores ("esercenti") on one installation. Each store owns a data
// database and the driver files that depend on the store: the active store's
// are the working files, in their usual places; every other store's lie in
// its own folder. A switch moves the working files into the active store's
// folder and the chosen store's out of its folder into their places, by
// renames (StoreChange). The list of stores lives in settings section
// "MultiStore", the store folders under the installation folder's path
// followed by ".MultiStore".
//
// The caller writes UlvoDir first, and closes its database before Create,
// Add, Load, Add_Input and Load_Input. Each of them, and Destroy, is one
// journaled change of the installation's files: whenever it stops, it is
// made whole or undone, at once or by the next start. A change left by a
// program stopped is settled first (Settled() says how). A refused or failed
// operation throws Error (InstallationBusy while another program changes the
// installation or has the data database open) and leaves StoreError() at 1;
// an operation that has nothing to do (see each member) returns with
// StoreError() at 1 as well.
#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace lotrix {

class MultiStore;

// What Load_Input and Add_Input ask the user. The library shows no window: a
// program with windows installs its dialogs; an empty answer (or no dialog
// installed) means the user gave no name.
struct StoreInput
{
    // The store chosen among those of the given object.
    std::function<QString(const MultiStore &store, QWidget *parent)> chooseStore;
    // The name of a new store, as typed.
    std::function<QString(QWidget *parent)> newStoreName;
};

class MultiStore
{
public:
    MultiStore();

    // The dialogs every object of the process asks through.
    static void setInput(StoreInput input);
    static const StoreInput &input();

    // Makes the named store the active one; the name compares trimmed and
    // without regard to letter case. Nothing to do with an empty name,
    // without stores or with an unknown name; the active store's name
    // changes nothing (StoreError() 0).
    void Load(const QString &sNameStore);
    // Turns single-store operation into multi-store operation, the working
    // files becoming store 1's, in use. Nothing to do when stores exist.
    void Create(const QString &sFirstStore);
    // Removes every store and the section; the working files stay as they
    // are. Nothing to do without stores.
    void Destroy();
    // A new store from the empty data database and the installation's driver
    // files, made the active one. Nothing to do without stores or with an
    // empty name. prepare, when given, finishes each copy of the new store's
    // database (it gets the copy's path) before it is in place. The store is
    // made whole or not at all: a failure at any step (prepare included), or
    // a stop that the next start settles, leaves no entry, no folder of its
    // own and the previous store active.
    using Prepare = std::function<void(const QString &database)>;
    // Throws Error when a new store could not take that name (not a plain
    // folder name, or the name of a store that exists).
    void CheckNewName(const QString &sStore) const;
    void Add(const QString &sStore, const Prepare &prepare = {});
    // Kept for callers of the interface; removes nothing.
    void Delete(const QString &sStore);

    // The installation folder; the base folder of the stores is that path
    // followed by ".MultiStore".
    void setUlvoDir(const QString &dir);

    int Count() const;
    int Current() const;
    QString NameStore(int iNum) const;
    QString DirStore(int iNum) const;
    QString EmptyVDB() const;
    // Number of the store with that name (trimmed, without regard to letter
    // case), 0 when none has it; the first one in numbering order wins.
    int FindStore(const QString &name) const;
    // True when store iNum can be made the working one: it is the active
    // store, or its folder holds the data database and every driver file
    // that the working set has.
    bool CanLoad(int iNum) const;

    // Asks the user for a store and loads it.
    void Load_Input(QWidget *parent = nullptr);
    // Asks the user for the name of a new store and adds it.
    void Add_Input(QWidget *parent = nullptr);

    int StoreError() const { return m_storeError; }
    // What the last operation said of a change left pending that it settled
    // first; empty when there was none.
    QString Settled() const { return m_settled; }
    // How far each later operation got, in steps, for a wait window.
    void setProgress(std::function<void(int done, int total)> progress) { m_progress = std::move(progress); }

private:
    QString baseFolder() const;
    QString storeFolder(int iNum) const;
    bool isStoreFolder(const QString &folder) const;

    int m_storeError = 0;
    QString m_settled;
    std::function<void(int, int)> m_progress;
    QString m_baseFolder;
    bool m_ulvoDirSet = false;
};

} // namespace lotrix
