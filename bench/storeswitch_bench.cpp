// A store switch on a grown installation: the switch from one store to the
// other and back (scambo's IMPOSTA_ESERCENTE, the File menu's "Apri
// esercente"), between two stores each holding three, then ten years of a
// shop's product totals (1,500 products closed every day, as
// bench/productyear.h stores them), against the same between two stores of
// no history. Beside the time of a switch there and back: the bytes the
// process wrote meanwhile (its own writes, /proc/self/io). Goal: on ten
// years at most 1.5 times what it takes on none, as moving a store's files
// costs what they are, not what they hold.
//
// The installations are made once per run (ten years take a minute); with
// ULVO_BENCH_STORE naming an empty folder they are made there and kept for
// the next run.
#include "productyear.h"
#include "ratioreporter.h"
#include "writtenbytes.h"

#include "database/dbcreate.h"
#include "lotrix/multistore.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

const int kProducts = bench::Sized(1500, 10);
const int kYears = bench::Sized(1095, 20);
const int kDecade = bench::Sized(3650, 40);
const QDate kLastDay(2026, 12, 16);
const QStringList kDriverFiles = {QStringLiteral("default.ctl"), QStringLiteral("network.ctl"),
                                  QStringLiteral("T422.LFL")};

bool Grow(const QString &database, int days)
{
    const QString name = QStringLiteral("grow");
    bool done = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        done = db.open();
        QSqlQuery query(db);
        done = done && query.exec(QStringLiteral("BEGIN"));
        if (days > 0) {
            for (const QString &sql : bench::ProductDays(days, kProducts, kLastDay)) {
                if (done && !query.exec(sql)) {
                    std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
                    done = false;
                }
            }
        }
        done = done && query.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// An installation whose two stores, "Uno" (in use) and "Due", each hold days
// of totals, with its settings in a folder of its own.
class Installation
{
public:
    Installation(const QString &root, int days)
        : m_root(root)
    {
        if (QFileInfo::exists(install() + QStringLiteral("/made")))
            return;
        QDir().mkpath(install() + QStringLiteral("/Database"));
        QDir().mkpath(install() + QStringLiteral("/Rq740"));
        QDir().mkpath(driver());
        ulvo::createDatabases(install() + QStringLiteral("/Database"));
        m_ok = Grow(install() + QStringLiteral("/Database/Scale.mdb"), days);
        for (const QString &name : kDriverFiles) {
            m_ok = m_ok && WriteText(install() + QStringLiteral("/Rq740/") + name, name.toUtf8() + " nuovo")
                && WriteText(driver() + QLatin1Char('/') + name, name.toUtf8() + " Uno");
        }
        useSettings();
        platform::SettingsStore settings;
        settings.setValue(QStringLiteral("Environment"), QStringLiteral("Ulvo95D"), install());
        settings.setValue(QStringLiteral("Environment"), QStringLiteral("DBDati"),
                          install() + QStringLiteral("/Database/Scale.mdb"));
        settings.setValue(QStringLiteral("Environment"), QStringLiteral("Rq740DriverD"), driver());
        m_ok = m_ok && settings.sync();
        // Both stores grown: "Due" gets a copy of "Uno"'s data once it is made.
        const QString grown = m_root + QStringLiteral("/grown.mdb");
        m_ok = m_ok && QFile::copy(install() + QStringLiteral("/Database/Scale.mdb"), grown);
        lotrix::MultiStore stores;
        stores.setUlvoDir(install());
        stores.Create(QStringLiteral("Uno"));
        stores.Add(QStringLiteral("Due"));
        m_ok = m_ok && stores.StoreError() == 0 && QFile::remove(install() + QStringLiteral("/Database/Scale.mdb"))
            && QFile::rename(grown, install() + QStringLiteral("/Database/Scale.mdb"));
        stores.Load(QStringLiteral("Uno"));
        m_ok = m_ok && stores.StoreError() == 0 && WriteText(install() + QStringLiteral("/made"), "");
    }

    bool ok() const { return m_ok; }
    QString install() const { return m_root + QStringLiteral("/Ulvo95"); }
    QString driver() const { return m_root + QStringLiteral("/Rq740"); }
    QString temporary() const { return m_root + QStringLiteral("/tmp"); }

    void useSettings() const
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root + QStringLiteral("/config")));
        QDir().mkpath(temporary());
        qputenv("TMPDIR", QFile::encodeName(temporary()));
    }

private:
    QString m_root;
    bool m_ok = true;
};

// The installations of a run: none, three and ten years.
class Installations
{
public:
    Installations()
    {
        const QString kept = qEnvironmentVariable("ULVO_BENCH_STORE");
        if (kept.isEmpty())
            m_dir.emplace();
        const QString root = kept.isEmpty() ? m_dir->path() : kept;
        for (const auto &[name, days] : {std::pair{"none", 0}, std::pair{"years", kYears}, std::pair{"decade", kDecade}}) {
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name));
            m_installations.push_back(std::make_unique<Installation>(root + QLatin1Char('/') + QLatin1String(name), days));
        }
    }

    Installation &at(int index) { return *m_installations[std::size_t(index)]; }

private:
    std::optional<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<Installation>> m_installations;
};

Installations &TheInstallations()
{
    static Installations installations;
    return installations;
}

// One switch there and back a round: what it took and what it wrote.
void SwitchThereAndBack(benchmark::State &state, int which)
{
    Installation &installation = TheInstallations().at(which);
    if (!installation.ok()) {
        state.SkipWithError("the installation could not be made");
        return;
    }
    installation.useSettings();
    lotrix::MultiStore stores;
    stores.setUlvoDir(installation.install());
    qint64 written = 0;
    for (auto _ : state) {
        const qint64 before = bench::WrittenBytes();
        for (const QString &name : {QStringLiteral("Due"), QStringLiteral("Uno")}) {
            stores.Load(name);
            if (stores.StoreError() != 0) {
                state.SkipWithError("the switch failed");
                return;
            }
        }
        written += bench::WrittenBytes() - before;
    }
    state.counters["written_MiB"] = double(written) / double(state.iterations()) / (1024.0 * 1024.0);
    state.counters["database_MiB"] = double(QFileInfo(installation.install() + QStringLiteral("/Database/Scale.mdb")).size())
        / (1024.0 * 1024.0);
}

void BM_SwitchOnNone(benchmark::State &state) { SwitchThereAndBack(state, 0); }
void BM_SwitchOnYears(benchmark::State &state) { SwitchThereAndBack(state, 1); }
void BM_SwitchOnTenYears(benchmark::State &state) { SwitchThereAndBack(state, 2); }

BENCHMARK(BM_SwitchOnNone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SwitchOnYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SwitchOnTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 5);
    const int count = int(args.size()) - 1;
    return bench::RunAndPrintRatios(
        count, args.data(),
        {bench::Ratio{"BM_SwitchOnYears/iterations:3", "BM_SwitchOnNone/iterations:3",
                      "store switch there and back on 3 years / on none", 1.5},
         bench::Ratio{"BM_SwitchOnTenYears/iterations:3", "BM_SwitchOnNone/iterations:3",
                      "store switch there and back on 10 years / on none", 1.5}},
        {bench::Limit{"BM_SwitchOnNone/iterations:3", "written_MiB", "bytes written by a switch there and back on none, MiB"},
         bench::Limit{"BM_SwitchOnYears/iterations:3", "written_MiB",
                      "bytes written by a switch there and back on 3 years, MiB"},
         bench::Limit{"BM_SwitchOnTenYears/iterations:3", "written_MiB",
                      "bytes written by a switch there and back on 10 years, MiB"},
         bench::Limit{"BM_SwitchOnTenYears/iterations:3", "database_MiB", "a store's data database on 10 years, MiB"}});
}
