#pragma once
// A complete installation whose stores are changed by a program stopped
// (SIGKILL, through the step-kill layer) on entering each rename and each
// write of that change in turn, then started again: each stop is followed by
// the next start of ulvo95, scambo or ulvopatch in turn, and by a switch back
// to the store that was in use. What each store holds is read from its own
// files: a text the test put in each store's data database and driver
// files, never what the programs recorded.
#include "tests/ulvo95/shell/testinstallation.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>

// A program that walks a share of the stops: ULVO_SHARD of ULVO_SHARDS.
#ifndef ULVO_SHARD
#define ULVO_SHARD 0
#define ULVO_SHARDS 1
#endif

namespace storekill {

// The stores of the tests.
inline const QString kFirst = QStringLiteral("Negozio1");
inline const QString kSecond = QStringLiteral("Negozio2");

// What a store's files hold: the shop named in its data database and the
// text of each of its driver files.
struct StoreData
{
    QString database;
    QStringList driverFiles; // default.ctl, network.ctl, T422.LFL

    bool operator==(const StoreData &other) const = default;
};

void PrintTo(const StoreData &data, std::ostream *os);

// The data a store is given by the test: "<name>" in every file.
StoreData dataOf(const QString &name);

// The program that settles a change cut short.
enum class Recovery { Ulvo95Start, Scambo, Ulvopatch };
const char *nameOf(Recovery recovery);

// One stop of a change and the next start after it.
struct Stop
{
    QString step; // "N what path": the step the program was stopped on
    Recovery recovery;
    bool journalLeft = false; // the stop left the change's journal
    QString left;             // describe() after the stop
    QString said;             // what the next start said on standard error
    QString logged;           // what it wrote in "Scambo.log" as its own notice
};

// What the next start said of the change: nothing, that it undid it, or
// that it completed it.
enum class Said { Nothing, Undone, Completed };

struct ProgramRun
{
    bool killed = false;
    int status = -1; // the exit code when not killed
    QString step;    // the step it was stopped on: what and the path
    QString err;
};

class KilledStores
{
public:
    KilledStores();
    ~KilledStores();

    QString root() const { return m_root; }
    QString installDir() const { return m_inst.installDir(); }
    QString driverDir() const { return m_inst.driverDir(); }
    QString baseFolder() const { return installDir() + QStringLiteral(".MultiStore"); }
    QString storeFolder(const QString &name) const { return baseFolder() + QLatin1Char('/') + name; }

    // The working files as the store name's (database and driver files).
    void writeWorking(const StoreData &data) const;
    StoreData working() const;
    // A store's files as they hold them, where the store keeps them: the
    // working files for the store in use, its folder for any other; empty
    // fields when missing.
    StoreData store(const QString &name) const;
    // A store's folder as its files hold them.
    StoreData folder(const QString &name) const;
    // The stores of the settings, by number, and the one in use ("" for none).
    QStringList storeNames() const;
    QString current() const;
    // Hidden files left in the folders of the stores' files and in the
    // settings' folder, and journals left in the installation folder.
    QStringList leftovers() const;
    // The journal left in the installation folder, as read; empty when none.
    QJsonObject journalObject() const;
    // The journal replaced by object, known to the settings as a change of
    // this installation knows its own (as a hand that rewrote both leaves it).
    void rewriteJournal(const QJsonObject &object) const;
    // What a change records of the file at path as it holds it now.
    static QString identityOf(const QString &path);
    // The stores in use and the working files, and each store's folder, in
    // one line: what each file holds, by the names the test gave.
    QString describe(const QStringList &stores) const;

    // Store inUse in use with its own files, other's in its folder, nothing
    // left behind; then a switch to other works and each keeps its own.
    void expectInUseThenSwitch(const QString &inUse, const QString &other) const;

    // Two stores, made by the programs: Negozio1 in use with dataOf(kFirst),
    // changed since it was last switched away from, and Negozio2 with
    // dataOf(kSecond) in its folder.
    void twoStores() const;

    // The installation as it is now is the one every kill starts from.
    void keepAsStart();
    void backToStart();

    // program (a path) with args in the installation folder, through the
    // step-kill layer; stopped on entering step killAt (0: never). The steps
    // of its run are listed in steps.
    ProgramRun run(const QString &program, const QStringList &args, int killAt, QStringList *steps = nullptr) const;
    ProgramRun scambo(const QStringList &args, int killAt = 0, QStringList *steps = nullptr) const;
    // "scambo /A IMPOSTA_ESERCENTE /N name".
    static QStringList switchArgs(const QString &name);
    ProgramRun switchTo(const QString &name) const { return scambo(switchArgs(name)); }
    // A store change as the options window and the File menu make it.
    ProgramRun storeChild(const QStringList &args, int killAt = 0, QStringList *steps = nullptr) const;

    // The next start: what it said on standard error of a change cut short,
    // or why it refused to start, and (in *logged) the notices it wrote in
    // "Scambo.log"; failures of the start are test failures.
    QString recover(Recovery recovery, QString *logged) const;

    // The steps of the change program makes with args, each "N what path":
    // its renames and writes, not those of a program's own work beside it
    // (its databases opened, its lock, log and exit code).
    QStringList changeSteps(const QString &program, const QStringList &args);
    // The installation's folder copied away and back, as a restore from a
    // backup puts it: the same names, bytes and times, other inodes.
    void copyAwayAndBack() const;
    // What the next start and then a switch to store name make of the
    // installation once moved to another file system (a tmpfs mounted in
    // its place, in a mount namespace of its own): the installation is left
    // as they left it, and what each said and its status are returned;
    // atStart is called while the installation is as the start left it.
    // Empty when no file system can be mounted here (why in *unavailable).
    struct OnAnotherDisk
    {
        ProgramRun start;
        ProgramRun back;
        QString afterStart; // describe() once the start ran
    };
    std::optional<OnAnotherDisk> startAndSwitchOnAnotherDisk(const QString &name, const QStringList &stores,
                                                             QString *unavailable,
                                                             const std::function<void()> &atStart = {}) const;

    // Walks every rename and write of the change program makes with args
    // (changeSteps): each one a stop there, from the start, then the next
    // start (ulvo95, scambo and ulvopatch in turn), then check. Stops whose
    // number modulo shards is not shard are left to another program.
    // Returns the number of stops made.
    int killEachStep(const QString &program, const QStringList &args, const QStringList &stores,
                     const std::function<void(const Stop &)> &check, int shard = 0, int shards = 1);

    // Which of the two texts the next start said; a test failure when it
    // says one though no journal was left, or none though one was, or when
    // it did not say it both on standard error and in "Scambo.log".
    static Said saidOf(const Stop &stop, const QString &undone, const QString &completed);
    // One line on standard output: the stop and what it left, the next
    // start, what it said and left, and the change made after it.
    void report(const Stop &stop, Said said, const QString &afterStart, const ProgramRun &then,
                const QStringList &stores) const;

private:
    ulvotest::TestInstallation m_inst;
    QString m_root;
    QTemporaryDir m_scratch; // the programs' temporary files, the start copy, the kit
    QByteArray m_configBefore;
};

} // namespace storekill
