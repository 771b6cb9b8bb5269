// The README's command lines, run as written on a demo installation that
// make-demo.sh makes from this build's programs, with the caller's settings
// folder somewhere else (as a batch file run by cron or by hand has it).
#include "tests/ulvo95/widgets/archivefixture.h"
#include "tests/support/demoinstallation.h"
#include "ulvo95/departments/frmreparto.h"
#include "ulvo95/departments/frmsettore.h"
#include "ulvo95/departments/networklists.h"
#include "ulvo95/shell/mdiformmain.h"
#include "platform/pageopener.h"
#include "tests/support/standinopener.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <optional>

#include <sys/stat.h>

namespace {

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Cents by department of the records of the demo's export configuration:
// department in 1-4, value in 51-62 with two decimals after ",".
std::map<int, qint64> ExportedCents(const QByteArray &file)
{
    std::map<int, qint64> cents;
    for (const QString &record : QString::fromLatin1(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        cents[record.left(4).toInt()] += record.mid(50, 12).remove(QLatin1Char(',')).toLongLong();
    return cents;
}

// The lines of every fenced block of the README, block by block. Lines that
// build (scripts/) or need a screen are run by the README's two commands
// themselves, not here.
std::vector<QStringList> ReadmeBlocks()
{
    const QStringList lines = QString::fromUtf8(Read(QStringLiteral(ULVO_SOURCE_DIR "/README.md"))).split(QLatin1Char('\n'));
    std::vector<QStringList> blocks;
    bool inside = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("```"))) {
            inside = !inside;
            if (inside)
                blocks.emplace_back();
            continue;
        }
        if (inside && !line.isEmpty() && !line.contains(QLatin1String("scripts/")))
            blocks.back() << line;
    }
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [](const QStringList &b) { return b.isEmpty(); }),
                 blocks.end());
    return blocks;
}

// One demo for the suite: making it is most of the time.
class ReadmeDemoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root = new QTemporaryDir;
        demo = new ulvotest::DemoInstallation(root->path());
    }
    static void TearDownTestSuite()
    {
        delete demo;
        delete root;
    }
    void SetUp() override { ASSERT_EQ(demo->made().first, 0) << demo->made().second.toStdString(); }

    // Runs script with bash in the folder that holds demo/; status and output.
    static std::pair<int, QString> Bash(const QString &script) { return demo->bash(script); }
    static QString Demo(const char *relative) { return demo->path(QLatin1String(relative)); }

    static inline QTemporaryDir *root = nullptr;
    static inline ulvotest::DemoInstallation *demo = nullptr;
};

TEST_F(ReadmeDemoTest, EveryCommandLineOfTheReadmeRunsAsWritten)
{
    const std::vector<QStringList> blocks = ReadmeBlocks();
    bool scambo = false;
    for (const QStringList &block : blocks) {
        // Each block as a reader types it: one line after the other, stopping at a failure.
        const auto [status, output] = Bash(QStringLiteral("set -ex\n") + block.join(QLatin1Char('\n')));
        EXPECT_EQ(status, 0) << block.join(QLatin1Char('\n')).toStdString() << "\n" << output.toStdString();
        scambo = scambo || block.join(QLatin1Char(' ')).contains(QLatin1String("./scambo /A ESPORTA_TOTALI"));
    }
    ASSERT_TRUE(scambo) << "the README shows a night's batch work on the demo";

    // The night's work ended well: the last code, a file of totals, nothing
    // refused in the log.
    EXPECT_EQ(Read(Demo("Ulvo95/SetErrorLevelUlvo.bat")), QByteArray("SET ERRORLEVELULVO=0\r\n"));
    const QByteArray totals = Read(Demo("Ulvo95/totali.txt"));
    EXPECT_TRUE(totals.endsWith("\r\n")) << totals.toStdString();
    EXPECT_TRUE(totals.startsWith("0001") || totals.contains("\r\n0001")) << "department 1, the KL products imported";
    const QString log = QString::fromUtf8(Read(Demo("Ulvo95/Scambo.log")));
    EXPECT_FALSE(log.contains(QLatin1String(" errore: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("CHIUSURA_GIORNATA info: Codice di uscita 0"))) << log.toStdString();
    EXPECT_TRUE(QDir(root->filePath(QStringLiteral("altrove"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        << "the caller's own settings folder is left alone";

    // Each family's file holds what that family's scales sold, to the cent,
    // department by department, the common products of department 0 included:
    // the simulator's own book of sales against the records.
    const auto [dumped, dump] = Bash(QStringLiteral("demo/Rq740/Vx_Relay --dump demo/Rq740"));
    ASSERT_EQ(dumped, 0) << dump.toStdString();
    for (const auto &[family, file] : {std::pair{"KL", "Ulvo95/totali.txt"}, std::pair{"VELDRA", "Ulvo95/totali_serie_r.txt"}}) {
        const std::map<int, qint64> booked = ulvotest::BookedCents(dump, QLatin1String(family));
        EXPECT_GT(booked.count(0), 0u) << family << " scales sold common products";
        EXPECT_EQ(ExportedCents(Read(Demo(file))), booked) << file;
    }
}

// The demo's departments are what their editor stores: every closing clears
// the carcass totals it stored, so that a closing with no sale since stores
// no carcass row again. The products of the two carcass counters that
// serve scales, KL and SERIE R, are made carcass products and sent.
TEST_F(ReadmeDemoTest, AClosingWithoutNewSalesStoresNoCarcassRowsAgain)
{
    const auto carcassRows = [] {
        const auto [status, output] =
            Bash(QStringLiteral("sqlite3 demo/Ulvo95/Database/Scale.mdb 'SELECT COUNT(*) FROM Total_Carcassa'"));
        EXPECT_EQ(status, 0) << output.toStdString();
        return output.trimmed().toInt();
    };
    const auto [sold, soldOutput] = Bash(QStringLiteral(
        "cd demo/Ulvo95 && sqlite3 Database/Scale.mdb 'UPDATE Plu SET fCarcassPLU = 1, fEdit = 1 WHERE CodReparto IN (1, 3)' "
        "&& ./scambo /C DEMO /T KL /F Import/prodotti.txt /S SI /L SI && ../Rq740/Vx_Relay --book-sales 20 ../Rq740 "
        "&& ./scambo /A CHIUSURA_GIORNATA /L SI"));
    ASSERT_EQ(sold, 0) << soldOutput.toStdString();
    const int stored = carcassRows();
    EXPECT_GT(stored, 0) << "the carcass products sold";
    const auto [closed, closedOutput] = Bash(QStringLiteral("cd demo/Ulvo95 && ./scambo /A CHIUSURA_GIORNATA /L SI"));
    ASSERT_EQ(closed, 0) << closedOutput.toStdString();
    EXPECT_EQ(carcassRows(), stored);
}

// Every row of a table but its date of the last save, as text with each
// value's type.
QStringList RowsButTheirDate(const QString &table)
{
    QStringList rows;
    QSqlQuery q = ulvo::shared().gDatabase.execSql(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            if (q.record().fieldName(i) != QLatin1String("LastEdit"))
                values << q.record().fieldName(i) + QLatin1Char('=')
                              + (q.value(i).isNull() ? QStringLiteral("Null")
                                                     : q.value(i).toString() + QLatin1Char(':')
                                                           + QLatin1String(q.value(i).metaType().name()));
        }
        rows << values.join(QLatin1Char(' '));
    }
    return rows;
}

// Saves every row but 0 of the editor again, unchanged.
template <class Editor>
void SaveEveryRow(const ulvo::reports::ReportContext &context)
{
    Editor editor(ulvo::shared().gDatabase, context);
    ulvo::test::ScriptedNotifier notifier;
    editor.setNotifier(&notifier);
    for (int i = 0; i < editor.count(); ++i) {
        editor.moveTo(i);
        if (editor.txtFields[0]->text() != QLatin1String("0"))
            editor.SaveRecord();
    }
    EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
}

// The demo's sectors and departments are what their editors store: each one
// saved again by its editor, changing nothing, is the same row.
TEST_F(ReadmeDemoTest, TheDemosSectorsAndDepartmentsAreWhatTheirEditorsStore)
{
    ulvo::test::DbFolder folder;
    ulvo::Database &db = ulvo::shared().gDatabase;
    db.open(folder.app(), folder.data());
    QSqlQuery attach = db.prepareSql(QStringLiteral("ATTACH ? AS demo"));
    attach.addBindValue(Demo("Ulvo95/Database/Scale.mdb"));
    ASSERT_TRUE(attach.exec()) << attach.lastError().text().toStdString();
    for (const char *table : {"Settore", "MesPubblicita", "Reparto"})
        db.execSql(QStringLiteral("INSERT OR REPLACE INTO %1 SELECT * FROM demo.%1").arg(QLatin1String(table)));
    db.execSql(QStringLiteral("DETACH demo"));
    const QStringList sectors = RowsButTheirDate(QStringLiteral("Settore"));
    const QStringList departments = RowsButTheirDate(QStringLiteral("Reparto"));
    ASSERT_EQ(departments.size(), 5);

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(root->filePath(QStringLiteral("stampa.pdf")));
    const ulvo::reports::ReportContext context{db.connection(), QStringLiteral(ULVO_REPORT_DIR), folder.app(), 0,
                                               &printer};
    SaveEveryRow<ulvo::departments::frmSettore>(context);
    SaveEveryRow<ulvo::departments::frmReparto>(context);
    EXPECT_EQ(RowsButTheirDate(QStringLiteral("Settore")), sectors);
    EXPECT_EQ(RowsButTheirDate(QStringLiteral("Reparto")), departments);
    db.close();
}

// The demo's databases and the simulator's hold PINs and password hashes:
// each is its owner's alone, as every installation's.
TEST_F(ReadmeDemoTest, EveryDatabaseOfTheDemoIsTheOwnersAlone)
{
    // The simulator keeps its scales from its first run.
    const auto [dumped, dump] = Bash(QStringLiteral("demo/Rq740/Vx_Relay --dump demo/Rq740"));
    ASSERT_EQ(dumped, 0) << dump.toStdString();
    QStringList found;
    QDirIterator it(Demo(""), {QStringLiteral("*.mdb"), QStringLiteral("*.db")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found << QFileInfo(path).fileName();
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << path.toStdString();
    }
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb", "ScaleMng.mdb", "EmptyVDB.mdb", "simulator.db"})
        EXPECT_TRUE(found.contains(QLatin1String(name))) << name << " in " << found.join(QLatin1Char(' ')).toStdString();
}

// The help the menu promises is where the menu of the demo looks, and
// "Guida in linea..." hands it to the desktop's opener.
TEST_F(ReadmeDemoTest, GuidaInLineaOpensTheHelpOfTheInstallation)
{
    const QString page = Demo("Ulvo95/Help/index.html");
    ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    EXPECT_EQ(Read(page), Read(QStringLiteral(ULVO_SOURCE_DIR "/resources/help/index.html")));

    // A stand-in opener first on PATH writes down the page it was given.
    QTemporaryDir bin;
    const test::StandInOpener standIn(bin.path());
    standIn.write("echo \"$1\" > \"$(dirname \"$0\")/opened\"\n");
    const QString installation = ulvo::shared().gUlvo95D;
    ulvo::shared().gUlvo95D = Demo("Ulvo95");
    {
        ulvo::shell::MDIFormMain main;
        QAction *help = main.menuItem(QStringLiteral("mnuHelp(0)"));
        ASSERT_NE(help, nullptr);
        auto *helpOpener = main.findChild<platform::PageOpener *>(QStringLiteral("helpOpener"));
        ASSERT_NE(helpOpener, nullptr);
        std::optional<platform::PageOutcome> told;
        QEventLoop loop;
        QObject::connect(helpOpener, &platform::PageOpener::ended, &loop, [&](const platform::PageOutcome &outcome) {
            told = outcome;
            loop.quit();
        });
        help->trigger();
        if (!told) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        ASSERT_TRUE(told);
        EXPECT_TRUE(told->shown());
    }
    ulvo::shared().gUlvo95D = installation;
    EXPECT_EQ(Read(QDir(bin.path()).filePath(QStringLiteral("opened"))), QFile::encodeName(page) + '\n');
}

// The demo is made as a first start makes an installation: the models of its
// "drivers.def" are offered by the network editor beside the delivered ones.
TEST_F(ReadmeDemoTest, TheNetworkEditorOffersTheModelsOfTheDriverList)
{
    using ulvo::departments::NetworkLists::Models;
    ulvo::Database &db = ulvo::shared().gDatabase;
    db.open(Demo("Ulvo95/Database/ScaleApp.mdb"), Demo("Ulvo95/Database/Scale.mdb"));
    const auto models = [&db](rq740ol::ScaleFamily family) {
        QStringList texts;
        for (const auto &choice : Models(db, family))
            texts << choice.text;
        return texts;
    };
    const QStringList kl = models(rq740ol::ScaleFamily::KL);
    const QStringList serieR = models(rq740ol::ScaleFamily::VELDRA);
    db.close();
    EXPECT_TRUE(kl.contains(QStringLiteral("KL-C"))) << kl.join(u',').toStdString();
    EXPECT_TRUE(serieR.contains(QStringLiteral("VEL-R2"))) << serieR.join(u',').toStdString();
    EXPECT_FALSE(kl.contains(QStringLiteral("VEL-R2")));
}

TEST_F(ReadmeDemoTest, ScamboOutsideAnInstallationNamesTheSettingsItLookedFor)
{
    const QString output =
        Bash(QStringLiteral("cd demo && Ulvo95/scambo /A CHIUSURA_GIORNATA /L SI; echo \"uscita $?\"")).second;
    // Started from its installation, wherever the current folder is: it finds them.
    EXPECT_TRUE(output.contains(QLatin1String("uscita 0"))) << output.toStdString();
    // A copy of the program outside any installation has none but the caller's.
    ASSERT_TRUE(QFile::copy(Demo("Ulvo95/scambo"), root->filePath(QStringLiteral("scambo"))));
    QFile::setPermissions(root->filePath(QStringLiteral("scambo")), QFile::permissions(Demo("Ulvo95/scambo")));
    const auto [status2, output2] = Bash(QStringLiteral("LD_LIBRARY_PATH=demo/Ulvo95 ./scambo /A CHIUSURA_GIORNATA"));
    EXPECT_EQ(status2, 78) << output2.toStdString();
    EXPECT_TRUE(output2.contains(QStringLiteral("File delle impostazioni non trovato: \"%1/Ulvo95/Ulvo95.ini\"")
                                     .arg(root->filePath(QStringLiteral("altrove")))))
        << output2.toStdString();
}

} // namespace
