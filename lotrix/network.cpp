/*
 * Switches a PC from its own data database to one in a shared folder and copies the driver's
 * control files between the two. The settings hold the state: ReadEnv() loads them into the
 * members, and enterNetworkMode() writes the network values and loads them again, so the steps
 * that follow see the new paths. CreateNet() fills the shared folder from local files before that
 * switch, while InstallNet() switches first and fetches the control files last. Relink() only
 * checks the databases and stores nothing.
 */
#include "lotrix/network.h"

#include "lotrix/environment.h"
#include "lotrix/error.h"
#include "lotrix/filereplacement.h"
#include "lotrix/sqliteconnection.h"
#include "platform/filenames.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

namespace lotrix {

namespace {

const QString kNetworkSetUp = QStringLiteral("NetworkSetUp");
const QString kNetworkD = QStringLiteral("NetworkD");
const QString kDBDati = QStringLiteral("DBDati");
const QString kSharedDatabase = QStringLiteral("Database/Scale.mdb");
const QString kSharedDriverFolder = QStringLiteral("Rq740");
const QStringList kSharedControlFiles = {QStringLiteral("Network.ctl"), QStringLiteral("Default.ctl")};

// "True"/"False" in any letter case, or a number (0 is False), as the settings hold flags.
bool readBoolean(const QString &text, const QString &key)
{
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Text that is neither word must parse as a number: "-1" gives true, "0.0" gives false, and an
    // empty value fails the conversion and throws.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("Il valore \"%1\" dell'impostazione %2 non è un valore logico.")
                        .arg(value, key));
    return number != 0.0;
}

QString slashed(const QString &folder)
{
    return QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The folder exactly as given, joined with one more separator.
QString sharedPath(const QString &folder, const QString &relative)
{
    return slashed(folder) + QLatin1Char('/') + relative;
}

QStringList tableNames(const SqliteConnection &db, const char *schema)
{
    // The schema becomes part of the SQL text, because a bound parameter cannot stand for a name
    // in FROM. It has to be a plain identifier such as "main" or "dati".
    return db.firstColumn(QByteArray("SELECT name FROM ") + schema + ".sqlite_master WHERE type = 'table'");
}

void attach(const SqliteConnection &db, const QString &path, const char *schema)
{
    const QByteArray sql = QByteArray("ATTACH DATABASE ?1 AS ") + schema;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw Error(db.errorText());
    // mode=rw in the URI makes a missing file an error instead of a new empty database. SQLite
    // takes the bound text as a URI because the connection itself was opened with SQLITE_OPEN_URI.
    const QByteArray uri = SqliteConnection::uri(path, SqliteConnection::Mode::ReadWrite).toUtf8();
    sqlite3_bind_text(statement, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    // Finalized before the result is checked, so the throw leaves no open statement, which would
    // keep sqlite3_close() from closing the connection.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw Error(db.errorText());
}

} // namespace

QStringList dataTables()
{
    return {
        QStringLiteral("BarCode"), QStringLiteral("CarcassaFrm"), QStringLiteral("CarcassaMsg"),
        QStringLiteral("CarcassaOnLine"), QStringLiteral("CarcassaOnLineTab"), QStringLiteral("Cliente"),
        QStringLiteral("CommandDT"), QStringLiteral("CommandHD"), QStringLiteral("ErrorLog"),
        QStringLiteral("Etichetta"), QStringLiteral("GruppoMerc"), QStringLiteral("Iva"),
        QStringLiteral("MesEtichetta"), QStringLiteral("MesPubblicita"), QStringLiteral("Operatore"),
        QStringLiteral("Opzioni"), QStringLiteral("PesoFisso"), QStringLiteral("Plu"),
        QStringLiteral("Reparto"), QStringLiteral("Rete"), QStringLiteral("Rete-Reparto"),
        QStringLiteral("Rete-Scale"), QStringLiteral("Sconto"), QStringLiteral("Scontrino"),
        QStringLiteral("Settore"), QStringLiteral("T422FullSend"), QStringLiteral("TabExportPlu"),
        QStringLiteral("TabImportPlu"),
        QStringLiteral("TabImportPluTrasc"), QStringLiteral("TabImportPluTrascFlag"),
        QStringLiteral("TabPeso"), QStringLiteral("TabTastiera"), QStringLiteral("TabTimePeriod"),
        QStringLiteral("Tara"), QStringLiteral("Total_Azzeramento"), QStringLiteral("Total_Carcassa"),
        QStringLiteral("Total_Chiusura"),
        QStringLiteral("Total_Grand"),
        QStringLiteral("Total_GruppoMerc"), QStringLiteral("Total_Hand"), QStringLiteral("Total_Macchina"),
        QStringLiteral("Total_Operatore"), QStringLiteral("Total_Orario"), QStringLiteral("Total_Plu"),
        QStringLiteral("Total_Reparto"), QStringLiteral("Total_Residuo"), QStringLiteral("Total_Grand_Residuo"),
        QStringLiteral("Total_Plu_Residuo"), QStringLiteral("Total_GruppoMerc_Residuo"),
        QStringLiteral("Total_Operatore_Residuo"), QStringLiteral("Total_Orario_Residuo"),
        QStringLiteral("Total_Reparto_Residuo"), QStringLiteral("Total_Hand_Residuo"),
        QStringLiteral("Total_Carcassa_Residuo"), QStringLiteral("Total_NonSeparabile"),
        QStringLiteral("Total_RepartoBilance"), QStringLiteral("Utente"),
        QStringLiteral("Utente_Funzione"),
    };
}

QStringList missingDataTables(const SqliteConnection &db, const char *schema)
{
    // Names are lowered on both sides, since SQLite ignores case in table names and QSet does not:
    // a stored "PLU" satisfies "Plu".
    QSet<QString> present;
    for (const QString &name : tableNames(db, schema))
        present.insert(name.toLower());
    QStringList missing;
    for (const QString &table : dataTables()) {
        if (!present.contains(table.toLower()))
            missing << table;
    }
    return missing;
}

Network::Network()
{
    ReadEnv();
}

void Network::ReadEnv()
{
    const platform::SettingsStore settings;
    m_dbApp = Environment::path(settings, QStringLiteral("DBApp"));
    m_dbDati = Environment::path(settings, kDBDati);
    m_driverDir = Environment::path(settings, QStringLiteral("Rq740DriverD"));
    m_networkD = settings.value(Environment::section(), kNetworkD);
    // An absent key means false without calling readBoolean(). A key with unreadable text throws,
    // after the members above have already been replaced.
    m_networkSetUp = settings.contains(Environment::section(), kNetworkSetUp)
        && readBoolean(settings.value(Environment::section(), kNetworkSetUp), kNetworkSetUp);
}

// Points this PC at the shared folder F and reads the settings again.
void Network::enterNetworkMode(const QString &F)
{
    platform::SettingsStore settings;
    settings.setValue(Environment::section(), kDBDati, sharedPath(F, kSharedDatabase));
    settings.setValue(Environment::section(), kNetworkSetUp, QStringLiteral("True"));
    settings.setValue(Environment::section(), kNetworkD, F);
    // Synced before ReadEnv(), which reads the values back through a second store object.
    Environment::sync(settings);
    ReadEnv();
}

int Network::CreateNet(const QString &F)
{
    // An existing folder is the usual case; a real failure shows in the copies.
    QDir().mkdir(slashed(F));
    // mkdir() creates one level only, so F comes before its two subfolders, and the parent of F
    // must already exist.
    QDir().mkdir(sharedPath(F, kSharedDriverFolder));
    QDir().mkdir(sharedPath(F, QStringLiteral("Database")));
    if (m_networkSetUp)
        return 0;
    try {
        // The copies have to precede enterNetworkMode(): until then m_dbDati names the local
        // database, afterwards the shared one, which would make source and destination the same
        // file. A failed copy also leaves the settings untouched, though files already copied stay
        // in F.
        FileReplacement::copy(m_dbDati, sharedPath(F, kSharedDatabase), FileReplacement::Kind::Database);
        const QString sharedDriver = sharedPath(F, kSharedDriverFolder);
        for (const QString &name : kSharedControlFiles)
            FileReplacement::copy(platform::FileNames::resolve(m_driverDir, name),
                                  platform::FileNames::resolve(sharedDriver, name),
                                  FileReplacement::Kind::Plain);
        enterNetworkMode(F);
    } catch (const std::exception &e) {
        qWarning("lotrix: cartella di rete non creata: %s", e.what());
        return 0;
    }
    // Comes last because it checks m_dbDati, which names the shared copy only after the switch.
    return Relink() ? -1 : 0;
}

bool Network::InstallNet(const QString &F)
{
    if (m_networkSetUp)
        return false;
    // Runs outside any try block, so an Error from the settings reaches the caller, whereas
    // CreateNet() logs it and returns 0.
    enterNetworkMode(F);
    // Without the shared data database the set-up is not done: no files are fetched.
    if (!Relink())
        return false;
    return Verify();
}

bool Network::Verify()
{
    // Outside network mode there is nothing to fetch, and that counts as success.
    if (!m_networkSetUp)
        return true;
    try {
        const QString sharedDriver = sharedPath(m_networkD, kSharedDriverFolder);
        for (const QString &name : kSharedControlFiles) {
            const QString shared = platform::FileNames::resolve(sharedDriver, name);
            // A shared file that is absent or unreadable is skipped and the local one stays; only
            // a copy that throws makes the result false.
            if (QFileInfo(shared).isFile() && QFileInfo(shared).isReadable())
                FileReplacement::copy(shared, platform::FileNames::resolve(m_driverDir, name),
                                      FileReplacement::Kind::Plain);
        }
    } catch (const std::exception &e) {
        qWarning("lotrix: file di controllo non copiati: %s", e.what());
        return false;
    }
    return true;
}

// The programs attach the data database at every opening, so relinking is
// checking that the application database opens with this data database
// attached and that every data table is there.
bool Network::Relink() const
{
    try {
        // The connection lives only for this block, so the attachment ends with it on success and
        // on failure alike.
        const SqliteConnection db(m_dbApp, SqliteConnection::Mode::ReadWrite);
        // The names are dropped on purpose. SQLite opens a file without reading its content, so
        // this query is what exposes a file that is not a database.
        tableNames(db, "main");
        attach(db, m_dbDati, "dati");
        if (const QStringList missing = missingDataTables(db, "dati"); !missing.isEmpty())
            throw Error(QStringLiteral("la tabella %1 manca in \"%2\"").arg(missing.first(), m_dbDati));
    } catch (const std::exception &e) {
        qWarning("lotrix: collegamento delle tabelle non riuscito: %s", e.what());
        return false;
    }
    return true;
}

} // namespace lotrix
