/*
 * Stops programs at chosen steps of a change to a scratch installation, lets one of three
 * recoveries settle the result, and compares which store's data ended up where. changeSteps takes
 * the list of steps from one whole run; killEachStep then goes back to the kept start for each
 * step, kills the program there, notes the state on disk, recovers and passes a Stop to the
 * caller's check. keepAsStart has to run before these two, because both empty m_root and refill it
 * from that copy. The methods share their state through the disk, with the installation and
 * settings under m_root and the logs under m_scratch, and through XDG_CONFIG_HOME, which leads
 * this process and the programs it starts to the same settings.
 */
#include "tests/installation/killedstores.h"

#include "installation/installationlog.h"
#include "installation/installjournal.h"
#include "journal/changejournal.h"
#include "journal/fileidentity.h"
#include "platform/filenames.h"
#include "platform/heldfolder.h"
#include "platform/settingsstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storekill {

namespace {

// The order matters: StoreData::driverFiles has no names of its own, and writeSet, readSet and
// dataOf pair its texts with these files by position.
const QStringList kDriverFiles = {QStringLiteral("default.ctl"), QStringLiteral("network.ctl"),
                                  QStringLiteral("T422.LFL")};
const QString kSection = QStringLiteral("MultiStore");

QString bin(const char *program)
{
    return QStringLiteral(ULVO_BIN_DIR "/") + QString::fromLatin1(program);
}

// A failed open records a fatal failure but leaves this function alone; the caller carries on with
// its next statement.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

QString readText(const QString &path)
{
    // A missing file gives a marker instead of an empty text, so that a comparison can tell a lost
    // file from one cut to zero bytes.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("<manca>");
    return QString::fromUtf8(file.readAll());
}

// Standard error of this process sent to a file while it lives, as a
// program's own start would write it.
class StandardError
{
public:
    explicit StandardError(const QString &path)
        : m_path(path)
    {
        // Flushed before the descriptor changes, so that text already buffered still goes to the
        // old standard error and not into the file.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        // If this open fails, descriptor 2 is left as it was and restore later puts the same
        // target back. The copy dup2 makes does not carry O_CLOEXEC, so programs started meanwhile
        // would write to the file too.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << path.toStdString();
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    ~StandardError() { restore(); }
    StandardError(const StandardError &) = delete;
    StandardError &operator=(const StandardError &) = delete;

    // What was written so far; standard error is its own again.
    QString text()
    {
        // Restoring comes first because it flushes: read before that, the file could lack the last
        // buffered text. Nothing written after this call is captured.
        restore();
        return readText(m_path);
    }

private:
    void restore()
    {
        // text() and the destructor both come here; -1 makes the second call do nothing, so a
        // descriptor number already closed is not used again.
        if (m_saved < 0)
            return;
        // Flushed while descriptor 2 still leads to the file, or the buffered end would come out
        // on the restored standard error.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QString m_path;
    int m_saved = -1;
};

// The shop a data database names, read without changing the file.
QString shopOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("<manca>");
    // Stays as the result when the file exists but does not open as a database, or when Opzioni
    // cannot be read or has no row. A damaged database is thus told apart from a missing one.
    QString shop = QStringLiteral("<illeggibile>");
    // Qt keeps connections in one register for the whole process, by name; a fresh name keeps this
    // read from replacing another connection.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT DesNegozio FROM Opzioni")) && query.next())
                shop = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return shop;
}

// The database is updated, not created, so it must already have an Opzioni row to take the name,
// while the driver files are written whole. data.driverFiles needs a text for each entry of
// kDriverFiles.
void writeSet(const QString &database, const QString &folder, const StoreData &data)
{
    // The shop's name is one of the test's own texts.
    ulvotest::runOn(database, QStringLiteral("UPDATE Opzioni SET DesNegozio = '%1'").arg(data.database));
    for (qsizetype i = 0; i < kDriverFiles.size(); ++i)
        writeText(platform::FileNames::resolve(folder, kDriverFiles[i]), data.driverFiles[i].toUtf8());
}

StoreData readSet(const QString &database, const QString &folder)
{
    StoreData data{shopOf(database), {}};
    for (const QString &name : kDriverFiles)
        data.driverFiles << readText(platform::FileNames::resolve(folder, name));
    return data;
}

// QFile::copy does not overwrite, so the target must not already hold files of the same names;
// callers empty or remove it first. The first copy that fails ends the whole walk.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The part after the source folder is kept with its slash: from "/a/r", the entry
        // "/a/r/config/x" becomes to + "/config/x". This needs a source path without a slash at
        // its end.
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            ASSERT_TRUE(QFile::copy(path, target)) << path.toStdString();
    }
}

// Removes what the folder holds but not the folder itself, which therefore keeps its identity on
// disk while its contents are replaced.
void emptyFolder(const QString &folder)
{
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link to a folder also counts as a folder for isDir; it is removed as a link, so that
        // the contents it points to are left alone.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// The steps of a run as the layer lists them: "N what path".
QStringList stepsOf(const QString &log)
{
    QStringList steps;
    for (const QString &line : readText(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        steps << line;
    return steps;
}

} // namespace

// GoogleTest finds this overload by argument-dependent lookup and prints both sides of a failed
// comparison with it, instead of raw bytes.
void PrintTo(const StoreData &data, std::ostream *os)
{
    *os << '{' << data.database.toStdString();
    for (const QString &file : data.driverFiles)
        *os << ", " << file.toStdString();
    *os << '}';
}

// The texts follow from the name alone, so a test can rebuild what it expects. For "Bar" the
// database says "Dati Bar" and the first driver file "default.ctl di Bar"; describe relies on both
// ending with the store's name.
StoreData dataOf(const QString &name)
{
    StoreData data{QStringLiteral("Dati ") + name, {}};
    for (const QString &file : kDriverFiles)
        data.driverFiles << file + QStringLiteral(" di ") + name;
    return data;
}

// Indexed by the enumerator's value, so the array has to keep the order of Recovery. recover also
// searches the log for these names, so they must match what the programs write there.
const char *nameOf(Recovery recovery)
{
    static const char *const names[] = {"ulvo95", "scambo", "ulvopatch"};
    return names[int(recovery)];
}

// The old XDG_CONFIG_HOME is saved before the body replaces it, for the destructor to put back.
// The root has its links resolved, since leftovers and run shorten paths by cutting this exact
// prefix.
KilledStores::KilledStores()
    : m_root(QFileInfo(QFileInfo(m_inst.installDir()).absolutePath()).canonicalFilePath())
    , m_configBefore(qgetenv("XDG_CONFIG_HOME"))
{
    // The settings lie inside the installation's folder, so that their
    // writes are steps of a change too.
    const QString config = m_root + QStringLiteral("/config");
    QDir().mkpath(config + QStringLiteral("/Ulvo95"));
    // Copied before the variable changes: SettingsStore must still name the earlier settings here,
    // or source and target would be the same file.
    EXPECT_TRUE(QFile::copy(platform::SettingsStore().filePath(), config + QStringLiteral("/Ulvo95/Ulvo95.ini")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    // What a new store starts from: the empty database and the driver files
    // of the installation's own "Rq740".
    const QString templates = installDir() + QStringLiteral("/Rq740");
    // Marked with a text of its own, so that a store just added can be recognised as
    // dataOf("nuovo") and not mistaken for a copy of the working files.
    writeSet(installDir() + QStringLiteral("/Database/EmptyVDB.mdb"), templates, dataOf(QStringLiteral("nuovo")));
    for (const QString &name : kDriverFiles)
        writeText(driverDir() + QLatin1Char('/') + name, "-");

    // A kit for the installer's start: one report.
    const QString kit = m_scratch.filePath(QStringLiteral("Kit"));
    QDir().mkpath(kit + QStringLiteral("/Patch"));
    writeText(kit + QStringLiteral("/Release.stp"), "SP 2\r\n");
    writeText(kit + QStringLiteral("/Patch/Prova.rpt"), "report");
    QDir().mkpath(m_scratch.filePath(QStringLiteral("tmp")));
}

KilledStores::~KilledStores()
{
    // If the variable was not set before, the saved value is empty and the variable stays defined
    // but empty, which the XDG rules treat like an unset one.
    qputenv("XDG_CONFIG_HOME", m_configBefore);
}

void KilledStores::writeWorking(const StoreData &data) const
{
    writeSet(installDir() + QStringLiteral("/Database/Scale.mdb"), driverDir(), data);
}

StoreData KilledStores::working() const
{
    return readSet(installDir() + QStringLiteral("/Database/Scale.mdb"), driverDir());
}

// The store in use is read from the working files because its folder may lag behind them:
// twoStores rewrites the working files after the last switch and saves nothing back.
StoreData KilledStores::store(const QString &name) const
{
    return current() == name ? working() : folder(name);
}

StoreData KilledStores::folder(const QString &name) const
{
    const QString folder = storeFolder(name);
    return readSet(platform::FileNames::resolve(folder, QStringLiteral("Scale.mdb")), folder);
}

QStringList KilledStores::storeNames() const
{
    const platform::SettingsStore settings;
    QStringList names;
    const int count = settings.value(kSection, QStringLiteral("NumStore")).toInt();
    // Stores are numbered from 1 with two digits, so 3 reads "Store_03_Name" and 12 reads
    // "Store_12_Name". A count that is missing or not a number becomes 0 and gives an empty list.
    for (int i = 1; i <= count; ++i)
        names << settings.value(kSection, QStringLiteral("Store_%1_Name").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

QString KilledStores::current() const
{
    // The stored number starts at 1 and the list at 0. A missing number gives index -1, for which
    // value() returns an empty string, as it does past the end; an empty result therefore means no
    // store in use.
    const int number = platform::SettingsStore().value(kSection, QStringLiteral("CurrentStore")).toInt();
    return storeNames().value(number - 1);
}

QStringList KilledStores::leftovers() const
{
    QStringList found;
    // Journal files are matched anywhere in the name, at the top level of the installation alone,
    // and reported by bare name; the files found below are reported by their path from m_root.
    for (const QString &name : QDir(installDir()).entryList(QDir::Files | QDir::Hidden)) {
        if (name.contains(QLatin1String(".journal")))
            found << name;
    }
    // The settings' folder too: a write of the settings stopped half way
    // leaves its new file there.
    for (const QString &folder : {installDir() + QStringLiteral("/Database"), driverDir(), baseFolder(),
                                  m_root + QStringLiteral("/config/Ulvo95")}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().startsWith(QLatin1Char('.')))
                found << it.filePath().mid(m_root.size() + 1);
        }
    }
    return found;
}

QJsonObject KilledStores::journalObject() const
{
    // A missing, unreadable or malformed journal gives an empty object in each case; use the
    // file's existence to tell them apart.
    QFile file(ulvo::journal::JournalPath(installDir()));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

void KilledStores::rewriteJournal(const QJsonObject &object) const
{
    // One buffer serves both the file and its digest. The settings hold the SHA-256 of the exact
    // bytes, so serialising again, or changing the file without the setting, could leave the two
    // apart.
    const QByteArray bytes = QJsonDocument(object).toJson();
    writeText(ulvo::journal::JournalPath(installDir()), bytes);
    platform::SettingsStore settings;
    settings.setValue(QStringLiteral("Giornale"), QStringLiteral("SHA256"),
                      QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    // Written out now, because a program started next reads the settings from disk and not from
    // this object.
    ASSERT_TRUE(settings.sync());
}

// Asks for the identity of the entry inside its opened parent folder; an empty string means that
// none was found.
QString KilledStores::identityOf(const QString &path)
{
    const platform::HeldFolder folder = platform::HeldFolder::open(QFileInfo(path).path());
    return ulvo::journal::EntryIdentity(folder, QFileInfo(path).fileName()).value_or(QString());
}

QString KilledStores::describe(const QStringList &stores) const
{
    // A file set by the name of its data database, and "!" when a driver
    // file belongs to another store.
    const auto brief = [](const StoreData &data) {
        QString text = data.database;
        for (const QString &file : data.driverFiles) {
            // The store's name is what follows the first space of the database's text. With "Dati
            // Bar", a file saying "default.ctl di Foo" does not end with "Bar" and adds "
            // !default.ctl di Foo". A one-word text such as "<manca>" leaves an empty name, which
            // each file ends with, so none is marked.
            if (!file.endsWith(data.database.section(QLatin1Char(' '), 1)))
                text += QStringLiteral(" !") + file;
        }
        return text;
    };
    QString line = QStringLiteral("attivo %1, in uso: %2").arg(current().isEmpty() ? QStringLiteral("-") : current(),
                                                                brief(working()));
    for (const QString &name : stores)
        line += QStringLiteral("; cartella %1: %2").arg(name, brief(folder(name)));
    if (const QStringList left = leftovers(); !left.isEmpty())
        line += QStringLiteral("; resti: ") + left.join(QStringLiteral(", "));
    return line;
}

// Leaves kFirst in use and kSecond in its folder. An ASSERT that fails ends this method but not
// the test that called it, so the test has to look for a fatal failure itself.
void KilledStores::twoStores() const
{
    writeWorking(dataOf(kFirst + QStringLiteral(" salvato")));
    ASSERT_EQ(storeChild({QStringLiteral("create"), kFirst}).status, 0);
    ASSERT_EQ(storeChild({QStringLiteral("add"), kSecond}).status, 0);
    writeWorking(dataOf(kSecond));
    ASSERT_EQ(switchTo(kFirst).status, 0);
    // Written after the switch, with a text other than the " salvato" one the store was created
    // from, so that data in use can be told from data saved earlier.
    writeWorking(dataOf(kFirst));
    ASSERT_EQ(store(kSecond), dataOf(kSecond));
}

// Checks the settled state first and then that the installation still works, by switching. The
// last check reads inUse from its folder, as it is no longer the current store, and so proves that
// the switch saved it. Afterwards the other store is in use.
void KilledStores::expectInUseThenSwitch(const QString &inUse, const QString &other) const
{
    EXPECT_EQ(current(), inUse);
    EXPECT_EQ(working(), dataOf(inUse));
    EXPECT_EQ(store(other), dataOf(other));
    EXPECT_EQ(leftovers(), QStringList());
    const ProgramRun then = switchTo(other);
    EXPECT_EQ(then.status, 0) << then.err.toStdString();
    EXPECT_EQ(working(), dataOf(other));
    EXPECT_EQ(store(inUse), dataOf(inUse));
}

// The earlier copy is removed first, since copyTree cannot overwrite and would also leave files
// that the new start no longer has.
void KilledStores::keepAsStart()
{
    const QString start = m_scratch.filePath(QStringLiteral("start"));
    QDir(start).removeRecursively();
    copyTree(m_root, start);
}

// Needs a start kept earlier; without one the root would be emptied and nothing copied back.
void KilledStores::backToStart()
{
    emptyFolder(m_root);
    copyTree(m_scratch.filePath(QStringLiteral("start")), m_root);
}

// A killAt of 0 runs the program to its end. Otherwise it is a step number as the log lists it,
// and the result's step is filled in when the program really was killed.
ProgramRun KilledStores::run(const QString &program, const QStringList &args, int killAt, QStringList *steps) const
{
    const QString log = m_scratch.filePath(QStringLiteral("steps.log"));
    // A program that stops before writing any step would otherwise be credited with those of the
    // run before it.
    QFile::remove(log);
    QProcess process;
    process.setWorkingDirectory(program.endsWith(QLatin1String("ulvopatch")) ? m_scratch.filePath(QStringLiteral("Kit"))
                                                                            : installDir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the programs from depending on the display or Qt platform of the session that runs the
    // tests.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("TMPDIR"), m_scratch.filePath(QStringLiteral("tmp")));
    // The library is loaded into the started program, not into this process, so the tests' own
    // file work is neither counted nor stopped.
    env.insert(QStringLiteral("LD_PRELOAD"), bin("libstepkill.so"));
    env.insert(QStringLiteral("ULVO_STEP_ROOT"), m_root);
    env.insert(QStringLiteral("ULVO_STEP_KILL"), QString::number(killAt));
    env.insert(QStringLiteral("ULVO_STEP_LOG"), log);
    process.setProcessEnvironment(env);
    process.start(program, args);
    ProgramRun run;
    // Also false when the program could not be started at all, not just when the two minutes run
    // out.
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    // On Unix, Qt reports an end by signal as CrashExit. Such a run has no exit code, so its
    // status is set to -1.
    run.killed = process.exitStatus() == QProcess::CrashExit;
    run.status = run.killed ? -1 : process.exitCode();
    run.err = QString::fromUtf8(process.readAllStandardError());
    const QStringList listed = stepsOf(log);
    // The last step logged is where the program was stopped. With the root "/r", the line "12
    // mkdir /r/Database/x" becomes "mkdir /Database/x", which reads the same whatever scratch
    // folder was used.
    if (run.killed && !listed.isEmpty())
        run.step = listed.last().section(QLatin1Char(' '), 1).replace(m_root, QString());
    if (steps)
        *steps = listed;
    return run;
}

ProgramRun KilledStores::scambo(const QStringList &args, int killAt, QStringList *steps) const
{
    return run(bin("scambo"), args, killAt, steps);
}

QStringList KilledStores::switchArgs(const QString &name)
{
    return {QStringLiteral("/A"), QStringLiteral("IMPOSTA_ESERCENTE"), QStringLiteral("/N"), name};
}

Said KilledStores::saidOf(const Stop &stop, const QString &undone, const QString &completed)
{
    // The undone text is looked for first, so it wins if both appear.
    const Said said = stop.said.contains(undone)      ? Said::Undone
        : stop.said.contains(completed)               ? Said::Completed
                                                      : Said::Nothing;
    // A notice has to appear exactly when the kill left a journal: without one there is nothing to
    // settle and the recovery must keep silent, in the log as well.
    EXPECT_EQ(said != Said::Nothing, stop.journalLeft) << stop.said.toStdString();
    // What it said on standard error it also wrote in the installation's log.
    if (said != Said::Nothing) {
        EXPECT_TRUE(stop.logged.contains(said == Said::Undone ? undone : completed)) << stop.logged.toStdString();
    } else {
        EXPECT_EQ(stop.logged, QString());
    }
    return said;
}

void KilledStores::report(const Stop &stop, Said said, const QString &afterStart, const ProgramRun &then,
                          const QStringList &stores) const
{
    static const char *const saids[] = {"nulla", "annullato", "completato"};
    // The temporary strings live until printf returns, so the pointers stay valid. describe runs
    // here and shows the state after the later program, while left and afterStart were noted
    // earlier.
    std::printf("%s | %s | ripresa %s: %s | %s | poi %d: %s\n", qUtf8Printable(stop.step), qUtf8Printable(stop.left),
                nameOf(stop.recovery), saids[int(said)], qUtf8Printable(afterStart), then.status,
                qUtf8Printable(describe(stores)));
}

ProgramRun KilledStores::storeChild(const QStringList &args, int killAt, QStringList *steps) const
{
    return run(bin("storechild"), args, killAt, steps);
}

QString KilledStores::recover(Recovery recovery, QString *logged) const
{
    const QString log = installDir() + QStringLiteral("/Scambo.log");
    // Removed first so that the notices gathered below belong to this recovery and not to the
    // program that was killed.
    QFile::remove(log);
    QString err;
    switch (recovery) {
    case Recovery::Ulvo95Start: {
        // The call ulvo95's start makes before it reads the marker, its
        // standard error kept.
        StandardError stderrOf(m_scratch.filePath(QStringLiteral("ulvo95.err")));
        // This recovery runs inside the test's own process, unlike the other two, so its standard
        // error has to be caught by redirecting the descriptor.
        const ulvo::installation::StartSettlement settled = ulvo::installation::SettleAtStart(QStringLiteral("ulvo95"));
        EXPECT_EQ(settled.refusal, QString());
        err = stderrOf.text();
        // What the window is told is what standard error says.
        if (!settled.done.isEmpty()) {
            EXPECT_TRUE(err.contains(ulvo::installation::OneLine(settled.done))) << err.toStdString();
        }
        break;
    }
    case Recovery::Scambo: {
        // A job that starts and ends at once: a store that does not exist.
        const ProgramRun start = switchTo(QStringLiteral("Nessuno"));
        EXPECT_EQ(start.status, 30) << start.err.toStdString();
        err = start.err;
        break;
    }
    case Recovery::Ulvopatch: {
        const ProgramRun start = run(bin("ulvopatch"), {}, 0);
        EXPECT_EQ(start.status, 0) << start.err.toStdString();
        err = start.err;
        break;
    }
    }
    // The program's own notices in the log, one a line.
    const QString notice = QLatin1Char(' ') + QString::fromLatin1(nameOf(recovery)) + QStringLiteral(" avviso: ");
    // Cleared even when no log was written, so the caller never sees an older text; the pointer
    // must not be null.
    logged->clear();
    if (QFileInfo(log).isFile()) {
        for (const QString &line : readText(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.contains(notice))
                *logged += line.section(notice, 1) + QLatin1Char('\n');
        }
    }
    return err;
}

// The lines keep the numbers of the whole run although some are dropped, so they can be used as
// killAt unchanged. The installation is left as the finished program made it, and callers must go
// back to the start themselves.
QStringList KilledStores::changeSteps(const QString &program, const QStringList &args)
{
    backToStart();
    QStringList steps;
    const ProgramRun whole = run(program, args, 0, &steps);
    EXPECT_FALSE(whole.killed) << whole.err.toStdString();
    // The change's own renames and writes: not a file's or folder's sync,
    // which leaves what the step before it left, nor a program's own work
    // beside the change (its databases opened, its lock, log and exit code,
    // the settings' folder made again).
    static const QRegularExpression notTheChange(QStringLiteral(
        "^\\d+ (sync .*|open .*/(ScaleApp\\.mdb|Scale\\.mdb|[^/]*-journal)|.*/(Ulvo95\\.lock|Scambo\\.log|[^/]*SetErrorLevelUlvo\\.bat[^/]*)|mkdir .*/config/Ulvo95)$"));
    QStringList change;
    // Opening Scale.mdb is dropped, but other kinds of step on the same file stay, since those can
    // be part of the change.
    for (const QString &line : steps) {
        if (!notTheChange.match(line).hasMatch())
            change << line;
    }
    return change;
}

// Gives the files new identities on disk while contents, modes and times stay the same, as when an
// installation is restored from a copy.
void KilledStores::copyAwayAndBack() const
{
    const QString away = m_scratch.filePath(QStringLiteral("copia"));
    // If the target existed, cp would put the tree inside it as a subfolder instead of making it
    // the copy.
    QDir(away).removeRecursively();
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), m_root, away});
    ASSERT_TRUE(cp.waitForFinished(120000) && cp.exitCode() == 0) << cp.readAllStandardError().toStdString();
    // Reached only after a good copy, since the ASSERT above returns otherwise; emptying first
    // would lose the installation when cp fails. The "/." below copies the contents, hidden files
    // too, into the folder that remains.
    emptyFolder(m_root);
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), away + QStringLiteral("/."), m_root});
    ASSERT_TRUE(cp.waitForFinished(120000) && cp.exitCode() == 0) << cp.readAllStandardError().toStdString();
    QDir(away).removeRecursively();
}

std::optional<KilledStores::OnAnotherDisk> KilledStores::startAndSwitchOnAnotherDisk(const QString &name,
                                                                                   const QStringList &stores,
                                                                                   QString *unavailable,
                                                                                   const std::function<void()> &atStart) const
{
    // In a mount namespace of its own: a tmpfs over the installation's
    // folder, the installation copied onto it, the next start (a job that
    // ends at once) and the switch, each tree copied out after it.
    const QString out = m_scratch.filePath(QStringLiteral("altro-disco"));
    QDir(out).removeRecursively();
    QDir().mkpath(out + QStringLiteral("/dopo-avvio"));
    QDir().mkpath(out + QStringLiteral("/dopo-cambio"));
    // set -e covers the mount and the first copy: if the script went on after a failed mount, cp
    // would write over the real folder. It is lifted before the program runs, because exit codes
    // other than 0 are results to record there. The cd follows the mount so that the working
    // folder lies on the new disk.
    const QString script = QStringLiteral(
        "set -e; mount -t tmpfs none \"$ROOT\"; cp -a \"$OUT/prima/.\" \"$ROOT/\"; stat -c %d \"$ROOT\" > \"$OUT/disco\"; "
        "cd \"$INSTALL\"; set +e; \"$SCAMBO\" /A IMPOSTA_ESERCENTE /N Nessuno 2> \"$OUT/avvio.err\"; "
        "echo $? > \"$OUT/avvio.rc\"; cp -a \"$ROOT/.\" \"$OUT/dopo-avvio/\"; "
        "\"$SCAMBO\" /A IMPOSTA_ESERCENTE /N \"$NAME\" 2> \"$OUT/cambio.err\"; echo $? > \"$OUT/cambio.rc\"; "
        "cp -a \"$ROOT/.\" \"$OUT/dopo-cambio/\"");
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), m_root, out + QStringLiteral("/prima")});
    EXPECT_TRUE(cp.waitForFinished(120000) && cp.exitCode() == 0);
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("TMPDIR"), m_scratch.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("ROOT"), m_root);
    env.insert(QStringLiteral("OUT"), out);
    env.insert(QStringLiteral("NAME"), name);
    env.insert(QStringLiteral("INSTALL"), installDir());
    env.insert(QStringLiteral("SCAMBO"), bin("scambo"));
    shell.setProcessEnvironment(env);
    // The user namespace lets an ordinary user mount inside it, and the mount is not seen outside,
    // so this process still sees the real folder. Where the system refuses such namespaces, the
    // method returns no value and gives the reason in unavailable.
    shell.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                            QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), script});
    const bool ran = shell.waitForFinished(240000) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
    if (!ran || !QFileInfo::exists(out + QStringLiteral("/disco"))) {
        if (unavailable)
            *unavailable = QString::fromUtf8(shell.readAllStandardError());
        return std::nullopt;
    }
    // Another device than the folder's own.
    struct stat st = {};
    EXPECT_EQ(::stat(QFile::encodeName(m_root).constData(), &st), 0);
    // The script noted the device number after mounting; an equal number would mean that the
    // programs ran on the usual disk and the test proved nothing.
    EXPECT_NE(readText(out + QStringLiteral("/disco")).trimmed(), QString::number(quint64(st.st_dev)));
    OnAnotherDisk result;
    result.start.status = readText(out + QStringLiteral("/avvio.rc")).trimmed().toInt();
    result.start.err = readText(out + QStringLiteral("/avvio.err"));
    result.back.status = readText(out + QStringLiteral("/cambio.rc")).trimmed().toInt();
    result.back.err = readText(out + QStringLiteral("/cambio.err"));
    // describe and atStart look at m_root, so each tree has to be put in its place before it is
    // examined. On return the installation is in the state after the switch.
    emptyFolder(m_root);
    copyTree(out + QStringLiteral("/dopo-avvio"), m_root);
    result.afterStart = describe(stores);
    if (atStart)
        atStart();
    emptyFolder(m_root);
    copyTree(out + QStringLiteral("/dopo-cambio"), m_root);
    QDir(out).removeRecursively();
    return result;
}

// Returns how many stops were made, so that a caller can notice a run that tested nothing. shards
// must be above 0 and shard between 0 and shards - 1; a larger shard matches no step and gives 0.
int KilledStores::killEachStep(const QString &program, const QStringList &args, const QStringList &stores,
                               const std::function<void(const Stop &)> &check, int shard, int shards)
{
    int index = 0;
    int stops = 0;
    for (const QString &line : changeSteps(program, args)) {
        // Splits the list among parallel runs: with 4 shards, shard 1 takes positions 1, 5, 9 and
        // so on.
        if (index++ % shards != shard)
            continue;
        const int step = line.section(QLatin1Char(' '), 0, 0).toInt();
        backToStart();
        const ProgramRun stopped = run(program, args, step);
        // The number comes from an earlier whole run, so the program must repeat the same steps
        // from the same start; if it takes fewer, it ends unkilled and fails here.
        EXPECT_TRUE(stopped.killed) << "step " << step << " never reached: " << stopped.err.toStdString();
        Stop stop;
        stop.step = QStringLiteral("%1 %2").arg(step).arg(stopped.step);
        // index has already moved on, so position 0 gives 1, position 1 gives 2 and position 2
        // gives 0. It counts the whole list, skipped steps included, so a step meets the same
        // recovery however the work is split.
        stop.recovery = Recovery(index % 3);
        // This and the description below must be taken before recover, which may settle the
        // journal and change the files; saidOf later compares this flag with what the recovery
        // said.
        stop.journalLeft = QFileInfo::exists(ulvo::journal::JournalPath(installDir()));
        stop.left = describe(stores);
        stop.said = recover(stop.recovery, &stop.logged);
        check(stop);
        ++stops;
    }
    return stops;
}

} // namespace storekill
