// The program on a configured installation, as a calling batch file runs it:
// its exit status, the exit-code file and the log, for the start's checks,
// refused command lines and the maintenance jobs.
#include "tests/ulvo95/shell/testinstallation.h"
#include "tests/support/pipeguard.h"

#include "installation/installmarker.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/installation.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include <cstdio>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ulvo::strings::installation;
using ulvo::strings::scambo::kStrNoStores;

// The busy message: whoever holds the databases (ulvo95, another Scambo or
// a program that is none of this system's), it names none.
const QString kBusy = QStringLiteral("I database sono in uso da un altro programma: riprovare quando avrà finito o "
                                     "sarà stato chiuso");

struct Outcome
{
    int status = -1;
    QString err;
    QString out;
};

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray Hash(const QString &path)
{
    return QCryptographicHash::hash(Read(path), QCryptographicHash::Sha256);
}

// A refusal that is no fault of the installation stands alone in its own
// words, never under the start's message that sends the user to install the
// product again; and standard error holds the program's own lines only.
void ExpectOwnWordsAlone(const QString &err)
{
    EXPECT_FALSE(err.contains(QLatin1String("riinstallare"))) << err.toStdString();
    for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QLatin1String("scambo "))) << "a line of its own: " << line.toStdString();
}


class ScamboProgramTest : public ::testing::Test
{
protected:
    Outcome Scambo(const QStringList &args, const QString &folder = QString(),
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.setWorkingDirectory(folder.isEmpty() ? inst.installDir() : folder);
        p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), args);
        EXPECT_TRUE(p.waitForFinished(-1));
        Outcome r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }
    QString Install(const char *name) const { return QDir(inst.installDir()).filePath(QString::fromLatin1(name)); }
    QString Db(const char *name) const
    {
        return QDir(inst.installDir()).filePath(QStringLiteral("Database/") + QString::fromLatin1(name));
    }
    QByteArray ExitFile() const { return Read(Install("SetErrorLevelUlvo.bat")); }
    QString Log() const { return QString::fromUtf8(Read(Install("Scambo.log"))); }

    ulvotest::TestInstallation inst;
};

TEST_F(ScamboProgramTest, HelpListsCommandsSwitchesAndCodesInItalian)
{
    const Outcome r = Scambo({QStringLiteral("--help")});
    EXPECT_EQ(r.status, 0);
    for (const char *text : {"CHIUSURA_GIORNATA", "COMPATTA_DB", "RIPARA_DB", "NUOVA_VER_RQ740",
                             "CAMBIO_VALUTA_DA_LIRE_A_EURO", "CAMBIO_VALUTA_DA_EURO_A_LIRE", "IMPOSTA_ESERCENTE /N",
                             "RUN_CMD /C [/E]", "Codici di uscita", "75     occupato"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(QFile::exists(Install("SetErrorLevelUlvo.bat")));
}

struct RefusedLine
{
    const char *what;
    QStringList args;
    const char *says;
};

std::ostream &operator<<(std::ostream &os, const RefusedLine &c) { return os << c.what; }

class RefusedLineTest : public ScamboProgramTest, public ::testing::WithParamInterface<RefusedLine>
{
};

TEST_P(RefusedLineTest, EndsWith64BeforeTheDatabaseIsOpened)
{
    // A database that would not open: the refusal must come first.
    inst.spoilInstallFile(QStringLiteral("Database/ScaleApp.mdb"));
    const Outcome r = Scambo(GetParam().args);
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=64\r\n"));
    const QString says = QString::fromUtf8(GetParam().says);
    EXPECT_TRUE(r.err.contains(says)) << r.err.toStdString();
    EXPECT_TRUE(Log().contains(says)) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Codice di uscita 64")));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLineTest,
    ::testing::Values(RefusedLine{"typo", {"/A", "COMPATA_DB"}, "Comando sconosciuto: COMPATA_DB"},
                      RefusedLine{"unknown command with import switches", {"/A", "FOO", "/F", "x.txt"},
                                  "Comando sconosciuto: FOO"},
                      RefusedLine{"date that is no date",
                                  {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/F", "x", "/S", "31-02-2026"},
                                  "L'opzione /S vuole una data"},
                      RefusedLine{"repeated", {"/A", "IMPOSTA_ESERCENTE", "/N", "A", "/n", "B"}, "Opzione ripetuta: /N"},
                      RefusedLine{"no command: the product import wants its file", {"/T", "KL"},
                                  "Manca l'opzione /F richiesta dal comando IMPORTA_PLU"},
                      RefusedLine{"a value glued to its switch",
                                  {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "DEMO", "/Ftot.txt"},
                                  "L'argomento \"/Ftot.txt\" è l'opzione /F con il valore attaccato: il valore va "
                                  "separato dall'opzione da uno spazio (/F tot.txt)."}));

struct StartCase
{
    const char *what;
    QByteArray marker;  // empty: no marker
    const char *unsetKey;
    int text;           // the message
};

std::ostream &operator<<(std::ostream &os, const StartCase &c) { return os << c.what; }

class StartCheckTest : public ScamboProgramTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartCheckTest, AnInstallationThatCannotBeUsedEndsWith78)
{
    const StartCase &c = GetParam();
    if (c.marker.isEmpty())
        inst.removeMarker();
    else
        inst.writeMarker(c.marker);
    if (*c.unsetKey) {
        platform::SettingsStore settings;
        settings.remove(QStringLiteral("Environment"), QString::fromLatin1(c.unsetKey));
        settings.sync();
    }
    const QByteArray data = Hash(Db("Scale.mdb"));
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                          QStringLiteral("SI")});
    EXPECT_EQ(r.status, 78);
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=78\r\n"));
    const QString says = ulvo::LoadResString(c.text).simplified();
    EXPECT_TRUE(r.err.simplified().contains(says.left(30))) << r.err.toStdString();
    EXPECT_EQ(Hash(Db("Scale.mdb")), data);
    EXPECT_EQ(Read(Install("Ulvo95Ins.stp")), c.marker.isEmpty() ? QByteArray("<missing>") : c.marker)
        << "the marker is never rewritten by a failed start";
}

INSTANTIATE_TEST_SUITE_P(
    Checks, StartCheckTest,
    ::testing::Values(StartCase{"marker with more after a comma", "INSTALLED,3.8\r\n", "DBDati", 65522},
                      StartCase{"marker in lower case", "installed\r\n", "", 65509},
                      StartCase{"no marker", "", "", 65522},
                      StartCase{"no data database setting", "INSTALLED\r\n", "DBDati", 65522},
                      StartCase{"no report folder setting", "INSTALLED\r\n", "ReportD", 65522}));

TEST_F(ScamboProgramTest, TheDayClosingWithNoFamilyInUseEndsWith0AndRunsNoDriver)
{
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("chiusura_giornata"), QStringLiteral("/L"),
                          QStringLiteral("SI")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=0\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(inst.driverDir()).filePath(QStringLiteral("Status.Log"))));
    EXPECT_TRUE(Log().contains(QStringLiteral(" CHIUSURA_GIORNATA info: Codice di uscita 0")));
}

// Started as cron starts it, without a session's runtime folder: what it
// writes on standard error is its own messages, each also in its log, and
// no line of the libraries beneath it.
TEST_F(ScamboProgramTest, StartedWithoutASessionItSpeaksOnlyItsOwnLines)
{
    QProcessEnvironment cron = QProcessEnvironment::systemEnvironment();
    cron.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QStringList jobs[] = {{QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                                 QStringLiteral("SI")},
                                {QStringLiteral("/A"), QStringLiteral("COMPATTA_DB")}};
    for (const QStringList &job : jobs) {
        const Outcome r = Scambo(job, QString(), cron);
        ASSERT_NE(r.status, -1);
        const QString log = Log();
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_FALSE(lines.isEmpty()) << job.join(QLatin1Char(' ')).toStdString();
        // "scambo COMMAND kind: message", the message also in the log.
        for (const QString &line : lines)
            EXPECT_TRUE(line.startsWith(QLatin1String("scambo ")) && log.contains(line.mid(7).section(QLatin1Char(':'), 0, 0)))
                << "not a line of Scambo: " << line.toStdString();
    }
}

TEST_F(ScamboProgramTest, SwitchesTheCommandDoesNotTakeAreLeftAsideWithOneLineInTheLog)
{
    // One set of switches for every command of a nightly batch file.
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/R"),
                              QStringLiteral("SI"), QStringLiteral("/F"), QStringLiteral("/tmp/x"), QStringLiteral("/L"),
                              QStringLiteral("SI")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=0\r\n"));
    const QStringList warnings = Log().split(QLatin1Char('\n')).filter(QStringLiteral(" avviso: "));
    ASSERT_EQ(warnings.size(), 1) << Log().toStdString();
    EXPECT_TRUE(warnings.first().endsWith(
        QStringLiteral("Opzioni non previste dal comando CHIUSURA_GIORNATA, ignorate: /F /tmp/x, /R SI")))
        << warnings.first().toStdString();
}

TEST_F(ScamboProgramTest, AStartThatFindsNoSettingsNamesTheFileItLookedFor)
{
    QTemporaryDir nowhere;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), nowhere.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(inst.installDir());
    p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), {QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA")});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 78);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("File delle impostazioni non trovato: \"%1/Ulvo95/Ulvo95.ini\"")
                                 .arg(nowhere.path())))
        << err.toStdString();
}

TEST_F(ScamboProgramTest, AStartThatFindsNoDatabaseNamesTheSettingAndThePath)
{
    platform::SettingsStore settings;
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("DBDati"), QStringLiteral("/non/esiste/Scale.mdb"));
    ASSERT_TRUE(settings.sync());
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA")});
    EXPECT_EQ(r.status, 78);
    EXPECT_TRUE(r.err.contains(QStringLiteral("DBDati delle impostazioni \"%1\" indica \"/non/esiste/Scale.mdb\", "
                                              "che non esiste")
                                   .arg(settings.filePath())))
        << r.err.toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("/non/esiste/Scale.mdb"))) << Log().toStdString();
}

TEST_F(ScamboProgramTest, TheMarkerIsResetOnlyInTheFolderTheJobStartsIn)
{
    QTemporaryDir elsewhere;
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("NUOVA_VER_RQ740")}, elsewhere.path()).status, 0);
    EXPECT_EQ(Read(Install("Ulvo95Ins.stp")), QByteArray("INSTALLED\r\n"));
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("NUOVA_VER_RQ740")}).status, 0);
    EXPECT_EQ(Read(Install("Ulvo95Ins.stp")), QByteArray("NOT_INSTALLED\r\n"));
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=0\r\n"));
}

TEST_F(ScamboProgramTest, TheCurrencyInForceEndsWith30AndSaysSo)
{
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("CAMBIO_VALUTA_DA_LIRE_A_EURO")});
    // The delivered store is in euro.
    EXPECT_EQ(r.status, 30);
    EXPECT_TRUE(r.err.contains(QStringLiteral("La valuta di riferimento è già Euro"))) << r.err.toStdString();
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=30\r\n"));
}

// Before: "Non è stato possibile attivare l'esercente, chiudere le
// applicazioni e riprovare", which names neither the store nor the cause.
TEST_F(ScamboProgramTest, AnUnknownStoreEndsWith30NamingIt)
{
    const QByteArray data = Hash(Db("Scale.mdb"));
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("IMPOSTA_ESERCENTE"), QStringLiteral("/N"),
                          QStringLiteral("Nessuno")});
    EXPECT_EQ(r.status, 30);
    EXPECT_TRUE(r.err.contains(ulvo::LoadResString(kStrNoStores).arg(QStringLiteral("Nessuno")))) << r.err.toStdString();
    EXPECT_EQ(Hash(Db("Scale.mdb")), data);
}

// Before: the start's words that send the user to install the product
// again, beside a system error in English.
TEST_F(ScamboProgramTest, ATemporaryFolderNoFileCanBeMadeInEndsWith78NamingIt)
{
    QTemporaryDir scratch;
    struct Case
    {
        const char *name;
        QString folder;
        int why;
    };
    std::vector<Case> cases{{"missing", scratch.filePath(QStringLiteral("manca")), kStrTempMissing},
                            {"a file", scratch.filePath(QStringLiteral("file")), kStrTempMissing}};
    QFile file(cases[1].folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A disk mounted read-only, where one can be mounted (by root).
    const QString readOnly = scratch.filePath(QStringLiteral("solalettura"));
    QDir().mkpath(readOnly);
    const bool mounted = ::geteuid() == 0
        && ::mount("tmpfs", QFile::encodeName(readOnly).constData(), "tmpfs", MS_RDONLY, "size=1m") == 0;
    if (mounted)
        cases.push_back({"read-only", readOnly, kStrTempReadOnly});
    else
        std::printf("no read-only disk can be mounted here: the folder missing and a file stand for it\n");
    const QByteArray marker = Read(Install("Ulvo95Ins.stp"));
    const QByteArray settings = Read(platform::SettingsStore().filePath());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), c.folder);
        // Started as cron starts it, with no runtime folder: Qt's own English
        // about the folder it cannot make there is the log's alone (before,
        // two "QStandardPaths: ..." lines stood first on standard error).
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                                  QStringLiteral("SI")},
                                 QString(), environment);
        EXPECT_EQ(r.status, 78);
        EXPECT_TRUE(r.err.contains(ulvo::LoadResString(kStrTempUnusable).arg(c.folder, ulvo::LoadResString(c.why))))
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("riinstallare"))) << r.err.toStdString();
        for (const QString &line : r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(QLatin1String("scambo "))) << "a line of its own: " << line.toStdString();
        // Where Qt could not make it on the read-only disk, what it said is
        // the log's detail.
        if (c.why == kStrTempReadOnly)
            EXPECT_TRUE(Log().contains(QLatin1String("dettaglio: QStandardPaths: "))) << Log().toStdString();
        EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=78\r\n"));
        EXPECT_EQ(Read(Install("Ulvo95Ins.stp")), marker);
        EXPECT_EQ(Read(platform::SettingsStore().filePath()), settings);
    }
    if (mounted)
        EXPECT_EQ(::umount2(QFile::encodeName(readOnly).constData(), MNT_DETACH), 0);
}

TEST_F(ScamboProgramTest, AUserCommandRunsHeadlessWithOrWithoutClose)
{
    inst.execData(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('NOTTE', 'Di notte')"));
    inst.execData(QStringLiteral("INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES "
                                 "('NOTTE', 1, '/bin/true'), ('NOTTE', 2, '/bin/sh -c \"echo fatto > riga2.txt\"')"));
    inst.execData(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('ROTTO', 'Rotto')"));
    inst.execData(QStringLiteral("INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES "
                                 "('ROTTO', 1, '/non/esiste')"));
    inst.execData(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('VUOTO', 'Senza righe')"));
    inst.execData(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('FALLITO', 'Esce con 1')"));
    inst.execData(QStringLiteral("INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES "
                                 "('FALLITO', 1, '/bin/false')"));

    inst.execData(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('UNA', 'Una riga')"));
    inst.execData(QStringLiteral("INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES "
                                 "('UNA', 1, '/bin/sh -c \"echo una > una.txt\"')"));

    // The run's last line before its code says which command ran and how
    // many of its lines: one ends in the singular.
    const auto lastLines = [](const QString &err) {
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.size() < 2 ? lines : lines.mid(lines.size() - 2);
    };
    for (const QStringList &close : {QStringList{}, QStringList{QStringLiteral("/E"), QStringLiteral("SI")}}) {
        QFile::remove(Install("riga2.txt"));
        const Outcome r = Scambo(QStringList{QStringLiteral("/A"), QStringLiteral("RUN_CMD"), QStringLiteral("/C"),
                                         QStringLiteral("notte")}
                             + close);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(Read(Install("riga2.txt")), QByteArray("fatto\n")) << "lines run in the installation folder";
        EXPECT_EQ(lastLines(r.err), (QStringList{QStringLiteral("scambo RUN_CMD info: Comando utente \"NOTTE\" eseguito: 2 righe."),
                                                 QStringLiteral("scambo RUN_CMD info: Codice di uscita 0")}))
            << r.err.toStdString();
    }
    const Outcome one = Scambo({QStringLiteral("/A"), QStringLiteral("RUN_CMD"), QStringLiteral("/C"), QStringLiteral("Una")});
    EXPECT_EQ(one.status, 0) << one.err.toStdString();
    EXPECT_EQ(Read(Install("una.txt")), QByteArray("una\n"));
    EXPECT_EQ(lastLines(one.err), (QStringList{QStringLiteral("scambo RUN_CMD info: Comando utente \"UNA\" eseguito: 1 riga."),
                                               QStringLiteral("scambo RUN_CMD info: Codice di uscita 0")}))
        << one.err.toStdString();
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("RUN_CMD"), QStringLiteral("/C"), QStringLiteral("ROTTO")})
                  .status,
              30);
    // A program that ends with a status other than 0 fails the job, and says its status.
    const Outcome failed = Scambo({QStringLiteral("/A"), QStringLiteral("RUN_CMD"), QStringLiteral("/C"),
                                   QStringLiteral("FALLITO")});
    EXPECT_EQ(failed.status, 30);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("> cmd 1: esecuzione .... si è verificato un errore (stato di uscita 1)")))
        << failed.err.toStdString();
    const Outcome empty = Scambo({QStringLiteral("/A"), QStringLiteral("RUN_CMD"), QStringLiteral("/C"),
                              QStringLiteral("VUOTO")});
    EXPECT_EQ(empty.status, 30);
    EXPECT_TRUE(empty.err.contains(QStringLiteral("Il comando utente \"VUOTO\" non esiste o non ha righe")));
    // A quote in the code is a value like any other.
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("RUN_CMD"), QStringLiteral("/C"), QStringLiteral("X' OR '1'='1")})
                  .status,
              30);
}

// ---- Compaction -----------------------------------------------------------------

TEST_F(ScamboProgramTest, CompactionReplacesBothFilesAndRemovesALeftoverCopy)
{
    QFile leftover(Db("Scale.mdbCp.mdb"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("resto");
    leftover.close();
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("COMPATTA_DB")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=0\r\n"));
    EXPECT_FALSE(QFile::exists(Db("Scale.mdbCp.mdb")));
    EXPECT_FALSE(QFile::exists(Db("ScaleApp.mdbCp.mdb")));
    EXPECT_EQ(ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("RIPARA_DB")}).status, 0);
}

TEST_F(ScamboProgramTest, WhileUlvo95RunsTheCompactionEndsWith75AndTouchesNothing)
{
    // ulvo95's own lock and its open database, held by another process.
    QProcess ulvo95;
    ulvo95.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec flock -s \"$1\" sh -c 'echo held; exec sleep 30'"),
                  QStringLiteral("sh"), Db("Scale.mdb")});
    ASSERT_TRUE(ulvo95.waitForStarted());
    QLockFile instance(Install("Ulvo95.lock"));
    ASSERT_TRUE(instance.tryLock(0));
    // The database lock is held once the holder says so on its pipe.
    ASSERT_TRUE(ulvo95.waitForReadyRead(30000));
    const QByteArray app = Hash(Db("ScaleApp.mdb"));
    const QByteArray data = Hash(Db("Scale.mdb"));

    for (const char *job : {"COMPATTA_DB", "RIPARA_DB"}) {
        const Outcome r = Scambo({QStringLiteral("/A"), QString::fromLatin1(job)});
        EXPECT_EQ(r.status, 75) << job << r.err.toStdString();
        EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=75\r\n"));
        // The user reads the busy message alone; the lock it met is in the log.
        EXPECT_TRUE(r.err.contains(kBusy)) << job << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Ulvo95.lock"))) << job << r.err.toStdString();
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("Ulvo95.lock held"))) << Log().toStdString();
    instance.unlock();
    // Another program with the data database open is as busy as ulvo95.
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("COMPATTA_DB")}).status, 75);
    EXPECT_EQ(Hash(Db("ScaleApp.mdb")), app);
    EXPECT_EQ(Hash(Db("Scale.mdb")), data);
    ulvo95.kill();
    ulvo95.waitForFinished();
}

// Another program holds a database past SQLite's wait, at the start or
// during the job: the run ends busy, 75 with the busy message, never as an
// installation to reinstall (78) or a failed job (30), and nothing changed.
TEST_F(ScamboProgramTest, ADatabaseAnotherProgramHoldsEndsWith75)
{
    struct Case
    {
        const char *what;
        const char *database;
        const char *lock;  // how the other program holds it
        QStringList args;
    };
    const Case cases[] = {
        {"a commit on the data database, at the start", "Scale.mdb", "BEGIN EXCLUSIVE",
         {QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"), QStringLiteral("SI")}},
        {"a commit on the application database, at the start", "ScaleApp.mdb", "BEGIN EXCLUSIVE",
         {QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA")}},
        {"a writer on the data database, during the job", "Scale.mdb", "BEGIN IMMEDIATE",
         {QStringLiteral("/A"), QStringLiteral("CAMBIO_VALUTA_DA_EURO_A_LIRE")}},
    };
    for (const Case &c : cases) {
        const QByteArray before = Hash(Db(c.database));
        const qsizetype ended = Log().count(QStringLiteral("Codice di uscita 75"));
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(Db(c.database));
            ASSERT_TRUE(other.open());
            QSqlQuery hold(other);
            ASSERT_TRUE(hold.exec(QString::fromLatin1(c.lock))) << hold.lastError().text().toStdString();
            const Outcome r = Scambo(c.args);
            EXPECT_EQ(r.status, 75) << c.what << ": " << r.err.toStdString();
            EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=75\r\n")) << c.what;
            EXPECT_TRUE(r.err.contains(kBusy)) << c.what << ": " << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(ulvo::LoadResString(65522).left(30))) << c.what;
            EXPECT_EQ(Log().count(QStringLiteral("Codice di uscita 75")), ended + 1) << c.what;
            EXPECT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(name);
        EXPECT_EQ(Hash(Db(c.database)), before) << c.what;
    }
}

// A program that is none of this system's holds a write transaction on a
// database: the compaction and the repair wait for it, then end busy (75),
// the file left in place, so that the other program's write lands in it.
TEST_F(ScamboProgramTest, AWriterOfAnotherProgramKeepsTheCompactionAndTheRepairOff)
{
    struct Case
    {
        const char *database;
        const char *job;
        const char *write;  // the other program's write
        const char *read;   // what it wrote, read back
    };
    const Case cases[] = {
        {"Scale.mdb", "COMPATTA_DB", "UPDATE Opzioni SET NEGOZIO = 'altro programma 1'", "SELECT NEGOZIO FROM Opzioni"},
        {"Scale.mdb", "RIPARA_DB", "UPDATE Opzioni SET NEGOZIO = 'altro programma 2'", "SELECT NEGOZIO FROM Opzioni"},
        {"ScaleApp.mdb", "COMPATTA_DB", "CREATE TABLE Appunti (Nota TEXT)",
         "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Appunti'"},
    };
    for (const Case &c : cases) {
        const QByteArray app = Hash(Db("ScaleApp.mdb"));
        const QByteArray data = Hash(Db("Scale.mdb"));
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(Db(c.database));
            ASSERT_TRUE(other.open());
            QSqlQuery write(other);
            ASSERT_TRUE(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
            ASSERT_TRUE(write.exec(QString::fromLatin1(c.write))) << write.lastError().text().toStdString();
            const Outcome r = Scambo({QStringLiteral("/A"), QString::fromLatin1(c.job), QStringLiteral("/L"),
                                      QStringLiteral("SI")});
            EXPECT_EQ(r.status, 75) << c.job << " " << c.database << ": " << r.err.toStdString();
            EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=75\r\n"));
            EXPECT_TRUE(r.err.contains(kBusy)) << r.err.toStdString();
            EXPECT_EQ(Hash(Db("ScaleApp.mdb")), app) << c.job << " " << c.database;
            EXPECT_EQ(Hash(Db("Scale.mdb")), data) << c.job << " " << c.database;
            EXPECT_FALSE(QFile::exists(Db("Scale.mdbCp.mdb")));
            EXPECT_FALSE(QFile::exists(Db("ScaleApp.mdbCp.mdb")));
            EXPECT_TRUE(write.exec(QStringLiteral("COMMIT"))) << write.lastError().text().toStdString();
            write.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        const QVariant written = ulvotest::runOn(Db(c.database), QString::fromLatin1(c.read));
        EXPECT_TRUE(written.toString().startsWith(QStringLiteral("altro programma")) || written.toInt() == 1)
            << c.job << " " << c.database << ": " << written.toString().toStdString();
    }
}

// ---- Databases of an earlier release --------------------------------------------

TEST_F(ScamboProgramTest, TheDatabasesOfTheFirstReleaseAreCarriedForwardBeforeTheJob)
{
    inst.useFirstReleaseDatabases();
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                              QStringLiteral("SI")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
        EXPECT_EQ(ulvotest::runOn(Db(name), QStringLiteral("PRAGMA user_version")).toInt(), 4) << name;
        const QString done =
            QStringLiteral("Il database \"%1\" è stato aggiornato dalla versione 1 dello schema alla 4 in ").arg(Db(name));
        EXPECT_TRUE(Log().contains(done)) << Log().toStdString();
        // What is under way is said before the work, in the log and on the
        // error output.
        const QString under =
            QStringLiteral("Aggiornamento del database \"%1\" dalla versione 1 dello schema alla 4...").arg(Db(name));
        EXPECT_TRUE(r.err.contains(under)) << r.err.toStdString();
        EXPECT_GE(Log().indexOf(under), 0) << Log().toStdString();
        EXPECT_LT(Log().indexOf(under), Log().indexOf(QStringLiteral("Il database \"%1\" è stato aggiornato").arg(Db("ScaleApp.mdb"))));
    }
    EXPECT_EQ(ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("SELECT COUNT(*) FROM Total_Residuo")).toInt(), 0);
}

// A database Scambo cannot use ends the run unusable (78), named with why,
// before the job: neither file is touched.
TEST_F(ScamboProgramTest, ADatabaseItCannotUseEndsWith78BeforeTheJob)
{
    struct Case
    {
        const char *database;
        const char *statement;
        const char *why;
    };
    const Case cases[] = {
        {"Scale.mdb", "PRAGMA user_version = 5", "è della versione 5 dello schema, più recente di questi programmi"},
        {"ScaleApp.mdb", "PRAGMA user_version = 0", "è della versione 0 dello schema"},
        {"Scale.mdb", "DROP TABLE Total_Azzeramento",
         "non ha quello che la sua versione dello schema (4) richiede: manca la tabella Total_Azzeramento"},
    };
    for (const Case &c : cases) {
        ulvotest::runOn(Db(c.database), QString::fromLatin1(c.statement));
        const QByteArray app = Hash(Db("ScaleApp.mdb"));
        const QByteArray data = Hash(Db("Scale.mdb"));
        const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("CAMBIO_VALUTA_DA_EURO_A_LIRE"),
                                  QStringLiteral("/L"), QStringLiteral("SI")});
        EXPECT_EQ(r.status, 78) << c.statement << ": " << r.err.toStdString();
        EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=78\r\n"));
        EXPECT_TRUE(r.err.contains(QStringLiteral("\"%1\" ").arg(Db(c.database)) + QString::fromUtf8(c.why)))
            << r.err.toStdString();
        EXPECT_EQ(Hash(Db("ScaleApp.mdb")), app) << c.statement;
        EXPECT_EQ(Hash(Db("Scale.mdb")), data) << c.statement;
        // Each case alone.
        ulvotest::runOn(Db(c.database), QString::fromLatin1(c.statement).startsWith(QLatin1String("PRAGMA"))
                                            ? QStringLiteral("PRAGMA user_version = 4")
                                            : QStringLiteral("CREATE TABLE Total_Azzeramento (IdData TEXT NOT NULL, "
                                                             "Corsa INTEGER NOT NULL, Parte TEXT NOT NULL, Ordine TEXT "
                                                             "NOT NULL, IdScale INTEGER NOT NULL, Esito INTEGER NOT "
                                                             "NULL, Risposta TEXT, PRIMARY KEY (IdData, Corsa, "
                                                             "IdScale))"));
    }
}

// A database of no bytes (a copy cut short, a restore gone wrong) ends
// every start with 78 saying so and naming the way out, the file as it was;
// RIPARA_DB names it empty and puts a delivered database in its place, the
// empty file kept aside, and the jobs run again.
TEST_F(ScamboProgramTest, AnEmptyDatabaseEndsEveryStartNamingTheRepairWhichReplacesIt)
{
    for (const char *database : {"Scale.mdb", "ScaleApp.mdb"}) {
        {
            QFile f(Db(database));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("CAMBIO_VALUTA_DA_EURO_A_LIRE"),
                                  QStringLiteral("/L"), QStringLiteral("SI")});
        EXPECT_EQ(r.status, 78) << database << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Il database \"%1\" è vuoto (0 byte)").arg(Db(database))))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("\"scambo /A RIPARA_DB\""))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("versione 0"))) << r.err.toStdString();
        EXPECT_EQ(QFileInfo(Db(database)).size(), 0);

        const Outcome repaired = Scambo({QStringLiteral("/A"), QStringLiteral("RIPARA_DB")});
        EXPECT_EQ(repaired.status, 0) << database << repaired.err.toStdString();
        EXPECT_TRUE(Log().contains(QStringLiteral("Il database \"%1\" era vuoto (0 byte)").arg(Db(database))))
            << Log().toStdString();
        EXPECT_EQ(ulvotest::runOn(Db(database), QStringLiteral("PRAGMA user_version")).toInt(), 4);
        const QStringList kept = QDir(QFileInfo(Db(database)).absolutePath())
                                     .entryList({QFileInfo(Db(database)).completeBaseName() + QStringLiteral("-danneggiato-*")},
                                                QDir::Files);
        ASSERT_EQ(kept.size(), 1) << database;
        EXPECT_EQ(QFileInfo(QFileInfo(Db(database)).absolutePath() + QLatin1Char('/') + kept[0]).size(), 0);
        EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                          QStringLiteral("SI")})
                      .status,
                  0)
            << database;
    }
}

// A page of an index that cannot be read ends the compaction as it ends the
// start: 78, the file named damaged with the repair as the way out, in the
// programs' words (SQLite's go to the log), the file as it was.
TEST_F(ScamboProgramTest, ADamagedIndexPageEndsTheCompactionWith78NamingTheRepair)
{
    ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                    "WHERE i < 3000) INSERT INTO Total_Plu (IdData, CodReparto, CodPlu) "
                                                    "SELECT '2026-03-05 18:30:00', 1, i FROM n"));
    const QString page = ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("SELECT pageno FROM dbstat WHERE name = "
                                                                          "'Total_Plu_IdData' AND pagetype = 'leaf' "
                                                                          "ORDER BY pageno LIMIT 1 OFFSET 2"))
                             .toString();
    ASSERT_FALSE(page.isEmpty());
    {
        QFile f(Db("Scale.mdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((page.toLongLong() - 1) * 4096));
        f.write(QByteArray(4096, char(0xA5)));
    }
    const QByteArray data = Hash(Db("Scale.mdb"));
    const Outcome r = Scambo({QStringLiteral("/A"), QStringLiteral("COMPATTA_DB")});
    EXPECT_EQ(r.status, 78) << r.err.toStdString();
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=78\r\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Il database \"%1\" è danneggiato").arg(Db("Scale.mdb"))))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"scambo /A RIPARA_DB\""))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("malformed"))) << r.err.toStdString();
    EXPECT_EQ(Hash(Db("Scale.mdb")), data);
    // The repair takes every row back: the index is made again. Its last
    // line says what it did to each file.
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("RIPARA_DB")}).status, 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("Riparazione dei database conclusa: \"%1\" integro, verificato e compattato; "
                                              "\"%2\" ricostruito, righe riprese: ")
                                   .arg(Db("ScaleApp.mdb"), Db("Scale.mdb"))))
        << Log().toStdString();
    EXPECT_EQ(ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("SELECT COUNT(*) FROM Total_Plu")).toInt(), 3000);
    EXPECT_EQ(ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A trigger of no version on a table the programs write ends every start
// with 78 naming it, before any job, the files as they were; RIPARA_DB's
// start removes it and says what it was, and the jobs run again. An index of
// no version goes at any start, said in the log.
TEST_F(ScamboProgramTest, ATriggerOfNoVersionStopsEveryJobButTheRepairWhichRemovesIt)
{
    const QString trigger = QStringLiteral("CREATE TRIGGER Raddoppia AFTER INSERT ON Total_Grand BEGIN UPDATE Total_Grand "
                                           "SET SalesValue = SalesValue * 2 WHERE rowid = NEW.rowid; END");
    ulvotest::runOn(Db("Scale.mdb"), trigger);
    ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("CREATE UNIQUE INDEX Chiusura_Unica ON Total_Chiusura (CodGroupScale)"));
    const QByteArray app = Hash(Db("ScaleApp.mdb"));
    const QByteArray data = Hash(Db("Scale.mdb"));
    const QStringList closing{QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"),
                              QStringLiteral("SI")};
    for (const char *job : {"CHIUSURA_GIORNATA", "COMPATTA_DB"}) {
        const Outcome r = Scambo({QStringLiteral("/A"), QString::fromLatin1(job)});
        EXPECT_EQ(r.status, 78) << job << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Il database \"%1\" contiene il trigger Raddoppia sulla tabella "
                                                  "Total_Grand, che non è di questa versione")
                                       .arg(Db("Scale.mdb"))))
            << r.err.toStdString();
        ExpectOwnWordsAlone(r.err);
    }
    EXPECT_EQ(Hash(Db("ScaleApp.mdb")), app);
    EXPECT_EQ(Hash(Db("Scale.mdb")), data);

    const Outcome repaired = Scambo({QStringLiteral("/A"), QStringLiteral("RIPARA_DB")});
    EXPECT_EQ(repaired.status, 0) << repaired.err.toStdString();
    for (const QString &said :
         {QStringLiteral("Il database \"%1\" conteneva il trigger Raddoppia sulla tabella Total_Grand, che non è di "
                         "questa versione: è stato rimosso. Era: %2")
              .arg(Db("Scale.mdb"), trigger),
          QStringLiteral("Il database \"%1\" conteneva l'indice Chiusura_Unica sulla tabella Total_Chiusura, che non è "
                         "di questa versione: è stato rimosso.")
              .arg(Db("Scale.mdb"))}) {
        EXPECT_TRUE(Log().contains(said)) << Log().toStdString();
    }
    EXPECT_EQ(Scambo(closing).status, 0);
    EXPECT_TRUE(ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Raddoppia'"))
                    .isNull());
}

TEST_F(ScamboProgramTest, AKillDuringACompactionLeavesEveryRowUsable)
{
    // Enough data that the compaction takes a while.
    ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("CREATE TABLE Ingombro (x BLOB)"));
    ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                           "i < 6000) INSERT INTO Ingombro SELECT randomblob(8192) FROM n"));
    ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("DELETE FROM Ingombro WHERE rowid % 2 = 0"));
    for (int delay : {30, 80, 150, 250, 400}) {
        QProcess p;
        p.setWorkingDirectory(inst.installDir());
        p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), {QStringLiteral("/A"), QStringLiteral("COMPATTA_DB")});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(delay);
        p.kill();
        p.waitForFinished();
        for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
            EXPECT_EQ(ulvotest::runOn(Db(name), QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"))
                << name << " after " << delay << " ms";
        }
        EXPECT_EQ(ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("SELECT COUNT(*) FROM Ingombro")).toInt(), 3000)
            << "after " << delay << " ms";
    }
    // A kill between the lock file's creation and its owner written in it
    // leaves a lock that a start takes as another program's starting for a
    // moment: the next compaction comes later, as a lock that old is seen.
    const QString lock = Install(ulvo::installation::kInstanceLockName);
    if (QFile::exists(lock)) {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // The next compaction finds the leftover copy and finishes.
    const Outcome next = Scambo({QStringLiteral("/A"), QStringLiteral("COMPATTA_DB")});
    EXPECT_EQ(next.status, 0) << next.err.toStdString();
    EXPECT_FALSE(QFile::exists(Db("Scale.mdbCp.mdb")));
    EXPECT_EQ(ulvotest::runOn(Db("Scale.mdb"), QStringLiteral("SELECT COUNT(*) FROM Ingombro")).toInt(), 3000);
}

// A file the start reads left as a pipe (the settings, the marker, the
// journal of either database) would hold Scambo in open() for ever: it ends
// 78 at once naming it, and the pipe, the marker and the databases stay.
TEST_F(ScamboProgramTest, AFileThatIsAPipeEndsTheStartWith78AtOnce)
{
    const QByteArray data = Hash(Db("Scale.mdb"));
    const QString notRegular = QStringLiteral("non è un file ordinario");
    for (const auto &[path, says] :
         {std::pair{platform::SettingsStore().filePath(), notRegular},
          std::pair{Install("Ulvo95Ins.stp"), QStringLiteral("al suo posto c'è una pipe (FIFO), non un file")},
          std::pair{Db("Scale.mdb") + QStringLiteral("-journal"), notRegular},
          std::pair{Db("ScaleApp.mdb") + QStringLiteral("-journal"), notRegular}}) {
        const QByteArray kept = QFile::exists(path) ? Read(path) : QByteArray();
        {
            const test::PlantedPipe pipe(path);
            int status = -1;
            QString err;
            EXPECT_TRUE(pipe.endsWithoutWaiting([&] {
                QProcess p;
                p.setWorkingDirectory(inst.installDir());
                p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), {QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"),
                                                                 QStringLiteral("/L"), QStringLiteral("SI")});
                p.waitForFinished(-1);
                status = p.exitCode();
                err = QString::fromUtf8(p.readAllStandardError());
            })) << path.toStdString();
            EXPECT_EQ(status, 78) << path.toStdString() << ": " << err.toStdString();
            EXPECT_TRUE(err.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << err.toStdString();
            EXPECT_TRUE(err.contains(says)) << err.toStdString();
            ExpectOwnWordsAlone(err);
            EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile()) << path.toStdString();
        }
        QFile::remove(path);
        if (!kept.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kept);
        }
    }
    EXPECT_EQ(Hash(Db("Scale.mdb")), data);
    EXPECT_EQ(Read(Install("Ulvo95Ins.stp")), QByteArray("INSTALLED\r\n"));
}

// What a test plants under a name the start reads or locks, and the words
// that say what it is.
struct Planted
{
    const char *what;
    std::function<void(const QString &name)> plant;
    std::function<QString(const QString &name)> says;
    bool pipe = false;
};

const QString kNowhere = QStringLiteral("/nessuno/qui");

const std::vector<Planted> &NotRegularFiles()
{
    static const std::vector<Planted> planted{
        {"pipe", [](const QString &name) { ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0644), 0); },
         [](const QString &) { return QStringLiteral("al suo posto c'è una pipe (FIFO), non un file"); }, true},
        {"dangling link", [](const QString &name) { ASSERT_TRUE(QFile::link(kNowhere, name)); },
         [](const QString &) { return QStringLiteral("è un collegamento simbolico che non porta a nessun file"); }},
        {"folder", [](const QString &name) { ASSERT_TRUE(QDir().mkdir(name)); },
         [](const QString &) { return QStringLiteral("al suo posto c'è una cartella, non un file"); }},
    };
    return planted;
}

// Removes what a case planted under name, a folder included.
void Unplant(const QString &name)
{
    if (!QFile::remove(name))
        QDir().rmdir(name);
}

// The run of program in folder, freed (and told) when it waits on a pipe
// planted at pipe.
Outcome RunFreed(const QString &program, const QStringList &args, const QString &folder, const QString &pipe,
                 const QProcessEnvironment &environment, bool *waited)
{
    Outcome r;
    *waited = !test::EndsWithoutWaiting(pipe, [&] {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.setWorkingDirectory(folder);
        p.start(program, args);
        p.waitForFinished(-1);
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
    });
    return r;
}

// Under the lock's name only a regular file of a live program is a lock: a
// pipe (whose owner a job taking the lock would read for ever), a link
// leading nowhere or a folder ends every job's start at once with 78, named
// with what it is and left as it is; never 75, as if a program ran.
TEST_F(ScamboProgramTest, ALockNameThatHoldsNoLockEndsTheStartWith78NamingIt)
{
    const QString lock = Install("Ulvo95.lock");
    const QByteArray data = Hash(Db("Scale.mdb"));
    for (const Planted &c : NotRegularFiles()) {
        for (const char *job : {"COMPATTA_DB", "CHIUSURA_GIORNATA"}) {
            SCOPED_TRACE(std::string(c.what) + " " + job);
            c.plant(lock);
            bool waited = false;
            const Outcome r = RunFreed(QStringLiteral(ULVO_BIN_DIR "/scambo"), {QStringLiteral("/A"), QString::fromLatin1(job)},
                                       inst.installDir(), lock, QProcessEnvironment::systemEnvironment(), &waited);
            EXPECT_FALSE(waited);
            EXPECT_EQ(r.status, 78) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("Il file di blocco \"%1\": %2. Non è il blocco di un programma "
                                                      "in funzione")
                                           .arg(lock, c.says(lock))))
                << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(kBusy)) << r.err.toStdString();
            ExpectOwnWordsAlone(r.err);
            EXPECT_TRUE(QFileInfo(lock).isSymLink() || (QFileInfo::exists(lock) && !QFileInfo(lock).isFile()));
            Unplant(lock);
        }
    }
    EXPECT_EQ(Hash(Db("Scale.mdb")), data);
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("COMPATTA_DB")}).status, 0);
}

// An installation that keeps its settings beside it, in "config", as the
// demo does, with Scambo in its own folder: whatever stands in place of the
// marker (nothing, a link leading nowhere, a folder, a pipe), the start ends
// 78 at once naming the marker and what stands there, never the settings of
// whoever runs it.
TEST_F(ScamboProgramTest, AMarkerThatIsNoFileBesideTheInstallationsOwnSettingsIsNamed)
{
    // The program and its libraries in the installation folder.
    for (const char *name : {"scambo", "librq740ol.so", "liblotrix.so"}) {
        const QString from = QStringLiteral(ULVO_BIN_DIR "/") + QString::fromLatin1(name);
        const QString to = Install(name);
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(from, to)) << name;
        }
    }
    const QString config = QDir(inst.installDir()).filePath(QStringLiteral("../config/Ulvo95"));
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(QFile::copy(platform::SettingsStore().filePath(), config + QStringLiteral("/Ulvo95.ini")));
    // Whoever runs it has settings of their own, or none at all.
    QTemporaryDir own;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), own.path());
    const QString marker = Install("Ulvo95Ins.stp");
    const QStringList job{QStringLiteral("/A"), QStringLiteral("CHIUSURA_GIORNATA"), QStringLiteral("/L"), QStringLiteral("SI")};

    std::vector<Planted> cases{{"missing", [](const QString &) {},
                                [](const QString &name) {
                                    return QStringLiteral("File d'installazione non trovato: \"%1\"").arg(name);
                                }}};
    for (const Planted &c : NotRegularFiles()) {
        cases.push_back({c.what, c.plant, [says = c.says](const QString &name) {
                             return QStringLiteral("Il file \"%1\" non si può leggere: %2").arg(name, says(name));
                         }, c.pipe});
    }
    for (const Planted &c : cases) {
        SCOPED_TRACE(c.what);
        inst.removeMarker();
        c.plant(marker);
        bool waited = false;
        const Outcome r = RunFreed(Install("scambo"), job, inst.installDir(), marker, environment, &waited);
        EXPECT_FALSE(waited);
        EXPECT_EQ(r.status, 78) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says(marker))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(own.path())) << r.err.toStdString();
        Unplant(marker);
    }
    inst.writeMarker("INSTALLED\r\n");
    bool waited = false;
    EXPECT_EQ(RunFreed(Install("scambo"), job, inst.installDir(), marker, environment, &waited).status, 0);
}

} // namespace
